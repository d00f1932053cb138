/*
 * Checks the page layout of Tables 5, 5.1, 6, 8 and 9 on the page model rather than on printed
 * output. Each test builds row sets with tableRows or by appending rows, passes them with a sample
 * frame to a layoutQuadroN builder, runs layoutReport, and then looks up bands by name and
 * primitives by text. Positions are compared in millimetres as kMargin plus a width. Most tests
 * stop at the first page; the Table 5.1 signature test reads the last one, and the Table 9
 * signature test scans every page of layouts with 1 to 30 groups.
 */
#include "reports/ReportLayout.h"
#include "reports/TableReports.h"
#include "support/ReportPages.h"
#include "tables/Layouts.h"

#include <gtest/gtest.h>

// Layout rules of the tables that combine several row sets, and of the portrait Table 8,
// checked on the page model.
namespace tesmira::report {
namespace {

using testing::allBandNames;
using testing::allTexts;
using testing::amountText;
using testing::Fields;
using testing::tableRows;

// Offset added to each horizontal position checked below, e.g. the Table 8 page description must
// end at 6.35 + 189.1 = 195.45 mm.
constexpr double kMargin = 6.35;

// Returned by value, so a test can set its own signatures without touching the others.
FrameData frame() {
    return testing::sampleFrame(QStringLiteral("R$ 1"));
}

// The only filled signature region the tests use; its name "ANA" is the text searched for to find
// where the signature block landed.
const SignatureRegion kMayor{true, QStringLiteral("ANA"), QStringLiteral("Prefeita"), QStringLiteral("111")};

// Returns the first band of that name in page order, or nullptr; callers assert on the result
// before dereferencing it.
const PlacedBand* firstBand(const Page& p, const QString& name) {
    for (const PlacedBand& b : p.bands)
        if (b.name == name) return &b;
    return nullptr;
}

// The primitive of a band whose text is `text`, or none.
const Primitive* findText(const Page& p, const PlacedBand& b, const QString& text) {
    // A band owns the half-open range [firstItem, endItem) of the page's item list, and the first
    // item with that exact text wins.
    for (size_t i = b.firstItem; i < b.endItem; ++i)
        if (p.items[i].text == text) return &p.items[i];
    return nullptr;
}

// An expense row of Tables 5, 5.1 and 6 with every amount set.
Fields expenseRow(const char* grupo, const char* subgrupo, const char* titulo, double dotacao = 100) {
    // With the fixed amounts, two rows of one group sum to EMPENHADO 50 + 50 = 100, and their
    // DOTACAO sums to 123.45 + 1000 = 1123.45 when the Table 6 test passes those budgets.
    return {{QStringLiteral("QUADRO"), qint32(1)},
            {QStringLiteral("GRUPO"), QString::fromUtf8(grupo)},
            {QStringLiteral("SUBGRUPO"), QString::fromUtf8(subgrupo)},
            {QStringLiteral("TITULO"), QString::fromUtf8(titulo)},
            {QStringLiteral("DOTACAO"), dotacao},
            {QStringLiteral("DOTACAO_PER"), 10.0},
            {QStringLiteral("EMPENHADO"), 50.0},
            {QStringLiteral("EMPENHADO_PER"), 5.0},
            {QStringLiteral("LIQUIDADO"), 40.0},
            {QStringLiteral("LIQUIDADO_PER"), 4.0},
            {QStringLiteral("PAGO"), 30.0},
            {QStringLiteral("PAGO_PER"), 3.0}};
}

// --- Table 8 ---------------------------------------------------------------------------------

TEST(Table8LayoutTest, PortraitRowsWithStoredValuesAndSignaturesCloseUnder) {
    FrameData f = frame();
    // Only the first of the three signature regions is filled.
    f.signatures = {kMayor, {}, {}};
    // VALOR is given as already formatted text, so any reformatting by the layout would show up in
    // the detail texts.
    const RowSet q8 =
        tableRows(Layout::Q8, {{{QStringLiteral("TITULO"), QStringLiteral("Receita do trimestre")},
                                {QStringLiteral("VALOR"), QStringLiteral("1.234,56")}},
                               {{QStringLiteral("TITULO"), QStringLiteral("Percentual")},
                                {QStringLiteral("VALOR"), QStringLiteral("25,00 %")}}});
    // A single row set plus the frame is enough to build the whole Table 8 report.
    const LaidOutReport r = layoutReport(layoutQuadro8(q8, f));
    // 210 by 297 mm is A4 upright.
    EXPECT_EQ(r.page.width, 210) << "portrait";
    EXPECT_EQ(r.page.height, 297);
    ASSERT_EQ(r.pages.size(), 1u);
    const Page& p = r.pages[0];
    EXPECT_EQ(p.textsOf(QStringLiteral("detail")),
              (QStringList{QStringLiteral("Receita do trimestre | 1.234,56"),
                           QStringLiteral("Percentual | 25,00 %")}))
        << "VALOR prints exactly as the engine stored it";
    // textsOf gives one string per band of that name, with its item texts joined by " | ", so
    // splitting the footer yields one entry per primitive.
    const QStringList footer = p.textsOf(QStringLiteral("pageFooter")).front().split(QStringLiteral(" | "));
    // The trailing blank is part of the expected text.
    EXPECT_TRUE(footer.contains(QStringLiteral("Cálculo Estimado do Repasse Decendial no Trimestre ")));
    EXPECT_TRUE(footer.contains(
        QStringLiteral("-  (Layout de acordo com Quadro 8 - AUDESP) - Planilha - Versão 2020)")))
        << "the layout's name and the suffix on a line of their own";

    const PlacedBand* footerBand = firstBand(p, QStringLiteral("pageFooter"));
    ASSERT_NE(footerBand, nullptr);
    // The page description text for page 1 of 1 is found inside the footer band.
    const Primitive* description = findText(p, *footerBand, pageDescription(1, 1));
    ASSERT_NE(description, nullptr);
    EXPECT_NEAR(description->box.right(), kMargin + 189.1, 1e-9);

    // The loop keeps overwriting the pointer, so it ends on the last detail band, the one the
    // summary must follow.
    const PlacedBand* lastDetail = nullptr;
    for (const PlacedBand& b : p.bands)
        if (b.name == QLatin1String("detail")) lastDetail = &b;
    const PlacedBand* summary = firstBand(p, QStringLiteral("summary"));
    ASSERT_TRUE(lastDetail && summary);
    EXPECT_DOUBLE_EQ(lastDetail->height, 9.8);
    // No gap is allowed between the last row and the summary.
    EXPECT_DOUBLE_EQ(summary->top, lastDetail->top + lastDetail->height);
    const Primitive* name = findText(p, *summary, QStringLiteral("ANA"));
    ASSERT_NE(name, nullptr);
    // With a 9.8 mm row, the name is expected 12.7 + 7.1 = 19.8 mm under the summary's top.
    EXPECT_NEAR(name->box.top(), summary->top + 12.7 + 7.1, 1e-9) << "12.7 mm under the last row";
    // The block lies under the table, from its left edge.
    EXPECT_NEAR(name->box.left(), kMargin + 18.8 + 1.5, 1e-9);
    // A weaker bound on the same edge: 25.15 mm at least, while the exact value expected above is
    // 26.65 mm.
    EXPECT_GE(name->box.left(), kMargin + 18.8);
}

// --- Table 5.1 -------------------------------------------------------------------------------

struct Q51Sets {
    // Part A, the expense rows and part C of Table 5.1, in the order layoutQuadro51 takes them.
    RowSet a, b, c;
};

// Part C starts empty with the layout's fields and gets partCRows rows "Saldo final i" valued -20
// × i, e.g. two rows give -20 and -40.
Q51Sets q51(int partCRows) {
    Q51Sets s{tableRows(Layout::Q51A, {{{QStringLiteral("TITULO"), QStringLiteral("Saldo anterior")},
                                        {QStringLiteral("VALOR"), 1500.5}}}),
              tableRows(Layout::Expense, {expenseRow("DESPESAS", "", "Ensino fundamental"),
                                          expenseRow("DESPESAS", "", "Ensino infantil"),
                                          expenseRow("DEDUÇÕES", "OUTRAS", "Restos a pagar")}),
              RowSet(layoutFields(Layout::Q51C))};
    for (int i = 0; i < partCRows; ++i) {
        const int r = s.c.append();
        s.c.set(r, QStringLiteral("TITULO"), QStringLiteral("Saldo final %1").arg(i + 1));
        s.c.set(r, QStringLiteral("VALOR"), -20.0 * (i + 1));
    }
    return s;
}

// The three expense rows form two GRUPO groups: DESPESAS with two rows and an empty SUBGRUPO, then
// DEDUÇÕES with one row.
TEST(Table51LayoutTest, PartAHeadsTheExpensesAndPartCClosesTheReport) {
    const Q51Sets s = q51(2);
    const LaidOutReport r = layoutReport(layoutQuadro51(s.a, s.b, s.c, frame()));
    ASSERT_EQ(r.pages.size(), 1u);
    const Page& p = r.pages[0];
    // Each group opens and closes its SUBGRUPO inside its GRUPO, all inside the QUADRO header and
    // footer, and the summary comes last before the page footer.
    EXPECT_EQ(p.bandNames(), (QStringList{"pageHeader", "header:QUADRO", "header:GRUPO", "header:SUBGRUPO",
                                          "detail", "detail", "footer:SUBGRUPO", "footer:GRUPO",
                                          "header:GRUPO", "header:SUBGRUPO", "detail", "footer:SUBGRUPO",
                                          "footer:GRUPO", "footer:QUADRO", "summary", "pageFooter"}))
        << "a SUBGRUPO heading prints even when SUBGRUPO is empty";

    const PlacedBand* quadro = firstBand(p, QStringLiteral("header:QUADRO"));
    ASSERT_NE(quadro, nullptr);
    // Part A prints inside the QUADRO header, ahead of the expense block's title.
    const Primitive* revenue = findText(p, *quadro, QStringLiteral("Saldo anterior"));
    const Primitive* blockTitle = findText(p, *quadro, QStringLiteral("DESPESAS COM RECURSOS DO FUNDEF"));
    ASSERT_TRUE(revenue && blockTitle);
    EXPECT_TRUE(revenue->font.bold);
    // 1500.5 must appear in the header as formatted by amountText.
    EXPECT_TRUE(findText(p, *quadro, amountText(1500.5)));
    EXPECT_GT(blockTitle->box.top(), revenue->box.bottom()) << "the heading block follows part A";
    // The header's height must reach at least the bottom of the block title, measured from the
    // header's top.
    EXPECT_GE(quadro->height, blockTitle->box.bottom() - quadro->top) << "the header grows to fit";

    const PlacedBand* summary = firstBand(p, QStringLiteral("summary"));
    ASSERT_NE(summary, nullptr);
    const QStringList summaryTexts = p.texts(*summary);
    for (const QString& want :
         {QStringLiteral("Saldo final 1"), amountText(-20), QStringLiteral("Saldo final 2"), amountText(-40)})
        EXPECT_TRUE(summaryTexts.contains(want)) << want.toStdString() << ": part C prints in the summary";
    // Part C appears only in the summary, never in the header.
    EXPECT_FALSE(p.texts(*quadro).contains(QStringLiteral("Saldo final 1")));
}

struct PartCCase {
    const char* name;
    int rows;
    // Worked out by the instantiation as a sum of fixed offsets.
    double nameTop; // mm under the summary's top
    const char* why;
};

class Table51SignatureTest : public ::testing::TestWithParam<PartCCase> {};

// Runs on the last page, since a long part C could push the summary onto a later page.
TEST_P(Table51SignatureTest, SignaturesStayClearOfPartC) {
    const PartCCase& c = GetParam();
    FrameData f = frame();
    f.signatures = {kMayor, {}, {}};
    const Q51Sets s = q51(c.rows);
    const LaidOutReport r = layoutReport(layoutQuadro51(s.a, s.b, s.c, f));
    const Page& p = r.pages.back();
    const PlacedBand* summary = firstBand(p, QStringLiteral("summary"));
    ASSERT_NE(summary, nullptr);
    const Primitive* name = findText(p, *summary, QStringLiteral("ANA"));
    ASSERT_NE(name, nullptr);
    // Exact position within 1e-9 mm.
    EXPECT_NEAR(name->box.top() - summary->top, c.nameTop, 1e-9) << c.why;
    const Primitive* last = findText(p, *summary, QStringLiteral("Saldo final %1").arg(c.rows));
    ASSERT_NE(last, nullptr);
    // The last part-C row must end more than 4.7 mm above the name.
    EXPECT_LT(last->box.bottom(), name->box.top() - 4.7) << "the signature line lies under part C";
}

// Short case: 40.2 + 7.1 = 47.3 mm. Long case: 2.0 + 4.2 × 12 + 2.0 + 7.1 = 61.5 mm, i.e. 4.2 mm
// per part-C row between two 2.0 mm gaps. With two rows that formula would give only 19.5 mm, so
// the fixed place is expected there.
INSTANTIATE_TEST_SUITE_P(Cases, Table51SignatureTest,
                         ::testing::Values(PartCCase{"ShortPartC", 2, 40.2 + 7.1,
                                                     "at their place, 40.2 down"},
                                           PartCCase{"LongPartC", 12, 2.0 + 4.2 * 12 + 2.0 + 7.1,
                                                     "pushed down just under the last part-C row"}),
                         [](const ::testing::TestParamInfo<PartCCase>& info) { return info.param.name; });

// --- Table 5 ---------------------------------------------------------------------------------

RowSet q5a() {
    // The revenue group sums VALOR1 to 1000 - 10 = 990; adding the 600 of the minimums group would
    // give 1590, which the test rules out.
    auto row = [](const char* grupo, const char* titulo, double v1, double v2) {
        return Fields{{QStringLiteral("GRUPO"), QString::fromUtf8(grupo)},
                      {QStringLiteral("TITULO"), QString::fromUtf8(titulo)},
                      {QStringLiteral("VALOR1"), v1},
                      {QStringLiteral("VALOR2"), v2}};
    };
    return tableRows(Layout::Q5A, {row("RECEITAS DO FUNDEB", "Transferências", 1000, 250),
                                   row("RECEITAS DO FUNDEB", "Rendimentos", -10, 5),
                                   row("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS", "60% magistério", 600, 150)});
}

// One part-B row, whose COLUNA2 text "Aplicado" locates part B on the page.
RowSet q5b() {
    return tableRows(Layout::Q5B, {{{QStringLiteral("GRUPO"), QStringLiteral("APLICAÇÃO")},
                                    {QStringLiteral("COLUNA2"), QStringLiteral("Aplicado")},
                                    {QStringLiteral("VALOR2"), 77.0}}});
}

TEST(Table5LayoutTest, RevenueGroupsShowHeadingsAndTotalsButTheMinimumsDoNot) {
    const RowSet a = q5a();
    const RowSet b = q5b();
    const RowSet c = tableRows(Layout::Expense, {expenseRow("DESPESAS", "", "Magistério")});
    const LaidOutReport r = layoutReport(layoutQuadro5(a, b, c, frame()));
    const Page& p = r.pages.at(0);
    const PlacedBand* quadro = firstBand(p, QStringLiteral("header:QUADRO"));
    ASSERT_NE(quadro, nullptr);
    const QStringList texts = p.texts(*quadro);
    // Counting occurrences, not just presence, catches a heading repeated for the minimums group.
    EXPECT_EQ(texts.count(QStringLiteral("Previsão Atualizada")), 1) << "only the revenue group has headings";
    EXPECT_EQ(texts.count(QStringLiteral("Total da Receita")), 1) << "only the revenue group has a total";
    EXPECT_TRUE(texts.contains(amountText(990))) << "group sum of VALOR1 keeps its sign";
    EXPECT_TRUE(texts.contains(amountText(-10))) << "part A keeps the sign";
    EXPECT_FALSE(texts.contains(amountText(1590))) << "the minimums are not added into the revenue total";
    EXPECT_TRUE(texts.contains(QStringLiteral("60% magistério")));

    const Primitive* partB = findText(p, *quadro, QStringLiteral("Aplicado"));
    const Primitive* partATitle = findText(p, *quadro, QStringLiteral("Transferências"));
    const Primitive* blockTitle = findText(p, *quadro, QStringLiteral("DESPESAS COM RECURSOS DO FUNDEB"));
    ASSERT_TRUE(partB && partATitle && blockTitle);
    // Part B must start right of 6.35 + 151.9 = 158.25 mm and part A's titles left of 6.35 + 139.7
    // = 146.05 mm.
    EXPECT_GT(partB->box.left(), kMargin + 151.9) << "part B sits to the right";
    EXPECT_LT(partATitle->box.left(), kMargin + 139.7) << "part A sits to the left";
    EXPECT_EQ(partB->align, Align::Right);
}

struct SubgroupCase {
    const char* name;
    const char* subgrupo;
    int table5Headers;
    const char* why;
};

class ExpenseSubgroupTest : public ::testing::TestWithParam<SubgroupCase> {};

TEST_P(ExpenseSubgroupTest, Table5HidesBlankSubgroupsTable51ShowsThem) {
    const SubgroupCase& c = GetParam();
    const RowSet a = q5a();
    const RowSet b = q5b();
    // Empty parts A and C for Table 5.1, since only the expense rows' headings are counted.
    const RowSet q51a(layoutFields(Layout::Q51A));
    const RowSet q51c(layoutFields(Layout::Q51C));
    const RowSet expenses = tableRows(Layout::Expense, {expenseRow("DESPESAS", c.subgrupo, "Magistério")});
    // allBandNames collects band names across every page of the report.
    const QStringList five = allBandNames(layoutReport(layoutQuadro5(a, b, expenses, frame())));
    EXPECT_EQ(five.count(QStringLiteral("header:SUBGRUPO")), c.table5Headers) << c.why;
    const QStringList fiveOne = allBandNames(layoutReport(layoutQuadro51(q51a, expenses, q51c, frame())));
    EXPECT_EQ(fiveOne.count(QStringLiteral("header:SUBGRUPO")), 1) << "Table 5.1 always prints it";
}

// "   " yields no Table 5 heading while " PESSOAL " yields one, so Table 5 tests SUBGRUPO for
// emptiness after trimming.
INSTANTIATE_TEST_SUITE_P(Cases, ExpenseSubgroupTest,
                         ::testing::Values(SubgroupCase{"Empty", "", 0, "nothing to head"},
                                           SubgroupCase{"Blanks", "   ", 0, "blanks trim to nothing"},
                                           SubgroupCase{"Named", " PESSOAL ", 1, "a real subgroup"}),
                         [](const ::testing::TestParamInfo<SubgroupCase>& info) { return info.param.name; });

// --- Table 6 ---------------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    const char* grupo;
    bool groupHeader;
    bool dotacao;
    bool subgroupHeader;
    const char* why;
};

class Table6GroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Table6GroupTest, GroupRulesDecideHeadingsAndBudget) {
    const GroupCase& c = GetParam();
    // Parts A and B are empty, so only the expense rows drive the bands checked here.
    const RowSet a(layoutFields(Layout::Q5A));
    const RowSet b(layoutFields(Layout::Q5B));
    // One group and one subgroup with two rows: group sums are DOTACAO 1123.45 and EMPENHADO 100.
    const RowSet expenses = tableRows(Layout::Expense, {expenseRow(c.grupo, "PESSOAL", "Folha", 123.45),
                                                        expenseRow(c.grupo, "PESSOAL", "Encargos", 1000)});
    const LaidOutReport r = layoutReport(layoutQuadro6(a, b, expenses, frame()));
    const QStringList names = allBandNames(r);
    EXPECT_EQ(names.contains(QStringLiteral("header:GRUPO")), c.groupHeader) << c.why;
    EXPECT_EQ(names.contains(QStringLiteral("header:SUBGRUPO")), c.subgroupHeader) << c.why;
    const QStringList details = allTexts(r, QStringLiteral("detail"));
    ASSERT_EQ(details.size(), 2);
    // The first row's own budget, 123.45, and its DOTACAO_PER of 10 print only for groups that
    // keep the budget.
    EXPECT_EQ(details[0].contains(amountText(123.45)), c.dotacao) << c.why;
    EXPECT_EQ(details[0].contains(amountText(10, AmountFormat::Percent)), c.dotacao) << c.why;
    const QString sums = amountText(1123.45);
    // Both group and subgroup headings carry the 1123.45 budget sum exactly when the rows show a
    // budget.
    for (const QString& band : {QStringLiteral("header:GRUPO"), QStringLiteral("header:SUBGRUPO")})
        for (const QString& text : allTexts(r, band))
            EXPECT_EQ(text.contains(sums), c.dotacao) << band.toStdString() << ": " << c.why;
    if (c.groupHeader) {
        // The heading shows the group's EMPENHADO total, 50 + 50, before its rows are placed.
        EXPECT_TRUE(allTexts(r, QStringLiteral("header:GRUPO")).front().contains(amountText(100)))
            << "look-ahead sum of EMPENHADO";
    }
    // Footer bands may be placed, but all their texts joined together must be empty.
    EXPECT_TRUE(allTexts(r, QStringLiteral("footer:GRUPO")).join(QString()).isEmpty())
        << "footer never shows";
}

// " RETIDO " with its blanks still matches the retained rule, and "DESPESAS LÍQUIDAS" loses both
// the budget and the subgroup heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, Table6GroupTest,
    ::testing::Values(
        GroupCase{"Expenses", "DESPESAS", true, true, true, "an ordinary group shows everything"},
        GroupCase{"Retained", " RETIDO ", false, true, true, "RETIDO (trimmed) prints rows without heading"},
        GroupCase{"Deductions", "DEDUÇÕES", true, false, true, "deductions have no budget"},
        GroupCase{"NetExpenses", "DESPESAS LÍQUIDAS", true, false, false, "no budget, no subgroup heading"},
        GroupCase{"TotalExpenses", "DESPESAS TOTAIS", true, true, false, "no subgroup heading only"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST(Table6LayoutTest, RetainedFundebRowsAndEmptySubgroupsDoNotPrint) {
    const RowSet a(layoutFields(Layout::Q5A));
    const RowSet b(layoutFields(Layout::Q5B));
    // Rows with a blank subgroup, the retained subgroup spelled with a trailing blank, and an
    // ordinary subgroup.
    const RowSet expenses = tableRows(
        Layout::Expense, {expenseRow("DESPESAS", "  ", "Sem subgrupo"),
                          expenseRow("DESPESAS", "FUNDEB RETIDO E NÃO APLICADO NO RETORNO ", "Retido"),
                          expenseRow("DESPESAS", "PESSOAL", "Folha")});
    const LaidOutReport r = layoutReport(layoutQuadro6(a, b, expenses, frame()));
    QStringList titles;
    for (const QString& d : allTexts(r, QStringLiteral("detail")))
        titles << d.section(QStringLiteral(" | "), 0, 0);
    // The "Retido" row is left out of the details.
    EXPECT_EQ(titles, (QStringList{"Sem subgrupo", "Folha"}));
    QStringList subgroups;
    for (const QString& h : allTexts(r, QStringLiteral("header:SUBGRUPO")))
        subgroups << h.section(QStringLiteral(" | "), 0, 0);
    // The retained subgroup's heading text keeps the trailing blank as stored.
    EXPECT_EQ(subgroups, (QStringList{"FUNDEB RETIDO E NÃO APLICADO NO RETORNO ", "PESSOAL"}))
        << "a blank subgroup has no heading; the retained subgroup keeps its heading";
}

TEST(Table6LayoutTest, PartASubtotalFollowsOnlyTheRevenueSubgroupAndDropsSigns) {
    auto row = [](const char* grupo, const char* subgrupo, double v1) {
        return Fields{{QStringLiteral("GRUPO"), QString::fromUtf8(grupo)},
                      {QStringLiteral("SUBGRUPO"), QString::fromUtf8(subgrupo)},
                      {QStringLiteral("TITULO"), QStringLiteral("linha")},
                      {QStringLiteral("VALOR1"), v1},
                      {QStringLiteral("VALOR2"), 1.0}};
    };
    // RECEITAS gives a subtotal of 300 + 200 = 500; net revenue is 500 - 70 = 430, and the
    // deduction prints as 70.
    const RowSet a =
        tableRows(Layout::Q5A, {row("IMPOSTOS", "RECEITAS", 300), row("IMPOSTOS", "RECEITAS", 200),
                                row("IMPOSTOS", "DEDUÇÕES", -70)});
    const RowSet b = q5b();
    const RowSet c = tableRows(Layout::Expense, {expenseRow("DESPESAS", "", "Folha")});
    const LaidOutReport r = layoutReport(layoutQuadro6(a, b, c, frame()));
    // The first QUADRO header's texts, split into one entry per primitive.
    const QStringList texts =
        allTexts(r, QStringLiteral("header:QUADRO")).front().split(QStringLiteral(" | "));
    EXPECT_EQ(texts.count(QStringLiteral("Subtotal")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Receitas Líquidas")), 1);
    EXPECT_TRUE(texts.contains(amountText(500))) << "subtotal of RECEITAS";
    EXPECT_TRUE(texts.contains(amountText(430))) << "net revenue";
    EXPECT_TRUE(texts.contains(amountText(70))) << "the deduction prints without sign";
    EXPECT_FALSE(texts.contains(amountText(-70)));
    EXPECT_TRUE(texts.contains(QStringLiteral("TOTAL (25%)")));
}

// --- Table 9 ---------------------------------------------------------------------------------

struct ColumnCase {
    const char* name;
    int rows;
    int left;
    int right;
    const char* why;
};

class Table9ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Table9ColumnTest, PartASplitsAtSeq21) {
    const ColumnCase& c = GetParam();
    // Part A rows SEQ 1 to 10 are RECEITAS and the rest APLICAÇÕES; VALOR is text such as "7,00".
    RowSet q9a(layoutFields(Layout::Q9A));
    for (int seq = 1; seq <= c.rows; ++seq) {
        const int r = q9a.append();
        q9a.set(r, QStringLiteral("QUADRO"), qint32(1));
        q9a.set(r, QStringLiteral("SEQ"), qint32(seq));
        q9a.set(r, QStringLiteral("GRUPO"),
                seq <= 10 ? QStringLiteral("RECEITAS") : QStringLiteral("APLICAÇÕES"));
        q9a.set(r, QStringLiteral("TITULO"), QStringLiteral("linha %1").arg(seq));
        q9a.set(r, QStringLiteral("VALOR"), QStringLiteral("%1,00").arg(seq));
    }
    // As the data module splits part A for the two columns.
    RowSet a1 = q9a;
    RowSet a2 = q9a;
    a1.setFilter(QStringLiteral(" (SEQ  <= 21) "));
    a1.setFiltered(true);
    a2.setFilter(QStringLiteral(" (SEQ  > 21) "));
    a2.setFiltered(true);
    const RowSet b = tableRows(Layout::Q9B, {{{QStringLiteral("QUADRO"), qint32(1)},
                                              {QStringLiteral("GRUPO"), QStringLiteral("FUNDEB")},
                                              {QStringLiteral("TITULO"), QStringLiteral("Magistério")},
                                              {QStringLiteral("EMPENHADO"), 10.0},
                                              {QStringLiteral("EMPENHADO_PER"), 60.0}}});
    const LaidOutReport r = layoutReport(layoutQuadro9(q9a, a1, a2, b, frame()));
    const Page& p = r.pages.at(0);
    const PlacedBand* quadro = firstBand(p, QStringLiteral("header:QUADRO"));
    ASSERT_NE(quadro, nullptr);
    QStringList left, right;
    double leftTop = -1, rightTop = -1;
    for (size_t i = quadro->firstItem; i < quadro->endItem; ++i) {
        const Primitive& item = p.items[i];
        // Items starting at or beyond 6.35 + 152.1 = 158.45 mm count as the right column.
        const bool inRight = item.box.left() >= kMargin + 152.1;
        if (item.text.startsWith(QLatin1String("linha"))) (inRight ? right : left) << item.text;
        // Records the top of the first group title met in each column.
        if (item.text == QLatin1String("RECEITAS") || item.text == QStringLiteral("APLICAÇÕES")) {
            double& top = inRight ? rightTop : leftTop;
            if (top < 0) top = item.box.top();
        }
    }
    EXPECT_EQ(left.size(), c.left) << c.why;
    EXPECT_EQ(right.size(), c.right) << c.why;
    if (!left.isEmpty()) {
        EXPECT_EQ(left.front(), QStringLiteral("linha 1"));
    }
    if (!right.isEmpty()) {
        EXPECT_EQ(right.front(), QStringLiteral("linha 22")) << "row 22 opens the right column";
        EXPECT_DOUBLE_EQ(rightTop, leftTop) << "the blank title keeps both columns level";
    }
    EXPECT_TRUE(p.texts(*quadro).contains(QStringLiteral("Receitas e Aplicações Mínimas")));
    // Part B's first detail shows TITULO, the EMPENHADO amount and EMPENHADO_PER as a percentage.
    EXPECT_TRUE(p.textsOf(QStringLiteral("detail"))
                    .front()
                    .startsWith(QStringLiteral("Magistério | ") + amountText(10) + QStringLiteral(" | ") +
                                amountText(60, AmountFormat::Percent)));
}

// The split is inclusive: 21 rows all go left; with 30 rows, 30 - 21 = 9 go right.
INSTANTIATE_TEST_SUITE_P(Cases, Table9ColumnTest,
                         ::testing::Values(ColumnCase{"TwentyOne", 21, 21, 0, "all fit the left column"},
                                           ColumnCase{"Thirty", 30, 21, 9, "SEQ 22 to 30 go right"}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

// The signatures close Table 9 under part B; where they do not fit under the last row they go
// to the next page alone: they are no total, and taking the row with them left a "Total" on a
// page of its own, without its group's heading.
TEST(Table9LayoutTest, TheLastRowStaysWithItsGroupWhenTheSignaturesMove) {
    FrameData f = frame();
    f.signatures = {kMayor, {}, {}};
    RowSet q9a(layoutFields(Layout::Q9A));
    // An empty part A, passed as both column halves.
    const RowSet none = q9a;
    bool signaturesAlone = false;
    // Each group adds a "Magistério" row and a "Total" row, so the layouts grow from 2 to 60
    // details until the signatures no longer fit on the page holding the last row.
    for (int groups = 1; groups <= 30; ++groups) {
        std::vector<Fields> rows;
        for (int g = 1; g <= groups; ++g)
            for (const char* titulo : {"Magistério", "Total"})
                rows.push_back({{QStringLiteral("QUADRO"), qint32(1)},
                                {QStringLiteral("GRUPO"), QStringLiteral("GRUPO %1").arg(g)},
                                {QStringLiteral("TITULO"), QString::fromUtf8(titulo)},
                                {QStringLiteral("EMPENHADO"), 10.0}});
        const RowSet b = tableRows(Layout::Q9B, rows);
        const LaidOutReport r = layoutReport(layoutQuadro9(q9a, none, none, b, f));
        std::vector<std::pair<const Page*, const PlacedBand*>> placed;
        for (const Page& p : r.pages)
            for (const PlacedBand& band : p.bands)
                if (band.name == QLatin1String("detail")) placed.emplace_back(&p, &band);
        ASSERT_EQ(placed.size(), rows.size()) << groups;
        // The last two detail bands, each with the page it landed on.
        const auto [beforePage, before] = placed[placed.size() - 2];
        const auto [lastPage, lastRow] = placed.back();
        const PlacedBand* footer = firstBand(*beforePage, QStringLiteral("pageFooter"));
        ASSERT_NE(footer, nullptr);
        // The row and its group's closing line fit under the row before it.
        const bool fits = before->top + before->height + lastRow->height + 1.5 <= footer->top - 1e-6;
        if (fits) {
            // When there is room, the last row must share its page with the row before it.
            EXPECT_EQ(lastPage, beforePage)
                << groups << " groups: the total left its group for the signatures' page";
        }
        // True once any layout ends on a page without a detail band, i.e. with the signatures on a
        // page of their own.
        signaturesAlone = signaturesAlone || !firstBand(r.pages.back(), QStringLiteral("detail"));
    }
    EXPECT_TRUE(signaturesAlone) << "no case where the signatures had to move";
}

// --- Registration ----------------------------------------------------------------------------

TEST(TableReportsTest, EveryPrintedTableHasALayout) {
    // Each table that allTables lists, except Q7, must report a layout.
    for (const TableId t : allTables())
        EXPECT_EQ(hasLayout(t), t != TableId::Q7)
            << tableName(t).toStdString() << ": only Table 7 has no report";
}

} // namespace
} // namespace tesmira::report
