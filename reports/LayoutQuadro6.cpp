/*
 * Builds the report definition for table Q6. The QUADRO group header holds three sub-reports. Part
 * A is the revenue rows from `a`, with unsigned totals per group and under the RECEITAS subgroup.
 * Part B comes from `labelledFigures` with `b`, plus a footer label. The third is the expense
 * heading block. The main rows `c` are grouped by GRUPO and SUBGRUPO, and both group headers carry
 * bold sums. Predicates that compare trimmed group names decide which headers, budget columns and
 * detail rows appear.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

// A single bold 8-point font, shared by the captions and the sum columns.
const TextFont kBold = roman(8, true);

bool groupIs(const RowContext& c, const char* grupo) {
    // The literals hold non-ASCII letters, so they are decoded as UTF-8 before comparing. The
    // match is exact after trimming.
    return expense::trimmed(c, "GRUPO") == QString::fromUtf8(grupo);
}

// Deductions and net expenses have no budget of their own.
bool dotacaoShown(const RowContext& c) {
    return !groupIs(c, "DEDUÇÕES") && !groupIs(c, "DESPESAS LÍQUIDAS");
}

// A line, a bold caption and the scope's sums of both revenue columns, without sign.
void revenueTotals(Band& band, const QString& caption) {
    // The height of 5.0 fits the rule at 0.4 and the text at 0.9.
    band.height = 5.0;
    band.items.push_back(hline(8.5, 0.4, 124.6 - 8.5));
    band.items.push_back(label(8.5, 0.9, 61.1, caption, kBold));
    band.items.push_back(sumOf(70.4, 0.9, 26.7, QStringLiteral("VALOR1"), AmountFormat::Unsigned, kBold));
    band.items.push_back(sumOf(97.9, 0.9, 26.7, QStringLiteral("VALOR2"), AmountFormat::Unsigned, kBold));
}

// Same header geometry as Q5's part A, but with no visibility predicates: every group shows the
// column captions and its "Receitas Líquidas" totals. All amounts print without sign.
SubReport partA(const RowSet& a) {
    SubReport sub;
    sub.name = QStringLiteral("Q6A");
    sub.rows = &a;
    sub.columns = columnTable(sub.name);
    Group grupo = groupOn(QStringLiteral("GRUPO"), 12.0);
    auto& h = grupo.header.items;
    h.push_back(fieldText(8.7, 0.3, 125.4 - 8.7, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    h.push_back(hline(8.7, 4.6, 125.4 - 8.7, 1.5));
    h.push_back(label(70.4, 5.2, 97.1 - 70.4, QStringLiteral("Previsão Atualizada"), roman(), Align::Right));
    h.push_back(label(97.9, 5.2, 124.7 - 97.9, QStringLiteral("Arrecadação"), roman(), Align::Right));
    h.push_back(label(97.9, 8.3, 124.7 - 97.9, QStringLiteral("até o Período"), roman(), Align::Right));
    h.push_back(hline(8.7, 11.7, 124.7 - 8.7));
    revenueTotals(grupo.footer, QStringLiteral("Receitas Líquidas"));
    sub.groups.push_back(std::move(grupo));

    Group subgrupo = groupOn(QStringLiteral("SUBGRUPO"));
    revenueTotals(subgrupo.footer, QStringLiteral("Subtotal"));
    // Subgroup totals appear only where the trimmed SUBGRUPO is exactly "RECEITAS". Other
    // subgroups get no footer.
    subgrupo.footer.visible = [](const RowContext& c) {
        return expense::trimmed(c, "SUBGRUPO") == QLatin1String("RECEITAS");
    };
    sub.groups.push_back(std::move(subgrupo));

    Band d;
    d.name = QStringLiteral("Q6A:detail");
    d.height = 4.2;
    d.items.push_back(fieldText(8.5, 0.2, 61.1, QStringLiteral("TITULO")));
    d.items.push_back(amount(70.4, 0.2, 26.7, QStringLiteral("VALOR1"), AmountFormat::Unsigned));
    d.items.push_back(amount(97.9, 0.2, 26.7, QStringLiteral("VALOR2"), AmountFormat::Unsigned));
    sub.detail.push_back(std::move(d));
    return sub;
}

} // namespace

ReportDef layoutQuadro6(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q6);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 5.3;
    frameLayout.tableWidth = 273.3;
    frameLayout.title = titles.title;
    frameLayout.footerText = QStringLiteral(
        "Aplicação dos Recursos Próprios em Ensino  -  (Layout de acordo com Quadro 6 - AUDESP)");
    frameLayout.signatureTop = 41.8;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &c;
    def.columns = columnTable(QStringLiteral("Q6C"));
    def.pageFooter.height = 10.1;
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    SubReport partB = expense::labelledFigures(b, QStringLiteral("Q6B"));
    // `labelledFigures` pushes exactly one group, so `front()` is its GRUPO group. Its footer
    // grows from 1.3 to 5.0 to fit the label at top 0.6.
    Group& bGroup = partB.groups.front();
    bGroup.footer.height = 5.0;
    bGroup.footer.items.push_back(label(7.9, 0.6, 100, QStringLiteral("TOTAL (25%)"), roman(9, true)));
    SubReport headings = expense::headingBlock(QStringLiteral("DESPESAS PRÓPRIAS EM EDUCAÇÃO"));
    headings.below = 0;
    headings.top = 1.0;
    Group quadro = groupOn(QStringLiteral("QUADRO"));
    quadro.header.subReports = {partA(a), std::move(partB), std::move(headings)};
    def.groups.push_back(std::move(quadro));

    expense::Columns columns;
    columns.dotacaoShown = dotacaoShown;
    // The copy is taken after `dotacaoShown` is set, so both the detail columns and the bold sums
    // hide the budget for the same groups.
    expense::Columns sums = columns;
    sums.bold = true;

    Group grupo = groupOn(QStringLiteral("GRUPO"), 10.0);
    grupo.keepTogether = true;
    // The RETIDO group prints no heading and no TOTAL line, though its rows are still grouped.
    grupo.header.visible = [](const RowContext& r) { return !groupIs(r, "RETIDO"); };
    grupo.header.items.push_back(
        fieldText(left, 0.5, width, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    grupo.header.items.push_back(hline(left, 5.0, width, 1.5));
    grupo.header.items.push_back(label(5.6, 5.6, 87.0, QStringLiteral("TOTAL"), kBold));
    // The sums sit at top 5.6, level with the TOTAL label, under the group name and its rule.
    expense::addSumColumns(grupo.header, 5.6, sums);
    def.groups.push_back(std::move(grupo));

    Group subgrupo = groupOn(QStringLiteral("SUBGRUPO"), 4.5);
    // A subgroup's heading line with sums is skipped for the two net and total expense groups and
    // for rows with an empty SUBGRUPO.
    subgrupo.header.visible = [](const RowContext& r) {
        return !groupIs(r, "DESPESAS LÍQUIDAS") && !groupIs(r, "DESPESAS TOTAIS") &&
               !expense::trimmed(r, "SUBGRUPO").isEmpty();
    };
    subgrupo.header.items.push_back(fieldText(5.6, 0.2, 87.3, QStringLiteral("SUBGRUPO"), kBold));
    expense::addSumColumns(subgrupo.header, 0.2, sums);
    def.groups.push_back(std::move(subgrupo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 4.5;
    def.detail.visible = [](const RowContext& r) {
        return expense::trimmed(r, "SUBGRUPO") != QStringLiteral("FUNDEB RETIDO E NÃO APLICADO NO RETORNO");
    };
    expense::addDetailColumns(def.detail, 0.2, columns);
    // Each detail row ends with a thin rule at 4.2, inside its 4.5 height.
    def.detail.items.push_back(hline(left, 4.2, width, 0.25));

    def.summary.name = QStringLiteral("summary");
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
