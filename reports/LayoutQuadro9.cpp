/*
 * Builds the report definition for table Q9. Part A is split into two columns side by side: Q9A1
 * from `a1` at 18.8, and Q9A2 from `a2` at 152.1. Both are marked as taken from `a` and sit in the
 * QUADRO group header. The main rows `b` are grouped by GRUPO and then by TITULO. Each row prints
 * six amount and percent columns taken from `kColumns`. The page footer's last item is narrowed
 * and moved so that it ends at 274.3.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

// Both columns use this title height, so their groups begin at the same height whether or not a
// title is printed.
constexpr double kTitleHeight = 7.0;
// Used as the frame's table width, the title width and the width of the group rules, so all three
// stay equal.
constexpr double kTableWidth = 255.6;

// One column of part A; positions are relative to the column's left edge. Only the left
// column carries the title; the right one gets a blank band of the same height so that both
// start level.
SubReport column(const RowSet& whole, const RowSet& rows, const QString& name, double left, bool titled,
                 double grupoPt, double tituloWidth) {
    SubReport sub;
    sub.name = name;
    sub.rows = &rows;
    // Records the whole part A set that `rows` was split from.
    sub.copiedFrom = &whole;
    sub.columns = columnTable(QStringLiteral("Q9A"));
    sub.left = left;
    Band title;
    title.name = name + QStringLiteral(":title");
    title.height = kTitleHeight;
    if (titled) {
        // The title is placed at the left column's origin but spans the full table width, 18.8 +
        // 255.6 = 274.4, so it is centred over both columns.
        title.items.push_back(label(0, 0.5, kTableWidth, QStringLiteral("Receitas e Aplicações Mínimas"),
                                    roman(11, true), Align::Center));
        title.items.push_back(hline(0, 6.0, kTableWidth));
    }
    sub.header.push_back(std::move(title));
    Group g = groupOn(QStringLiteral("GRUPO"), 5.0);
    g.header.name = name + QStringLiteral(":header:GRUPO");
    // The left column uses 9-point group names and the right one 8-point, as the caller passes
    // them.
    g.header.items.push_back(fieldText(0, 0.5, 90.5, QStringLiteral("GRUPO"), roman(grupoPt, true)));
    g.header.items.push_back(
        label(91.3, 0.5, 121.7 - 91.3, QStringLiteral("Valor"), roman(9, true), Align::Right));
    g.footer.name = name + QStringLiteral(":footer:GRUPO");
    g.footer.height = 1.5;
    g.footer.items.push_back(hline(0, 0.5, 121.7));
    sub.groups.push_back(std::move(g));
    Band d;
    d.name = name + QStringLiteral(":detail");
    d.height = 4.2;
    d.role = BandRole::Text;
    // VALOR arrives formatted by the engine.
    d.items.push_back(fieldText(0, 0.2, tituloWidth, QStringLiteral("TITULO")));
    d.items.push_back(fieldText(90.8, 0.2, 31.0, QStringLiteral("VALOR"), roman(), Align::Right));
    sub.detail.push_back(std::move(d));
    return sub;
}

// One amount column of the main rows: the field it prints, its position and format, and the
// heading text.
struct Column {
    const char* field;
    double left;
    double width;
    AmountFormat format;
    const char* heading;
};
// Each amount is followed by its percentage. `kHeadingRight` is indexed in step with this array,
// so the two must keep the same length and order.
const Column kColumns[] = {{"EMPENHADO", 119.6, 30.4, AmountFormat::Signed, "Empenhado"},
                           {"EMPENHADO_PER", 150.5, 20.1, AmountFormat::Percent, "%"},
                           {"LIQUIDADO", 171.2, 30.4, AmountFormat::Signed, "Liquidado"},
                           {"LIQUIDADO_PER", 202.1, 20.1, AmountFormat::Percent, "%"},
                           {"PAGO", 223.0, 30.4, AmountFormat::Signed, "Pago"},
                           {"PAGO_PER", 254.3, 20.1, AmountFormat::Percent, "%"}};
// Where each heading ends: a little short of its column's right edge.
const double kHeadingRight[] = {150.0, 170.6, 201.6, 222.2, 253.5, 274.4};

} // namespace

ReportDef layoutQuadro9(const RowSet& a, const RowSet& a1, const RowSet& a2, const RowSet& b,
                        const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q9);
    frameLayout.annex = titles.annex;
    frameLayout.annexTop = 9.8;
    frameLayout.tableLeft = 18.8;
    frameLayout.tableWidth = kTableWidth;
    frameLayout.title = titles.title;
    frameLayout.footerText =
        QStringLiteral("Quadro Resumo da Aplicação Em Educação Receitas e Aplicações Mínimas  -  "
                       "(Layout de acordo com Quadro 9 - AUDESP) ");
    frameLayout.signatureTop = 48.7;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &b;
    def.columns = columnTable(QStringLiteral("Q9B"));
    const double left = frameLayout.tableLeft;
    // Takes the footer's last item, which needs `frameReport` to have put at least one item there.
    // It ends at 232.8 + 41.5 = 274.3.
    Item& description = def.pageFooter.items.back();
    description.width = 41.5;
    description.left = 274.3 - 41.5;

    Group quadro = groupOn(QStringLiteral("QUADRO"));
    quadro.header.subReports = {column(a, a1, QStringLiteral("Q9A1"), 18.8, true, 9, 90.2),
                                column(a, a2, QStringLiteral("Q9A2"), 152.1, false, 8, 90.0)};
    def.groups.push_back(std::move(quadro));

    Group grupo = groupOn(QStringLiteral("GRUPO"), 5.3);
    grupo.header.items.push_back(fieldText(left, 0.5, 83.6, QStringLiteral("GRUPO"), roman(9, true)));
    for (size_t k = 0; k < std::size(kColumns); ++k) {
        // Headings are placed from their right end. For Empenhado: 150.0 - 30.4 = 119.6, its
        // column's left edge. For its percent column: 170.6 - 20.1 = 150.5.
        const double right = kHeadingRight[k];
        const double w = kColumns[k].width;
        grupo.header.items.push_back(
            label(right - w, 0.5, w, QString::fromUtf8(kColumns[k].heading), roman(9, true), Align::Right));
    }
    grupo.footer.height = 1.5;
    grupo.footer.items.push_back(hline(left, 0.5, kTableWidth));
    def.groups.push_back(std::move(grupo));

    // This group has no header or footer items. It only keeps rows with the same TITULO on one
    // page.
    Group titulo = groupOn(QStringLiteral("TITULO"));
    titulo.keepTogether = true;
    def.groups.push_back(std::move(titulo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 5.0;
    def.detail.items.push_back(fieldText(left, 0.5, 83.6, QStringLiteral("TITULO")));
    // One amount per `kColumns` entry, signed for values and in percent format for the percent
    // columns.
    for (const Column& col : kColumns)
        def.detail.items.push_back(amount(col.left, 0.5, col.width, QLatin1String(col.field), col.format));

    def.summary.name = QStringLiteral("summary");
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
