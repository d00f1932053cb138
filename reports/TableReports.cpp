/*
 * Picks the report layout for a computed table and hands it the table's row sets. One-set tables
 * pass their first row set. Tables 5, 5.1 and 6 pass parts A, B and C found by name, and Table 9
 * passes its module's four row sets. The expense pieces that Tables 5, 5.1 and 6 share draw eight
 * amount columns from kExpense, in mm. The heading block and the detail and sum bands use those
 * same positions, so the figures sit under their titles.
 */
#include "reports/TableReports.h"

#include "reports/TdmQuadro9.h"
#include "reports/TdmTable.h"

namespace tesmira::report {

namespace {

using Layout1 = ReportDef (*)(const RowSet&, const FrameData&);
using Layout3 = ReportDef (*)(const RowSet&, const RowSet&, const RowSet&, const FrameData&);

// hasLayout and tableReport both read these two tables and special-case Q9, so a table added here
// is reported as having a layout too.
const std::pair<TableId, Layout1> kSingle[] = {{TableId::Q1, layoutQuadro1},
                                               {TableId::Q2, layoutQuadro2},
                                               {TableId::Q3, layoutQuadro3},
                                               {TableId::Q4, layoutQuadro4},
                                               {TableId::Q8, layoutQuadro8}};
// Parts A, B and C, in the layout's argument order.
const std::pair<TableId, Layout3> kTriple[] = {
    {TableId::Q5, layoutQuadro5}, {TableId::Q51, layoutQuadro51}, {TableId::Q6, layoutQuadro6}};

// The row set of a part, named as the table's module names it ("Q51" + "A").
const RowSet* part(const std::vector<std::pair<QString, RowSet*>>& sets, TableId table, char name) {
    // Compares each key with the table's prefix plus the letter; for Table 5.1, 'A' looks for
    // "Q51A". Gives nullptr when no row set carries that name.
    for (const auto& [key, set] : sets)
        if (key == rowSetPrefix(table) + QLatin1Char(name)) return set;
    return nullptr;
}

struct ExpenseColumn {
    const char* field;
    double left;
    double width;
    AmountFormat format;
};
// Four stages, each a value column 30.4 wide followed by its percentage 14.3 wide. For example,
// DOTACAO spans 93.4 to 123.8 and DOTACAO_PER starts at 124.6.
const ExpenseColumn kExpense[] = {
    {"DOTACAO", 93.4, 30.4, AmountFormat::Signed},    {"DOTACAO_PER", 124.6, 14.3, AmountFormat::Percent},
    {"EMPENHADO", 139.4, 30.4, AmountFormat::Signed}, {"EMPENHADO_PER", 170.7, 14.3, AmountFormat::Percent},
    {"LIQUIDADO", 185.5, 30.4, AmountFormat::Signed}, {"LIQUIDADO_PER", 216.7, 14.3, AmountFormat::Percent},
    {"PAGO", 232.0, 30.4, AmountFormat::Signed},      {"PAGO_PER", 263.0, 14.3, AmountFormat::Percent}};
// Both the band's height and headingBlockHeight, so the space callers reserve matches the block
// drawn.
constexpr double kBlockHeight = 24.0;

bool isDotacao(const ExpenseColumn& col) {
    // A prefix match, so both DOTACAO and DOTACAO_PER count.
    return QLatin1String(col.field).startsWith(QLatin1String("DOTACAO"));
}

void addColumns(Band& band, double top, const expense::Columns& columns, bool sums) {
    const TextFont font = roman(8, columns.bold);
    for (const ExpenseColumn& col : kExpense) {
        const QString field = QLatin1String(col.field);
        // Sum bands total each field over the band's scope; detail bands show the row's own value.
        Item a = sums ? sumOf(col.left, top, col.width, field, col.format, font)
                      : amount(col.left, top, col.width, field, col.format, font);
        // Amounts may be centred in their box; percentages always end at its right edge.
        if (col.format != AmountFormat::Percent) a.align = columns.amounts;
        // Only the two DOTACAO columns take the rule, and only when one is set; all others keep
        // their default visibility.
        if (columns.dotacaoShown && isDotacao(col)) a.visible = columns.dotacaoShown;
        band.items.push_back(std::move(a));
    }
}

} // namespace

bool hasLayout(TableId table) {
    // Q9 is checked last and apart because its layout takes four row sets.
    for (const auto& entry : kSingle)
        if (table == entry.first) return true;
    for (const auto& entry : kTriple)
        if (table == entry.first) return true;
    return table == TableId::Q9;
}

std::optional<ReportDef> tableReport(TdmTable& table, const FrameData& frame) {
    const auto sets = table.rowSets();
    const TableId id = table.id();
    for (const auto& [single, layout] : kSingle)
        if (id == single) return layout(*sets.front().second, frame);
    for (const auto& [triple, layout] : kTriple)
        if (id == triple) {
            const RowSet* a = part(sets, id, 'A');
            const RowSet* b = part(sets, id, 'B');
            const RowSet* c = part(sets, id, 'C');
            // A module missing any of the three parts gets no report rather than a partial one.
            if (!a || !b || !c) return std::nullopt;
            return layout(*a, *b, *c, frame);
        }
    // Found by the module's class rather than its id, because the layout reads its four row sets
    // by member name.
    if (auto* q9 = dynamic_cast<TdmQuadro9*>(&table))
        return layoutQuadro9(q9->cdsQ9A, q9->cdsQ9A1, q9->cdsQ9A2, q9->cdsQ9B, frame);
    return std::nullopt;
}

namespace expense {

double headingBlockHeight() {
    return kBlockHeight;
}

SubReport headingBlock(const QString& title) {
    const TextFont bold = roman(8, true);
    Band b;
    b.name = QStringLiteral("expenseHeadings");
    b.height = kBlockHeight;
    b.items.push_back(hline(5.3, 1.0, 273.3));
    // The title spans 273.3 mm, the same length as the rules drawn above and below it.
    b.items.push_back(label(5.6, 1.8, 278.9 - 5.6, title, roman(9, true), Align::Center));
    b.items.push_back(hline(5.3, 6.6, 273.3, 1.5));
    struct Pair {
        double left;
        double right;
        const char* first;
        const char* second;
    };
    const Pair pairs[] = {{93.4, 138.9, "Dotação Atualizada", "(para o Exercício)"},
                          {139.4, 184.9, "Despesa Empenhada", "(até o Período)"},
                          {185.5, 231.0, "Despesa Liquidada", "(até o Período)"},
                          {231.8, 277.3, "Despesa Paga", "(até o Período)"}};
    // Each stage gets a two-line title centred over its value and percentage columns, with a rule
    // beneath. For example, the first spans 93.4 to 138.9 and its rule runs from 94.4 for 43.5,
    // inset by 1 on each side.
    for (const Pair& p : pairs) {
        const double w = p.right - p.left;
        b.items.push_back(label(p.left, 8.0, w, QString::fromUtf8(p.first), bold, Align::Center));
        b.items.push_back(label(p.left, 11.6, w, QString::fromUtf8(p.second), bold, Align::Center));
        b.items.push_back(hline(p.left + 1.0, 15.6, w - 2.0));
    }
    // The "Valor" and "%" labels sit at kExpense's own positions, so they line up with the figures
    // below.
    for (const ExpenseColumn& col : kExpense) {
        const bool percent = col.format == AmountFormat::Percent;
        b.items.push_back(label(col.left, 16.4, col.width,
                                percent ? QStringLiteral("%") : QStringLiteral("Valor"), bold, Align::Right));
    }
    // The rule under the labels runs from 93.4 to 277.3.
    b.items.push_back(hline(93.4, 20.8, 277.3 - 93.4));
    SubReport block;
    block.name = QStringLiteral("expenseHeadings");
    block.header.push_back(std::move(b));
    return block;
}

void addDetailColumns(Band& band, double top, const Columns& columns) {
    // TITULO ends at 92.6, just before the first amount column at 93.4.
    band.items.push_back(
        fieldText(5.6, top, 87.0, QStringLiteral("TITULO"), roman(8, columns.bold), columns.titulo));
    addColumns(band, top, columns, false);
}

void addSumColumns(Band& band, double top, const Columns& columns) {
    addColumns(band, top, columns, true);
}

QString trimmed(const RowContext& c, const char* field) {
    return c.text(QLatin1String(field)).trimmed();
}

} // namespace expense

} // namespace tesmira::report
