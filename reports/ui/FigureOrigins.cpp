#include "reports/ui/FigureOrigins.h"

#include "reports/AuditReport.h"
#include "reports/ColumnTitles.h"
#include "reports/FigureWords.h"
#include "reports/TdmTable.h"
#include "reports/ui/PostingsDialog.h"
#include "tables/DerivedTrace.h"
#include "tables/FigureTrace.h"
#include "tables/RowSet.h"
#include "tables/RowSetCells.h"
#include "widgets/WindowGeometry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tesmira {

namespace {

constexpr int kPhysicalRow = Qt::UserRole;
constexpr int kField = Qt::UserRole + 1;

// As the report shows a cell: texts without their padding, amounts in the workstation's format.
QString cellText(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Null:
        return {};
    case CellKind::Integer:
        return QString::number(cell.integer);
    case CellKind::Text:
        return cell.text.trimmed();
    case CellKind::Amount:
        return amountText(cell.text.toDouble());
    case CellKind::Percent:
        return amountText(cell.text.toDouble()) + QStringLiteral(" %");
    }
    return {};
}

} // namespace

std::optional<FigureRequest> FigureOriginsDialog::requestFor(TableId table, const QString& rowSetName,
                                                             const RowSet& rows, int row, int field) {
    if (row < 0 || row >= rows.rowCount() || field < 0 || field >= int(rows.fields().size()))
        return std::nullopt;
    const FieldDef& def = rows.fieldDef(field);
    if (isNull(rows.get(row, field))) return std::nullopt;
    // Tables 8 and 9 hold their figures as texts formatted for print.
    const bool printedFigure = def.type == FieldType::Text && !isDataTable(table) &&
                               !rows.asString(row, def.name).trimmed().isEmpty();
    if (def.type != FieldType::Float && !printedFigure) return std::nullopt;
    FigureRequest r{table, 0, {}, def.name};
    if (isDataTable(table)) {
        if (!traceColumns(table).contains(def.name) || rows.fieldIndex(QStringLiteral("SEQ")) < 0)
            return std::nullopt;
        r.seq = rows.asInteger(row, QStringLiteral("SEQ"));
        for (const QString& k : traceKeyFields(table, r.seq))
            r.key << rows.asString(row, k);
        return r;
    }
    // Row sets are named by the table's prefix and the part ("Q51A", "Q8").
    const QString prefix = rowSetPrefix(table);
    if (!rowSetName.startsWith(prefix)) return std::nullopt;
    const QString part = rowSetName.mid(prefix.size());
    // Derived figures are named by their position in the part's append order.
    r.seq = row + 1;
    // A text is a figure only where the trace knows one (not a line's title).
    if (printedFigure && !isPrintedFigureField(def.name)) return std::nullopt;
    if (!part.isEmpty()) r.key << part;
    return r;
}

FigureOriginsDialog::FigureOriginsDialog(TdmTable& table, const QDate& from, const QDate& to, int divisor,
                                         QWidget* parent)
    : QDialog(parent), table_(table.id()), from_(from), to_(to), divisor_(divisor),
      tabs_(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Origem dos Valores - Quadro %1").arg(tableName(table_)));
    for (const auto& [name, rows] : table.rowSets()) {
        sets_.emplace_back(name, rows);
        auto* grid = new QTableWidget(tabs_);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->verticalHeader()->hide();
        const std::vector<report::ReportColumn> columns = report::reportColumns(name, *rows);
        QStringList headers;
        for (const report::ReportColumn& c : columns)
            headers << c.title;
        grid->setColumnCount(int(headers.size()));
        grid->setHorizontalHeaderLabels(headers);
        const std::vector<int> visible = rows->visibleRows();
        grid->setRowCount(int(visible.size()));
        for (int i = 0; i < int(visible.size()); ++i) {
            for (int c = 0; c < int(columns.size()); ++c) {
                const int f = columns[size_t(c)].field;
                const Cell cell = cellOf(rows->get(visible[size_t(i)], f), rows->fieldDef(f));
                auto* item = new QTableWidgetItem(cellText(cell));
                item->setData(kPhysicalRow, visible[size_t(i)]);
                item->setData(kField, f);
                if (cell.kind == CellKind::Amount || cell.kind == CellKind::Percent)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(i, c, item);
            }
        }
        grid->resizeColumnsToContents();
        const int tab = tabs_->addTab(grid, report::rowSetTitle(name));
        connect(grid, &QTableWidget::cellDoubleClicked, this,
                [this, tab](int row, int column) { openCell(tab, row, column); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Clique duas vezes num valor para ver de onde ele vem."), this));
    layout->addWidget(tabs_);
    new WindowGeometry(this, QStringLiteral("OrigemValores"), QSize(1000, 600));
}

void FigureOriginsDialog::openCell(int tab, int row, int column) {
    if (tab < 0 || tab >= int(sets_.size())) return;
    auto* grid = qobject_cast<QTableWidget*>(tabs_->widget(tab));
    const QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    if (!item) return;
    const auto& [name, rows] = sets_[size_t(tab)];
    const auto request =
        requestFor(table_, name, *rows, item->data(kPhysicalRow).toInt(), item->data(kField).toInt());
    if (!request) return;
    if (opener_) {
        opener_(*request);
        return;
    }
    PostingsDialog::showFor(request->table, request->seq, request->key, request->column, 0, from_, to_,
                            divisor_, this);
}

} // namespace tesmira
