/*
 * Lays out Table 3, the education spending, with its column headings in the page header instead of
 * a group header, so that each page prints them. The groups QUADRO, SUBFUNCAO, FONGRUPO, VINGRUPO
 * and VINCODIGO nest in that order. Each visible header carries its five sums from addSums, and
 * VINGRUPO never shows. Detail rows alternate with a grey band, and the summary prints the grand
 * total. Group and detail bands use the kLine height, and every amount box shares kAmountWidth.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

struct Column {
    const char* field;
    double left;
    const char* heading1;
    const char* heading2;
};
const Column kColumns[] = {{"INICIAL", 170.4, "Dotação", "Inicial"},
                           {"ATUALIZADO", 191.8, "Dotação", "Atualizada"},
                           {"EMPENHADO", 213.3, "Despesa", "Empenhada"},
                           {"LIQUIDADO", 235.5, "Despesa", "Liquidada"},
                           {"PAGO", 257.2, "Despesa", "Paga"}};
constexpr double kAmountWidth = 20.3;
constexpr double kLine = 4.5;

const TextFont kBold = roman(8, true);

void addSums(Band& band, double top) {
    for (const Column& c : kColumns)
        band.items.push_back(
            sumOf(c.left, top, kAmountWidth, QLatin1String(c.field), AmountFormat::Signed, kBold));
}

} // namespace

ReportDef layoutQuadro3(const RowSet& q3, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q3);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 5.3;
    frameLayout.tableWidth = 273.3;
    frameLayout.title = titles.title;
    frameLayout.subtitle = titles.subtitle;
    frameLayout.subtitleFont = roman(9, false, true);
    frameLayout.footerText =
        QStringLiteral("Despesas com Educação  -  (Layout de acordo com Quadro 3 - AUDESP)");
    frameLayout.signatureTop = 48.7;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &q3;
    def.columns = columnTable(QStringLiteral("Q3"));
    def.titlesInPageHeader = true;
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    // Column headings belong to the page header, so that every page carries them.
    const double r1 = titleBlockBottom(frameLayout) + 0.6;
    // r1 sits 0.6 below the title block and r2 sits 3.6 lower, so the two-line headings stack. The
    // one-line Classificação heading is centred between them at (r1 + r2) / 2.
    const double r2 = r1 + 3.6;
    auto& h = def.pageHeader.items;
    h.push_back(label(5.3, r1, 11, QStringLiteral("Função"), kBold));
    h.push_back(label(16.9, r1, 11, QStringLiteral("Sub"), kBold));
    h.push_back(label(16.9, r2, 11, QStringLiteral("Função"), kBold));
    h.push_back(label(28.3, r1, 13, QStringLiteral("Fonte"), kBold));
    h.push_back(label(28.3, r2, 13, QStringLiteral("Recurso"), kBold));
    h.push_back(label(42.1, r1, 13, QStringLiteral("Aplic."), kBold));
    h.push_back(label(42.1, r2, 13, QStringLiteral("Cód."), kBold));
    h.push_back(label(62.4, (r1 + r2) / 2, 100, QStringLiteral("Classificação Econômica"), kBold));
    for (const Column& c : kColumns) {
        h.push_back(label(c.left, r1, kAmountWidth, QString::fromUtf8(c.heading1), kBold, Align::Right));
        h.push_back(label(c.left, r2, kAmountWidth, QString::fromUtf8(c.heading2), kBold, Align::Right));
    }
    // The rule and the band height are fixed numbers, while r1 and r2 follow titleBlockBottom.
    // Both must stay below r2's line whenever the title block changes.
    h.push_back(hline(left, 42.3, width));
    def.pageHeader.height = 43.1;

    // Each QUADRO value opens on a new page, and its header prints the TITULO text with its five
    // sums.
    Group quadro = groupOn(QStringLiteral("QUADRO"), kLine);
    quadro.startOnNewPage = true;
    quadro.header.items.push_back(fieldText(5.3, 0.3, 163.2, QStringLiteral("TITULO"), kBold));
    addSums(quadro.header, 0.3);
    def.groups.push_back(std::move(quadro));

    Group subfuncao = groupOn(QStringLiteral("SUBFUNCAO"), kLine);
    subfuncao.header.items.push_back(fieldText(12.4, 0.3, 8.8, QStringLiteral("SUBFUNCAO"), kBold));
    subfuncao.header.items.push_back(fieldText(21.2, 0.3, 147, QStringLiteral("FUNCAONOME"), kBold));
    addSums(subfuncao.header, 0.3);
    def.groups.push_back(std::move(subfuncao));

    Group fongrupo = groupOn(QStringLiteral("FONGRUPO"), kLine);
    fongrupo.header.items.push_back(fieldText(20.6, 0.3, 7.7, QStringLiteral("FONGRUPO"), kBold));
    fongrupo.header.items.push_back(fieldText(28.3, 0.3, 140, QStringLiteral("FONGRUPODESC"), kBold));
    addSums(fongrupo.header, 0.3);
    def.groups.push_back(std::move(fongrupo));

    Group vingrupo = groupOn(QStringLiteral("VINGRUPO"), kLine);
    // VINGRUPO's header and footer share one predicate that returns false, so its breaks print
    // nothing.
    vingrupo.header.visible = [](const RowContext&) { return false; };
    vingrupo.footer.visible = vingrupo.header.visible;
    def.groups.push_back(std::move(vingrupo));

    Group vincodigo = groupOn(QStringLiteral("VINCODIGO"), kLine);
    vincodigo.header.items.push_back(fieldText(28.3, 0.3, 8.5, QStringLiteral("VINGRUPO"), kBold));
    vincodigo.header.items.push_back(fieldText(36.8, 0.3, 8.7, QStringLiteral("VINCODIGO"), kBold));
    vincodigo.header.items.push_back(fieldText(45.5, 0.3, 123, QStringLiteral("VINCODIGONOME"), kBold));
    addSums(vincodigo.header, 0.3);
    def.groups.push_back(std::move(vincodigo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = kLine;
    auto& d = def.detail.items;
    // Every second row lies on a light grey band, to guide the eye along the wide rows.
    Item shade = rect(left, 0, width, kLine, QColor(233, 233, 233));
    shade.visible = [](const RowContext& c) { return c.detailIndex % 2 == 1; };
    d.push_back(shade);
    d.push_back(fieldText(5.3, 0.3, 7, QStringLiteral("FUNCAO")));
    d.push_back(fieldText(12.4, 0.3, 8, QStringLiteral("SUBFUNCAO")));
    d.push_back(fieldText(20.6, 0.3, 7.7, QStringLiteral("FONGRUPO")));
    d.push_back(fieldText(28.3, 0.3, 8.5, QStringLiteral("VINGRUPO")));
    d.push_back(fieldText(36.8, 0.3, 9.2, QStringLiteral("VINCODIGO")));
    d.push_back(fieldText(46.0, 0.3, 18.3, QStringLiteral("CATEC")));
    d.push_back(label(64.3, 0.3, 1.6, QStringLiteral("-")));
    d.push_back(fieldText(65.9, 0.3, 103.5, QStringLiteral("NOME")));
    for (const Column& c : kColumns)
        d.push_back(amount(c.left, 0.3, kAmountWidth, QLatin1String(c.field), AmountFormat::Signed));

    // The summary draws a rule at 0.5, then TOTAL and the report's five sums at 1.2.
    def.summary.name = QStringLiteral("summary");
    def.summary.height = 6.0;
    def.summary.items.push_back(hline(left, 0.5, width));
    def.summary.items.push_back(label(5.3, 1.2, 30, QStringLiteral("TOTAL:"), kBold));
    addSums(def.summary, 1.2);
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
