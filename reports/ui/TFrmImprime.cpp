/*
 * Lists the report tables and opens each one's parameter window. A click, Enter or space on a line
 * ticks it and runs the window that createParameterWindow builds for its table. "Imprimir
 * Marcados" runs a single TFrmQuadro over every ticked table, and "Verificar Mínimos Legais" asks
 * for a quarter and shows the compliance result. The windows run through runner_, and the choices
 * and help go through the optional hooks_, so each can be answered without the real dialogs. After
 * every window the keyboard focus comes back to the list.
 */
#include "reports/ui/TFrmImprime.h"

#include "reports/ui/ComplianceDialog.h"

#include "data/Prompt.h"

#include "reports/ui/TableWindows.h"
#include "widgets/TEvFocusColor.h"

#include <algorithm>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tesmira {

// Each list row is created in tableListItems() order, so a row's top-level index is also its index
// in tableListItems(); openLine and tickedTables both depend on this.
TFrmImprime::TFrmImprime(ReportHooks hooks, QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)), ListView1_(new QTreeWidget(this)),
      spHelp_(new QToolButton(this)), RzURLLabel1_(new QLabel(this)) {
    setObjectName(QStringLiteral("FrmImprime"));
    setWindowTitle(QStringLiteral("Relação de Quadros do Ensino"));
    // Closing the window also destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Arial"), 8));

    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setColumnCount(3);
    ListView1_->setHeaderLabels(
        {QStringLiteral("Nº"), QStringLiteral("QUADRO"), QStringLiteral("DEMONSTRATIVO")});
    ListView1_->setRootIsDecorated(false);
    ListView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1_->setFont(QFont(QStringLiteral("Bookman Old Style"), 9));
    ListView1_->viewport()->setCursor(Qt::PointingHandCursor);
    QPalette white = ListView1_->palette();
    white.setColor(QPalette::Base, Qt::white);
    // The selection stays as visible when the list loses the focus.
    white.setColor(QPalette::Inactive, QPalette::Highlight,
                   white.color(QPalette::Active, QPalette::Highlight));
    white.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   white.color(QPalette::Active, QPalette::HighlightedText));
    ListView1_->setPalette(white);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (const TableListItem& t : tableListItems()) {
        auto* item =
            new QTreeWidgetItem(ListView1_, {QString::fromUtf8(t.numero), QString::fromUtf8(t.quadro),
                                             QString::fromUtf8(t.demonstrativo)});
        // Lines cannot be edited, but they can be ticked; openLine sets the tick and Delete or the
        // context menu clears it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setIcon(0, icon);
    }
    ListView1_->setIconSize(QSize(16, 16));
    // 60 pixels as designed, or what the check box, icon and "05.1" need in this style.
    ListView1_->resizeColumnToContents(0);
    // If the contents need 70 pixels, the column becomes 78; if they need 40, it stays at 60.
    ListView1_->setColumnWidth(0, std::max(60, ListView1_->columnWidth(0) + 8));
    ListView1_->setColumnWidth(1, 90);
    ListView1_->setColumnWidth(2, 520);
    // The clicked line, whether the click hit its text or its tick box, which would otherwise
    // toggle the tick while the line selected before opened.
    connect(ListView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { openLine(item); });
    // The filter is on the list itself, so it sees key presses before the list handles them.
    ListView1_->installEventFilter(this);
    // What goes into "Imprimir Marcados" is chosen by hand too.
    ListView1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = ListView1_->itemAt(at);
        QMenu menu(this);
        QAction* one = menu.addAction(QStringLiteral("Desmarcar"));
        one->setEnabled(item && item->checkState(0) == Qt::Checked);
        connect(one, &QAction::triggered, this, [this, item] { clearTick(item); });
        connect(menu.addAction(QStringLiteral("Desmarcar Todos")), &QAction::triggered, this,
                &TFrmImprime::clearTicks);
        // The menu lives on the stack, so exec must block until it closes; the captured `item` is
        // only used during that time.
        menu.exec(ListView1_->viewport()->mapToGlobal(at));
    });

    spHelp_->setObjectName(QStringLiteral("spHelp"));
    spHelp_->setAutoRaise(true);
    spHelp_->setFixedSize(41, 41);
    spHelp_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    spHelp_->setIconSize(QSize(28, 28));
    spHelp_->setCursor(Qt::PointingHandCursor);
    spHelp_->setToolTip(QStringLiteral("Ajuda"));
    connect(spHelp_, &QToolButton::clicked, this, &TFrmImprime::spHelpClick);

    RzURLLabel1_->setObjectName(QStringLiteral("RzURLLabel1"));
    RzURLLabel1_->setFont(QFont(QStringLiteral("Tahoma"), 9));
    RzURLLabel1_->setText(
        QStringLiteral("<a href=\"%1\" style=\"color: blue; text-decoration: underline\">%2</a>")
            .arg(QString::fromLatin1(kWorkbookAddress),
                 QStringLiteral(
                     "Clique aqui para fazer download da Planilha disponibilizada no site da AUDESP "
                     "[Demonstrativo do Ensino - 2020]")
                     .toHtmlEscaped()));
    RzURLLabel1_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    RzURLLabel1_->setCursor(Qt::PointingHandCursor);
    connect(RzURLLabel1_, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(48);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(spHelp_);
    row->addWidget(RzURLLabel1_);
    row->addStretch();
    btnImprimirMarcados_ = new QPushButton(QStringLiteral("Imprimir &Marcados"), panel);
    btnImprimirMarcados_->setObjectName(QStringLiteral("btnImprimirMarcados"));
    btnImprimirMarcados_->setToolTip(
        QStringLiteral("Imprimir os quadros marcados juntos, do mesmo período, num só relatório"));
    connect(btnImprimirMarcados_, &QPushButton::clicked, this, &TFrmImprime::btnImprimirMarcadosClick);
    row->addWidget(btnImprimirMarcados_);
    btnMinimos_ = new QPushButton(QStringLiteral("&Verificar Mínimos Legais"), panel);
    btnMinimos_->setObjectName(QStringLiteral("btnMinimos"));
    connect(btnMinimos_, &QPushButton::clicked, this, &TFrmImprime::btnMinimosClick);
    row->addWidget(btnMinimos_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1_, 1);
    layout->addWidget(panel);

    // By default each window runs modally and returns when the user closes it; a different runner
    // changes how every window opened from here is run.
    runner_ = [](TFrmQuadro& w) { w.exec(); };
}

TFrmImprime::~TFrmImprime() = default;

// Only a current line that is also selected opens, so Enter does nothing while the current line
// has no selection.
void TFrmImprime::ListView1Click() {
    QTreeWidgetItem* item = ListView1_->currentItem();
    if (!item || !item->isSelected()) return;
    openLine(item);
}

// Enter and space open the selected line, as a click does; space would only toggle its tick.
bool TFrmImprime::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ListView1Click();
            // The key is consumed, so the list does not also toggle the tick on space.
            return true;
        }
        if (key == Qt::Key_Delete) {
            // With no current line, clearTick receives null and does nothing.
            clearTick(ListView1_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmImprime::openLine(QTreeWidgetItem* item) {
    if (!item) return;
    ListView1_->setCurrentItem(item);
    // The tick goes on before the window opens, so the line is included in the next "Imprimir
    // Marcados" even if the window is cancelled.
    item->setCheckState(0, Qt::Checked);
    const int index = ListView1_->indexOfTopLevelItem(item);
    // A row past the end of tableListItems() stays ticked but opens nothing.
    if (index < 0 || size_t(index) >= tableListItems().size()) return;
    // The window is destroyed when this scope ends, after runner_ returns; a null window is
    // skipped.
    const std::unique_ptr<TFrmQuadro> window =
        createParameterWindow(tableListItems()[size_t(index)].table, hooks_, this);
    if (window && runner_) runner_(*window);
    // The focus returns to the list whether or not a window ran.
    backToList();
}

void TFrmImprime::backToList() {
    // The keys act on the list again at once (arrows, Delete, Enter), as they did before.
    if (!isVisible()) return;
    if (QWidget* top = window()) top->activateWindow();
    focusList();
}

void TFrmImprime::focusList() {
    ListView1_->setFocus(Qt::OtherFocusReason);
    // Enter opens the selected line: the one the keyboard is on is selected too.
    QTreeWidgetItem* current = ListView1_->currentItem();
    if (!current && ListView1_->topLevelItemCount() > 0) current = ListView1_->topLevelItem(0);
    // setCurrentItem also selects the line in single selection, but it is called only when nothing
    // is selected, so an existing selection is kept.
    if (current && ListView1_->selectedItems().isEmpty()) ListView1_->setCurrentItem(current);
}

void TFrmImprime::clearTick(QTreeWidgetItem* item) {
    if (item) item->setCheckState(0, Qt::Unchecked);
}

void TFrmImprime::clearTicks() {
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i)
        clearTick(ListView1_->topLevelItem(i));
}

void TFrmImprime::btnMinimosClick() {
    const QStringList quarters = TFrmQuadro::quarterItems();
    QString chosen;
    if (hooks_.chooseQuarter) {
        chosen = hooks_.chooseQuarter(quarters);
    } else {
        const std::unique_ptr<QInputDialog> ask = ComplianceDialog::quarterQuestion(quarters, this);
        if (ask->exec() == QDialog::Accepted) chosen = ask->textValue();
    }
    // An empty or unknown answer gives indexOf -1, so quarter is 0 and nothing is shown; choosing
    // the second entry gives quarter 2.
    const int quarter = int(quarters.indexOf(chosen)) + 1;
    if (quarter < 1) {
        backToList();
        return;
    }
    // Without a showCompliance hook, ComplianceDialog computes and shows the result itself.
    if (hooks_.showCompliance)
        hooks_.showCompliance(quarter, this);
    else
        ComplianceDialog::runAndShow(quarter, QDate(), QDate(), 1, this);
    backToList();
}

std::vector<TableId> TFrmImprime::tickedTables() const {
    std::vector<TableId> tables;
    const auto& items = tableListItems();
    // The loop stops at the shorter of the list and tableListItems(), so the two indexes stay
    // aligned.
    for (int i = 0; i < ListView1_->topLevelItemCount() && size_t(i) < items.size(); ++i)
        if (ListView1_->topLevelItem(i)->checkState(0) == Qt::Checked)
            tables.push_back(items[size_t(i)].table);
    return tables;
}

void TFrmImprime::btnImprimirMarcadosClick() {
    const std::vector<TableId> tables = tickedTables();
    if (tables.empty()) {
        prompt().message(Prompt::Icon::Information, QString::fromUtf8(kApplicationTitle),
                         QStringLiteral("Nenhum quadro está marcado. Marque na lista os quadros que deseja "
                                        "imprimir juntos."));
        return;
    }
    {
        TFrmQuadro window(tables, hooks_, this);
        if (runner_) runner_(window);
    }
    backToList();
}

void TFrmImprime::spHelpClick() {
    // Without a showHelp hook, the button does nothing.
    if (hooks_.showHelp) hooks_.showHelp(QStringLiteral("::/kora8.htm"));
}

} // namespace tesmira
