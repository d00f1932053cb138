/*
 * Lays out Table 1 as a report definition. The shared frame carries the titles, footer and
 * signature positions, and one QUADRO group holds the column headings. Each detail line prints a
 * title and three amounts. A row whose title has text within its first ten characters prints bold
 * across its whole line, which sets headings and totals apart from the indented revenue rows.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

// Headings and totals have short indentation; revenue rows are indented by eleven blanks.
bool emphasised(const RowContext& c) {
    // Any non-blank character among the first ten marks a heading or total. An empty title, or one
    // of ten blanks, counts as not emphasised.
    const QString t = c.text(QStringLiteral("TITULO")).left(10);
    for (const QChar ch : t)
        if (ch != QLatin1Char(' ')) return true;
    return false;
}

struct Column {
    const char* field;
    double left;
    const char* heading1;
    const char* heading2;
};
// Each amount column has its field, its left edge in the page's units and the two heading lines
// printed above it. Headings and amounts share kAmountWidth, so they line up on the right.
const Column kColumns[] = {{"PREV_INICIAL", 164.8, "Previsão Inicial", "do Exercício"},
                           {"PREV_ATUAL", 197.1, "Previsão Atualizada", "do Exercício"},
                           {"ACUMULADO", 230.2, "Arrecadação", "até o Período"}};
constexpr double kAmountWidth = 31.0;

} // namespace

ReportDef layoutQuadro1(const RowSet& q1, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q1);
    frameLayout.annex = titles.annex;
    frameLayout.annexTop = 9.8;
    frameLayout.tableLeft = 18.8;
    frameLayout.tableWidth = 241.6;
    frameLayout.title = titles.title;
    frameLayout.subtitle = titles.subtitle;
    frameLayout.subtitleFont = roman(10, true, true);
    frameLayout.subtitleBetweenLines = true;
    frameLayout.footerText =
        QStringLiteral("Receitas de Impostos - Base de Cálculo para Aplicação no Ensino -  "
                       "(Layout de acordo com Quadro 1 - AUDESP)");
    frameLayout.signatureTop = 40.0;
    frameLayout.signatureLeft[0] = 37.3;
    frameLayout.signatureLeft[1] = 104.2;
    frameLayout.signatureLeft[2] = 171.7;

    // The frame is built from the layout as set above; addSignatures reads the same layout again
    // for the signature positions.
    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &q1;
    def.columns = columnTable(QStringLiteral("Q1"));

    Group quadro;
    quadro.name = QStringLiteral("QUADRO");
    quadro.key = keyOf(QStringLiteral("QUADRO"));
    // Each QUADRO value opens on a new page, and the header is flagged to repeat, so the column
    // headings come back with the rows.
    quadro.startOnNewPage = true;
    quadro.repeatHeader = true;
    quadro.header.name = QStringLiteral("header:QUADRO");
    quadro.header.height = 13.0;
    quadro.header.role = BandRole::Heading;
    auto& h = quadro.header.items;
    h.push_back(label(19.1, 4.6, 60, QStringLiteral("Discriminação"), roman(8, true)));
    for (const Column& col : kColumns) {
        h.push_back(label(col.left, 2.6, kAmountWidth, QString::fromUtf8(col.heading1), roman(8, true),
                          Align::Right));
        h.push_back(label(col.left, 6.4, kAmountWidth, QString::fromUtf8(col.heading2), roman(8, true),
                          Align::Right));
    }
    // The rule under the headings sits at 11.5, inside the 13.0 header height, and spans the
    // frame's table width.
    h.push_back(hline(frameLayout.tableLeft, 11.5, frameLayout.tableWidth));
    quadro.footer.name = QStringLiteral("footer:QUADRO");
    def.groups.push_back(std::move(quadro));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 4.0;
    Item titulo = fieldText(19.1, 0.2, 137.8, QStringLiteral("TITULO"));
    // The title and every amount use the same emphasised test, so a row is bold either across its
    // whole line or not at all.
    titulo.bold = emphasised;
    def.detail.items.push_back(titulo);
    for (const Column& col : kColumns) {
        // Detail amounts keep their sign, unlike the unsigned totals of Table 4.
        Item a = amount(col.left, 0.2, kAmountWidth, QLatin1String(col.field), AmountFormat::Signed);
        a.bold = emphasised;
        def.detail.items.push_back(a);
    }

    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
