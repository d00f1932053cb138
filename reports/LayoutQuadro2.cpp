/*
 * Lays out Table 2, the revenues tied to education, as the groups QUADRO, FONGRUPO, VINGRUPO and
 * VINCODIGO over detail rows. The QUADRO header names its section from the QUADRO value, and its
 * footer prints the section subtotal. FONGRUPO and VINCODIGO headers carry their own sums of the
 * three amount columns, and the summary prints the grand total. VINGRUPO is grouped on, but its
 * bands never show. addSums ties every sum box to kColumns, so a column added there gets a sum in
 * each band that calls it.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

struct Column {
    const char* field;
    double left;
    double width;
    const char* heading1;
    const char* heading2;
};
const Column kColumns[] = {{"PREV_INICIAL", 182.0, 28.8, "Previsão Inicial", "do Exercício"},
                           {"PREV_ATUAL", 212.5, 28.8, "Previsão Atualizada", "do Exercício"},
                           {"ACUMULADO", 242.4, 26.7, "Arrecadação", "até o Período"}};

const TextFont kBold = roman(8, true);

// The group's look-ahead sums (or the report's, in the summary), bold, signed.
void addSums(Band& band, double top) {
    // Each sum takes its column's left edge and width, so it sits exactly under the detail amount
    // of the same field.
    for (const Column& c : kColumns)
        band.items.push_back(
            sumOf(c.left, top, c.width, QLatin1String(c.field), AmountFormat::Signed, kBold));
}

} // namespace

ReportDef layoutQuadro2(const RowSet& q2, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q2);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 18.8;
    frameLayout.tableWidth = 251.4;
    frameLayout.title = titles.title;
    frameLayout.footerText =
        QStringLiteral("Receitas Vinculadas de Educação  -  (Layout de acordo com Quadro 2 - AUDESP)");
    frameLayout.signatureTop = 48.7;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &q2;
    def.columns = columnTable(QStringLiteral("Q2"));
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    // The header height of 14.6 holds the two heading lines, the rule at 8.0, the section title at
    // 8.6 and the rule at 13.2.
    Group quadro = groupOn(QStringLiteral("QUADRO"), 14.6);
    quadro.repeatHeader = true;
    quadro.header.role = BandRole::Heading;
    auto& h = quadro.header.items;
    h.push_back(label(19.6, 0.5, 13, QStringLiteral("Fonte"), kBold));
    h.push_back(label(19.6, 4.0, 13, QStringLiteral("Recurso"), kBold));
    h.push_back(label(33.1, 0.5, 11, QStringLiteral("Cód."), kBold));
    h.push_back(label(33.1, 4.0, 11, QStringLiteral("Aplic."), kBold));
    h.push_back(label(44.5, 2.3, 120, QStringLiteral("Classificação Econômica da Receita"), kBold));
    for (const Column& c : kColumns) {
        h.push_back(label(c.left, 0.5, c.width, QString::fromUtf8(c.heading1), kBold, Align::Right));
        h.push_back(label(c.left, 4.0, c.width, QString::fromUtf8(c.heading2), kBold, Align::Right));
    }
    h.push_back(hline(left, 8.0, width));
    h.push_back(textOf(
        left, 8.6, width,
        [](const RowContext& c) {
            // Only a QUADRO equal to the 32-bit integer 1 reads as the section other than FUNDEB;
            // any other value prints FUNDEB.
            return c.value(QStringLiteral("QUADRO")) == Value(qint32(1))
                       ? QStringLiteral("RECEITAS VINCULADAS (EXCETO FUNDEB)")
                       : QStringLiteral("FUNDEB");
        },
        roman(9, true), Align::Center));
    h.push_back(hline(left, 13.2, width));
    quadro.footer.height = 4.0;
    quadro.footer.items.push_back(label(19.6, 0.2, 120, QStringLiteral("SUBTOTAL DAS RECEITAS"), kBold));
    addSums(quadro.footer, 0.2);
    def.groups.push_back(std::move(quadro));

    Group fongrupo = groupOn(QStringLiteral("FONGRUPO"), 4.2);
    fongrupo.repeatHeader = true;
    fongrupo.header.items.push_back(fieldText(19.6, 0.2, 8.5, QStringLiteral("FONGRUPO"), kBold));
    fongrupo.header.items.push_back(fieldText(28.3, 0.2, 150, QStringLiteral("FONGRUPODESC"), kBold));
    // addSums must follow the two text items. Index 2 below then names the PREV_INICIAL sum, the
    // first entry of kColumns; reordering these pushes changes which box is suppressed.
    addSums(fongrupo.header, 0.2);
    // The initial forecast repeats from source to source; it prints only when it changes.
    fongrupo.header.items[2].suppressRepeated = true;
    def.groups.push_back(std::move(fongrupo));

    Group vingrupo = groupOn(QStringLiteral("VINGRUPO"), 0);
    // The hidden header and footer share one predicate that returns false for every row.
    vingrupo.header.visible = [](const RowContext&) { return false; };
    vingrupo.footer.visible = vingrupo.header.visible;
    def.groups.push_back(std::move(vingrupo));

    Group vincodigo = groupOn(QStringLiteral("VINCODIGO"), 4.2);
    vincodigo.repeatHeader = true;
    vincodigo.header.items.push_back(fieldText(28.3, 0.2, 8.5, QStringLiteral("VINGRUPO"), kBold));
    vincodigo.header.items.push_back(fieldText(36.8, 0.2, 9.2, QStringLiteral("VINCODIGO"), kBold));
    vincodigo.header.items.push_back(fieldText(46.0, 0.2, 134, QStringLiteral("VINCODIGONOME"), kBold));
    addSums(vincodigo.header, 0.2);
    def.groups.push_back(std::move(vincodigo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 4.2;
    auto& d = def.detail.items;
    d.push_back(fieldText(21.2, 0.2, 7, QStringLiteral("FONGRUPO")));
    d.push_back(fieldText(28.3, 0.2, 8.5, QStringLiteral("VINGRUPO")));
    d.push_back(fieldText(36.8, 0.2, 9.2, QStringLiteral("VINCODIGO")));
    d.push_back(fieldText(46.0, 0.2, 16.1, QStringLiteral("CODRE")));
    // A dash at 61.9 separates the revenue code from its name.
    d.push_back(label(61.9, 0.2, 1.6, QStringLiteral("-")));
    d.push_back(fieldText(63.5, 0.2, 116.7, QStringLiteral("NOMRE")));
    for (const Column& c : kColumns)
        d.push_back(amount(c.left, 0.2, c.width, QLatin1String(c.field), AmountFormat::Signed));

    // The summary draws a rule at 0.5, then TOTAL and the report's sums at 1.2, within its 6.0
    // height.
    def.summary.name = QStringLiteral("summary");
    def.summary.height = 6.0;
    def.summary.items.push_back(hline(left, 0.5, width));
    def.summary.items.push_back(label(19.6, 1.2, 30, QStringLiteral("TOTAL:"), kBold));
    addSums(def.summary, 1.2);
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
