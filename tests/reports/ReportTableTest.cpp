#include "reports/ReportTable.h"
#include "reports/ColumnTitles.h"
#include "support/ReportPages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace tesmira::report {
namespace {

using testing::Fields;
using testing::tableRows;

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

RowSet rowsOf(const std::vector<std::tuple<const char*, const char*, double>>& rows) {
    RowSet set({{QStringLiteral("G"), FieldType::Text, 10},
                {QStringLiteral("T"), FieldType::Text, 20},
                {QStringLiteral("V"), FieldType::Float, 0}});
    for (const auto& [g, t, v] : rows) {
        const int r = set.append();
        set.set(r, QStringLiteral("G"), QString::fromLatin1(g));
        set.set(r, QStringLiteral("T"), QString::fromUtf8(t));
        set.set(r, QStringLiteral("V"), v);
    }
    return set;
}

// Two columns, T from 0 to 50 mm and V from 50 to 80; a group on G whose title carries its
// sum, a footer, a summary with a signature.
ReportDef grouped(const RowSet& rows) {
    ReportDef def;
    def.rows = &rows;
    def.columns = {{QStringLiteral("T"), {QStringLiteral("Texto")}, 0, 50, {}},
                   {QStringLiteral("V"), {QStringLiteral("Valor")}, 50, 30, {}}};
    def.pageHeader.items.push_back(label(0, 0, 80, QStringLiteral("never in the table")));
    Group g = groupOn(QStringLiteral("G"), 5);
    g.header.items.push_back(fieldText(0, 0, 45, QStringLiteral("G")));
    g.header.items.push_back(sumOf(50, 0, 30, QStringLiteral("V"), AmountFormat::Signed));
    g.footer.height = 5;
    g.footer.items.push_back(label(0, 0, 80, QStringLiteral("Subtotal")));
    def.groups.push_back(std::move(g));
    def.detail.height = 5;
    def.detail.items.push_back(fieldText(0, 0, 50, QStringLiteral("T")));
    def.detail.items.push_back(amount(50, 0, 30, QStringLiteral("V"), AmountFormat::Signed));
    def.summary.height = 5;
    def.summary.items.push_back(label(0, 0, 20, QStringLiteral("TOTAL:")));
    def.summary.items.push_back(sumOf(50, 0, 30, QStringLiteral("V"), AmountFormat::Signed));
    Item signature = label(0, 10, 40, QStringLiteral("Fulano"));
    signature.signature = true;
    def.summary.items.push_back(signature);
    def.signatures.push_back({QStringLiteral("Fulano"), QStringLiteral("Prefeito"), QString()});
    return def;
}

// "role:text@column+span|…" for each line.
QStringList describe(const TablePart& part) {
    QStringList out;
    for (const TableLine& line : part.lines) {
        QStringList cells;
        for (const TableCell& c : line.cells)
            cells << QStringLiteral("%1@%2+%3").arg(c.text).arg(c.column).arg(c.span);
        const char* role = line.role == BandRole::GroupTitle   ? "title"
                           : line.role == BandRole::GroupTotal ? "total"
                           : line.role == BandRole::Detail     ? "row"
                           : line.role == BandRole::Heading    ? "heading"
                                                               : "other";
        out << QLatin1String(role) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return out;
}

TEST(ReportTableTest, GroupsRowsAndTotalsComeInPrintOrderWithTheirRoles) {
    const RowSet rows = rowsOf({{"a", "um", 1234.5}, {"a", "dois", -1}, {"b", "três", 0.25}});
    const ReportTable t = tabulateReport(grouped(rows), kBrazil);
    ASSERT_EQ(t.parts.size(), 1u);
    EXPECT_EQ(describe(t.parts[0]), (QStringList{
                                        "title:a@0+1|1.233,50@1+1",
                                        "row:um@0+1|1.234,50@1+1",
                                        "row:dois@0+1|-1,00@1+1",
                                        "total:Subtotal@0+2",
                                        "title:b@0+1|0,25@1+1",
                                        "row:três@0+1|0,25@1+1",
                                        "total:Subtotal@0+2",
                                        "total:TOTAL:@0+1|1.233,75@1+1",
                                    }))
        << "the page header, the signature's own text and nothing else left out";
    EXPECT_EQ(t.signatures.size(), 1u);
    // The locale is the caller's: the same report for a reader elsewhere.
    EXPECT_EQ(describe(tabulateReport(grouped(rows), QLocale::c()).parts[0]).value(1),
              QStringLiteral("row:um@0+1|1,234.50@1+1"));
}

TEST(ReportTableTest, RowFiguresNameTheirRowAndComputedTotalsNothing) {
    RowSet rows = rowsOf({{"a", "um", 1}, {"a", "dois", 2}});
    const ReportTable t = tabulateReport(grouped(rows), kBrazil);
    const auto& lines = t.parts[0].lines;
    const TableCell& figure = lines[2].cells[1];
    EXPECT_EQ(figure.text, QStringLiteral("2,00"));
    EXPECT_EQ(figure.source.rows, &rows);
    EXPECT_EQ(figure.source.row, 1);
    EXPECT_EQ(figure.source.field, QStringLiteral("V"));
    EXPECT_TRUE(figure.right);
    EXPECT_EQ(lines[0].cells[1].source.rows, nullptr) << "a group's sum";
    EXPECT_EQ(lines[0].cells[0].source.field, QStringLiteral("G"))
        << "a group title is a field of its first row";
}

TEST(ReportTableTest, IndentationAndRepeatedValuesPrintAsOnPaper) {
    const RowSet rows = rowsOf({{"a", "   recuado", 1}, {"a", "x", 1}, {"a", "y", 2}});
    ReportDef def = grouped(rows);
    def.groups.clear();
    def.detail.items[1].suppressRepeated = true;
    const ReportTable t = tabulateReport(def, kBrazil);
    const auto& lines = t.parts[0].lines;
    EXPECT_EQ(lines[0].cells[0].text, QStringLiteral("recuado"));
    EXPECT_EQ(lines[0].cells[0].indent, 3);
    EXPECT_EQ(describe(t.parts[0]).mid(1, 2), (QStringList{"row:x@0+1", "row:y@0+1|2,00@1+1"}))
        << "a value left blank as a repeat is not shown";
}

// Headings over several columns, as the bank table prints them: a centred title covers the
// columns under it, a right-aligned one keeps to the column where its text ends.
TEST(ReportTableTest, HeadingTextsCoverTheColumnsTheyPrintOver) {
    const RowSet rows = rowsOf({{"a", "um", 1}});
    ReportDef def = grouped(rows);
    def.groups.clear();
    def.columns = {{QStringLiteral("A"), {}, 0, 20, {}},
                   {QStringLiteral("B"), {}, 20, 20, {}},
                   {QStringLiteral("C"), {}, 40, 20, {}},
                   {QStringLiteral("D"), {}, 60, 20, {}}};
    Band heading;
    heading.role = BandRole::Heading;
    heading.items.push_back(label(0, 0, 40, QStringLiteral("Centro"), {}, Align::Center));
    heading.items.push_back(label(20, 0, 40, QStringLiteral("Direita"), {}, Align::Right));
    heading.items.push_back(label(60, 0, 20, QStringLiteral("Fim"), {}, Align::Right));
    heading.items.push_back(label(0, 4, 20, QStringLiteral("Linha 2"), {}));
    heading.items.push_back(label(1, 1.5, 10, QStringLiteral("mesma linha"), {}));
    SubReport block; // a fixed block reads as part of the rows under it
    block.header.push_back(heading);
    def.pageHeader = {};
    Group g = groupOn(QStringLiteral("G"));
    g.header.subReports.push_back(block);
    def.groups.push_back(std::move(g));
    def.detail.items.clear();
    def.summary = {};
    const ReportTable t = tabulateReport(def, kBrazil);
    ASSERT_EQ(t.parts.size(), 1u);
    EXPECT_EQ(describe(t.parts[0]),
              (QStringList{"heading:Centro mesma linha@0+2|Direita@2+1|Fim@3+1", "heading:Linha 2@0+1"}));
}

TEST(ReportTableTest, ASubReportWithRowsIsAPartOfItsOwnNamingTheSetItWasCopiedFrom) {
    const RowSet whole = rowsOf({{"a", "um", 1}, {"a", "dois", 2}});
    RowSet copy = whole;
    const RowSet main = rowsOf({{"a", "principal", 3}});
    ReportDef def = grouped(main);
    SubReport sub;
    sub.name = QStringLiteral("parte");
    sub.rows = &copy;
    sub.copiedFrom = &whole;
    sub.columns = def.columns;
    Band d;
    d.items.push_back(fieldText(0, 0, 50, QStringLiteral("T")));
    d.items.push_back(amount(50, 0, 30, QStringLiteral("V"), AmountFormat::Signed));
    sub.detail.push_back(d);
    Group quadro = groupOn(QStringLiteral("G"));
    quadro.header.subReports.push_back(sub);
    def.groups.insert(def.groups.begin(), std::move(quadro));
    const ReportTable t = tabulateReport(def, kBrazil);
    ASSERT_EQ(t.parts.size(), 2u);
    EXPECT_EQ(t.parts[0].name, QStringLiteral("parte"));
    EXPECT_EQ(t.parts[0].rows, &whole);
    EXPECT_EQ(describe(t.parts[0]), (QStringList{"row:um@0+1|1,00@1+1", "row:dois@0+1|2,00@1+1"}));
    EXPECT_EQ(t.parts[0].lines[1].cells[1].source.rows, &whole);
    EXPECT_EQ(t.parts[1].rows, &main) << "the report's own rows continue after the part";
    EXPECT_EQ(describe(t.parts[1]).value(1), QStringLiteral("row:principal@0+1|3,00@1+1"));
}

// Each report's column table against its print: a column's printed title is text the first
// page shows, and every figure of a detail row lands in the column of its field.
TEST(ReportTableTest, TheColumnTablesMatchWhatTheReportsPrint) {
    const FrameData frame = testing::sampleFrame(QStringLiteral("R$ 1"));
    const Fields expense{{QStringLiteral("QUADRO"), qint32(1)},
                         {QStringLiteral("GRUPO"), QStringLiteral("G")},
                         {QStringLiteral("SUBGRUPO"), QStringLiteral("S")},
                         {QStringLiteral("TITULO"), QStringLiteral("T")},
                         {QStringLiteral("DOTACAO"), 1.0},
                         {QStringLiteral("EMPENHADO"), 2.0}};
    const RowSet q1 =
        tableRows(Layout::Q1,
                  {{{QStringLiteral("QUADRO"), qint32(1)}, {QStringLiteral("TITULO"), QStringLiteral("X")}}});
    const RowSet q2 =
        tableRows(Layout::Q2,
                  {{{QStringLiteral("QUADRO"), qint32(1)}, {QStringLiteral("CODRE"), QStringLiteral("1")}}});
    const RowSet q3 =
        tableRows(Layout::Q3,
                  {{{QStringLiteral("QUADRO"), qint32(1)}, {QStringLiteral("CATEC"), QStringLiteral("3")}}});
    const RowSet q4 = tableRows(Layout::Q4, {{{QStringLiteral("QUADRO"), qint32(1)},
                                              {QStringLiteral("BANCO"), QStringLiteral("001")}}});
    const RowSet q5a = tableRows(
        Layout::Q5A, {{{QStringLiteral("GRUPO"), QStringLiteral("R")}, {QStringLiteral("VALOR1"), 1.0}}});
    const RowSet q5b = tableRows(
        Layout::Q5B, {{{QStringLiteral("GRUPO"), QStringLiteral("R")}, {QStringLiteral("VALOR1"), 1.0}}});
    const RowSet q5c = tableRows(Layout::Expense, {expense});
    const RowSet q8 = tableRows(Layout::Q8, {{{QStringLiteral("TITULO"), QStringLiteral("T")},
                                              {QStringLiteral("VALOR"), QStringLiteral("1,00")}}});
    struct Case {
        const char* name;
        ReportDef def;
        QStringList parts; // the row sets of the parts the table shows, in order
    };
    const Case cases[] = {
        {"1", layoutQuadro1(q1, frame), {"Q1"}},
        {"2", layoutQuadro2(q2, frame), {"Q2"}},
        {"3", layoutQuadro3(q3, frame), {"Q3"}},
        {"4", layoutQuadro4(q4, frame), {"Q4"}},
        {"5", layoutQuadro5(q5a, q5b, q5c, frame), {"Q5A", "Q5B", "Q5C"}},
        {"8", layoutQuadro8(q8, frame), {"Q8"}},
    };
    for (const Case& c : cases) {
        const LaidOutReport laid = layoutReport(c.def);
        QStringList printed;
        for (const Primitive& p : laid.pages.at(0).items)
            printed << p.text;
        const ReportTable t = tabulateReport(c.def, kBrazil);
        ASSERT_EQ(t.parts.size(), size_t(c.parts.size())) << c.name;
        for (qsizetype k = 0; k < c.parts.size(); ++k) {
            const ColumnTable& table = columnTable(c.parts[k]);
            for (const PrintedColumn& column : table)
                for (const QString& line : column.title)
                    EXPECT_TRUE(printed.contains(line)) << c.name << ": " << line.toStdString();
            const TablePart& part = t.parts[size_t(k)];
            for (const TableLine& line : part.lines)
                for (const TableCell& cell : line.cells) {
                    const bool ownColumn =
                        std::any_of(part.columns.begin(), part.columns.end(),
                                    [&](const PrintedColumn& col) { return col.field == cell.source.field; });
                    if (line.role == BandRole::Detail && !cell.source.field.isEmpty() && ownColumn) {
                        EXPECT_EQ(part.columns.at(size_t(cell.column)).field, cell.source.field) << c.name;
                    }
                }
        }
    }
}

} // namespace
} // namespace tesmira::report
