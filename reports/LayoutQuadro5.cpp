/*
 * Builds the report definition for table Q5, which is laid out in three parts. Part A holds the
 * revenue rows from `a`, grouped by GRUPO and totalled per group. `labelledFigures` holds the
 * figures from `b` at left 151.9. A heading block sits under both. All three sit in the header of
 * a QUADRO group. The main rows `c` follow, grouped by GRUPO and then SUBGRUPO, with the detail
 * columns from `expense::addDetailColumns`. Signatures go into the summary. `labelledFigures` is
 * shared: Q6 builds its own part B with it and then adds a footer to its group.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"
#include "reports/PageBreaking.h"

namespace tesmira::report {

namespace {

// A group whose trimmed GRUPO equals this text exactly loses its revenue column captions and its
// totals. Any other group, including one with an empty GRUPO, keeps them.
const QString kMinimums = QStringLiteral("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS");

// The minimums group carries no revenue: neither column headings nor a revenue total.
bool revenueGroup(const RowContext& c) {
    // The comparison is exact after trimming, so a difference in case or accents counts as a
    // different group.
    return expense::trimmed(c, "GRUPO") != kMinimums;
}

// Each GRUPO header always shows the group name and a heavy rule. The column captions and the rule
// under them appear only for revenue groups, as does the footer that sums VALOR1 and VALOR2 over
// the group's rows.
SubReport partA(const RowSet& a) {
    SubReport sub;
    sub.name = QStringLiteral("Q5A");
    sub.rows = &a;
    sub.columns = columnTable(sub.name);
    Group g = groupOn(QStringLiteral("GRUPO"), 12.0);
    auto& h = g.header.items;
    // Widths are written as right edge minus left edge: 125.4 - 8.7 = 116.7, so the item ends at x
    // 125.4.
    h.push_back(fieldText(8.7, 0.3, 125.4 - 8.7, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    h.push_back(hline(8.7, 4.6, 125.4 - 8.7, 1.5));
    Item atual = label(70.4, 5.2, 97.1 - 70.4, QStringLiteral("Previsão Atualizada"), roman(), Align::Right);
    Item arrecadacao = label(97.9, 5.2, 124.7 - 97.9, QStringLiteral("Arrecadação"), roman(), Align::Right);
    Item periodo = label(97.9, 8.3, 124.7 - 97.9, QStringLiteral("até o Período"), roman(), Align::Right);
    Item line = hline(8.7, 11.7, 124.7 - 8.7);
    // The predicate must be set before `push_back`, because the header stores a copy of each item.
    // Setting it afterwards would leave the stored items visible for every group.
    for (Item* i : {&atual, &arrecadacao, &periodo, &line}) {
        i->visible = revenueGroup;
        h.push_back(*i);
    }
    g.footer.height = 5.0;
    g.footer.visible = revenueGroup;
    auto& f = g.footer.items;
    f.push_back(hline(70.4, 0.4, 124.6 - 70.4));
    f.push_back(label(8.5, 0.9, 61.1, QStringLiteral("Total da Receita"), roman(8, true)));
    // The sums use the same left and width as the detail amounts, 70.4/26.7 and 97.9/26.7, so each
    // total sits under its column.
    f.push_back(sumOf(70.4, 0.9, 26.7, QStringLiteral("VALOR1"), AmountFormat::Signed, roman(8, true)));
    f.push_back(sumOf(97.9, 0.9, 26.7, QStringLiteral("VALOR2"), AmountFormat::Signed, roman(8, true)));
    sub.groups.push_back(std::move(g));
    Band d;
    d.name = QStringLiteral("Q5A:detail");
    d.height = 4.2;
    d.items.push_back(fieldText(8.5, 0.2, 61.1, QStringLiteral("TITULO")));
    d.items.push_back(amount(70.4, 0.2, 26.7, QStringLiteral("VALOR1"), AmountFormat::Signed));
    d.items.push_back(amount(97.9, 0.2, 26.7, QStringLiteral("VALOR2"), AmountFormat::Signed));
    sub.detail.push_back(std::move(d));
    return sub;
}

} // namespace

// Builds a sub-report from `b`, placed right of part A. Each row prints COLUNA1 and COLUNA2 as
// bold right-aligned captions, with VALOR1 and VALOR2 on the line under them inside the 8.5 band.
// The 1.3 group footer only adds a gap between groups.
SubReport expense::labelledFigures(const RowSet& b, const QString& name) {
    SubReport sub;
    sub.name = name;
    sub.rows = &b;
    sub.columns = columnTable(name);
    sub.left = 151.9;
    Group g = groupOn(QStringLiteral("GRUPO"), 6.0);
    g.header.items.push_back(
        fieldText(8.7, 0.3, 109.2 - 8.7, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    g.header.items.push_back(hline(8.7, 4.6, 109.2 - 8.7, 1.5));
    g.footer.height = 1.3;
    sub.groups.push_back(std::move(g));
    Band d;
    d.name = name + QStringLiteral(":detail");
    d.height = 8.5;
    d.items.push_back(fieldText(7.9, 0.3, 47.4, QStringLiteral("COLUNA1"), roman(8, true), Align::Right));
    d.items.push_back(fieldText(61.1, 0.3, 47.4, QStringLiteral("COLUNA2"), roman(8, true), Align::Right));
    // Caption and value both end at x 55.3 (7.9 + 47.4 and 8.2 + 47.1), so the value lines up with
    // the caption's right-aligned edge.
    Item v1 = amount(8.2, 4.2, 47.1, QStringLiteral("VALOR1"), AmountFormat::Signed);
    Item v2 = amount(61.1, 4.2, 47.4, QStringLiteral("VALOR2"), AmountFormat::Signed);
    d.items.push_back(std::move(v1));
    d.items.push_back(std::move(v2));
    sub.detail.push_back(std::move(d));
    return sub;
}

// `a` and `b` feed the two revenue parts, and `c` gives the rows of the main table.
ReportDef layoutQuadro5(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q5);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 5.3;
    frameLayout.tableWidth = 273.3;
    frameLayout.title = titles.title;
    frameLayout.footerText =
        QStringLiteral("Aplicação com Recursos do FUNDEB  -  (Layout de acordo com Quadro 5 - AUDESP)");
    frameLayout.signatureTop = 36.8;

    ReportDef def = frameReport(frameLayout, frame);
    // Only the address of `c` is kept, and the same holds for `a` and `b` in the sub-reports, so
    // the caller's row sets must outlive the returned definition.
    def.rows = &c;
    def.columns = columnTable(QStringLiteral("Q5C"));
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    SubReport headings = expense::headingBlock(QStringLiteral("DESPESAS COM RECURSOS DO FUNDEB"));
    // Under both revenue parts, whichever is taller.
    headings.below = kBelowAll;
    headings.top = 1.0;
    Group quadro = groupOn(QStringLiteral("QUADRO"));
    // The first two sub-reports take their own places, part A at its default left and
    // `labelledFigures` at 151.9. The heading block is placed below both through `kBelowAll`.
    quadro.header.subReports = {partA(a), expense::labelledFigures(b, QStringLiteral("Q5B")),
                                std::move(headings)};
    def.groups.push_back(std::move(quadro));

    Group grupo = groupOn(QStringLiteral("GRUPO"), 6.0);
    grupo.keepTogether = true;
    grupo.header.items.push_back(
        fieldText(left, 0.5, width, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    grupo.header.items.push_back(hline(left, 5.0, width, 1.5));
    def.groups.push_back(std::move(grupo));

    Group subgrupo = groupOn(QStringLiteral("SUBGRUPO"), 5.0);
    // Rows without a subgroup get no empty heading line. Q5.1 prints that header even for an empty
    // SUBGRUPO.
    subgrupo.header.visible = [](const RowContext& r) { return !expense::trimmed(r, "SUBGRUPO").isEmpty(); };
    subgrupo.header.items.push_back(
        fieldText(5.6, 0.3, 92.9 - 5.6, QStringLiteral("SUBGRUPO"), roman(9, true), Align::Center));
    subgrupo.header.items.push_back(hline(left, 4.5, width));
    def.groups.push_back(std::move(subgrupo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 4.2;
    expense::Columns columns;
    columns.titulo = Align::Center;
    columns.amounts = Align::Center;
    expense::addDetailColumns(def.detail, 0.2, columns);

    def.summary.name = QStringLiteral("summary");
    // The signatures start at the 36.8 set on `frameLayout` above.
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
