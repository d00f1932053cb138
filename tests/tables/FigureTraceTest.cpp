/*
 * Checks that tracing a figure back to its sources reproduces what the table engines store.
 * DemoLedger opens one demo ledger for a whole suite, and its parameterised tests share it.
 * inPeriod turns period bounds into a TableContext on the main data module dm. FigureTraceTest
 * samples data rows of Tables 1 to 4 and compares traceFigure with the stored cell. The derived
 * tests attach a FigureTerms recorder or call traceDerived to check Tables 5 to 9.
 * TraceRequestTest and the fixture test each build a fresh LedgerFixture, so their postings are
 * known exactly.
 */
#include "tables/FigureTrace.h"
#include "data/Conexao.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "tables/DerivedTrace.h"
#include "tables/FigureTerms.h"
#include "tables/NumberFormat.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ51.h"
#include "tables/TEnsinoQ6.h"
#include "tables/TEnsinoQ7.h"
#include "tables/TEnsinoQ8.h"
#include "tables/TEnsinoQ9.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::runTool;
using testing::ToolRun;

// Rounds to whole cents so that amounts reached by different paths compare exactly; for example
// 469.996 and 470.004 both give 47000.
qint64 cents(double v) {
    return std::llround(v * 100);
}

// Quarter q of 2020 runs from month 3q-2 to the last day of month 3q; for example quarter 2 gives
// 1 April to 30 June. unit becomes the divisor: 1 for R$1, 1000 for thousands.
PeriodBounds quarterBounds(int quarter, int unit) {
    PeriodBounds b;
    b.AnoExercicio = 2020;
    b.DataIni = QDate(2020, (quarter - 1) * 3 + 1, 1);
    // Used only for its month length, so the end date is right for 30- and 31-day months.
    const QDate last(2020, quarter * 3, 1);
    b.DataFim = QDate(2020, quarter * 3, last.daysInMonth());
    b.Divisor = unit;
    return b;
}

// The period on the ledger the test opened (the program's main data module).
TableContext inPeriod(const PeriodBounds& b) {
    // No terms recorder is attached here; a test that wants recording sets context.terms
    // afterwards.
    return TableContext{b, LedgerSession(*dm), TableSettings{}};
}

// A demo ledger of the suite's own, opened in this process (the golden one belongs to the
// golden tests, which run in another process).
class DemoLedger : public ::testing::Test {
  protected:
    // ASSERT_NO_FATAL_FAILURE ends setup if the demo failed to open, so no data module is created
    // over a missing ledger.
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testing::openSuiteDemo(dir_));
        module_ = std::make_unique<Tdm>();
    }
    static void TearDownTestSuite() {
        // The module is released before the ledger directory is closed.
        module_.reset();
        testing::closeSuiteDemo(dir_);
    }
    // Static, so every test deriving from DemoLedger shares one ledger and one module; defined
    // just below.
    static std::unique_ptr<QTemporaryDir> dir_;
    static std::unique_ptr<Tdm> module_;
};

std::unique_ptr<QTemporaryDir> DemoLedger::dir_;
std::unique_ptr<Tdm> DemoLedger::module_;

// Any id other than Q1, Q2 or Q3 goes to Table 4's engine, so only Tables 1 to 4 belong here.
// Table 3 is computed in its Report kind.
RowSet engineRows(TableId table, const PeriodBounds& b) {
    const TableContext context = inPeriod(b);
    RowSet rows;
    if (table == TableId::Q1)
        TEnsinoQ1::GeraQuadro(context, rows);
    else if (table == TableId::Q2)
        TEnsinoQ2::GeraQuadro(context, rows);
    else if (table == TableId::Q3)
        TEnsinoQ3::GeraQuadro(context, rows, Table3Kind::Report);
    else
        TEnsinoQ4::GeraQuadro(context, rows);
    return rows;
}

// One parameter set: column is the engine field compared, quarter and unit feed quarterBounds, and
// name becomes the test's suffix.
struct TraceCase {
    const char* name;
    TableId table;
    const char* column;
    int quarter;
    int unit;
};

class FigureTraceTest : public DemoLedger, public ::testing::WithParamInterface<TraceCase> {};

// Every sampled data row: the listed postings make the figure the engine stored, to the cent;
// in R$1 their plain sum is the figure itself.
TEST_P(FigureTraceTest, ListedPostingsMakeTheFigure) {
    const TraceCase& c = GetParam();
    const TableId table = c.table;
    const PeriodBounds b = quarterBounds(c.quarter, c.unit);
    const RowSet rows = engineRows(table, b);
    std::vector<int> data;
    // For Table 1, only rows with a RECEITA code are kept as data rows.
    for (int row : rows.visibleRows())
        if (table != TableId::Q1 || !rows.asString(row, QStringLiteral("RECEITA")).isEmpty())
            data.push_back(row);
    ASSERT_FALSE(data.empty());
    // At most six samples, spread from the first data row to the last.
    const size_t samples = std::min<size_t>(6, data.size());
    int nonZero = 0;
    for (size_t i = 0; i < samples; ++i) {
        // Picks index i*(n-1)/(samples-1); with 20 data rows this gives 0, 3, 7, 11, 15 and 19.
        // With one row, max(1, 0) avoids division by zero and picks index 0.
        const int row = data[i * (data.size() - 1) / std::max<size_t>(1, samples - 1)];
        const int seq = rows.asInteger(row, QStringLiteral("SEQ"));
        QStringList key;
        // The key is made of the fields traceKeyFields names for this table and line, read from
        // the same row.
        for (const QString& f : traceKeyFields(table, seq))
            key << rows.asString(row, f);
        const double expected = rows.asFloat(row, QLatin1String(c.column));
        const FigureTrace t = traceFigure(inPeriod(b), table, seq, key, QLatin1String(c.column));
        const std::string where =
            QStringLiteral("line %1 key %2").arg(seq).arg(key.join(QLatin1Char('/'))).toStdString();
        EXPECT_TRUE(t.rowExists) << where;
        // The traced figure must equal the stored cell in every unit.
        EXPECT_EQ(cents(t.figure), cents(expected)) << where;
        // With a divisor other than 1 the stored figure is in that unit, so only in R$1 are the
        // postings summed against it.
        if (c.unit == 1) {
            EXPECT_EQ(t.postingCents(), cents(expected)) << where;
        }
        if (cents(expected) != 0) ++nonZero;
    }
    // Guards against a case whose sampled figures are all zero and so prove nothing.
    EXPECT_GT(nonZero, 0) << "every sampled figure is zero: the case shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FigureTraceTest,
    ::testing::Values(TraceCase{"T1Realised", TableId::Q1, "ACUMULADO", 2, 1},
                      TraceCase{"T1InitialThousands", TableId::Q1, "PREV_INICIAL", 4, 1000},
                      TraceCase{"T1Updated", TableId::Q1, "PREV_ATUAL", 1, 1},
                      TraceCase{"T2Realised", TableId::Q2, "ACUMULADO", 2, 1},
                      TraceCase{"T2UpdatedThousands", TableId::Q2, "PREV_ATUAL", 4, 1000},
                      TraceCase{"T3Committed", TableId::Q3, "EMPENHADO", 2, 1},
                      TraceCase{"T3LiquidatedThousands", TableId::Q3, "LIQUIDADO", 4, 1000},
                      TraceCase{"T3Updated", TableId::Q3, "ATUALIZADO", 1, 1},
                      TraceCase{"T3Paid", TableId::Q3, "PAGO", 3, 1},
                      TraceCase{"T4Opening", TableId::Q4, "SALDO_ANT", 1, 1},
                      TraceCase{"T4Entries", TableId::Q4, "ENTRADAS", 2, 1},
                      TraceCase{"T4ExitsThousands", TableId::Q4, "SAIDAS", 4, 1000},
                      TraceCase{"T4Balance", TableId::Q4, "SALDO", 4, 1},
                      TraceCase{"T4BalanceThousands", TableId::Q4, "SALDO", 3, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row set of a derived table by part.
const std::vector<std::pair<TableId, QString>> kDerivedParts{{TableId::Q5, QStringLiteral("A")},
                                                             {TableId::Q5, QStringLiteral("B")},
                                                             {TableId::Q5, QStringLiteral("C")},
                                                             {TableId::Q51, QStringLiteral("A")},
                                                             {TableId::Q51, QStringLiteral("B")},
                                                             {TableId::Q51, QStringLiteral("C")},
                                                             {TableId::Q6, QStringLiteral("A")},
                                                             {TableId::Q6, QStringLiteral("B")},
                                                             {TableId::Q6, QStringLiteral("C")},
                                                             {TableId::Q7, QString()},
                                                             {TableId::Q8, QString()},
                                                             {TableId::Q9, QStringLiteral("A")},
                                                             {TableId::Q9, QStringLiteral("B")}};

// An amount the part shows: a number, or a text formatted for print (Tables 8 and 9).
bool showsAmount(const RowSet& rows, int row, const FieldDef& f) {
    // Null cells show no amount.
    if (isNull(rows.get(row, f.name))) return false;
    // A text cell counts only when it is VALOR and not empty. Its number is then taken from the
    // recorder, not the row.
    if (f.type == FieldType::Text)
        return f.name == QLatin1String("VALOR") && !rows.asString(row, f.name).isEmpty();
    // Fields of other types, such as integers, are not amounts.
    return f.type == FieldType::Float;
}

// What the engines recorded while computing, traced back: every amount of every derived part has
// its figure (so that the origins window and the web's links never meet a refusal), and a plain
// sum's listed rows and journal lines make the stored figure to the cent. A figure recorded from
// the wrong rows, or a formula line of Table 1 expanded wrongly, fails here.
TEST_F(DemoLedger, EveryDerivedAmountIsTracedFromWhatItsEngineAdded) {
    // Two periods: quarter 4 in R$1 and quarter 2 in thousands.
    for (const PeriodBounds& b : {quarterBounds(4, 1), quarterBounds(2, 1000)})
        for (const auto& [table, part] : kDerivedParts) {
            // A fresh recorder for each part, so find sees only what this computation recorded.
            FigureTerms terms;
            TableContext context = inPeriod(b);
            // Points at the local recorder; both live only in this loop body.
            context.terms = &terms;
            RowSet rows;
            computeDerivedPart(context, table, part, rows);
            const std::vector<int> visible = rows.visibleRows();
            ASSERT_FALSE(visible.empty());
            int traced = 0;
            // position counts from 1 so that the message names rows as a reader counts them.
            for (size_t position = 1; position <= visible.size(); ++position)
                for (const FieldDef& f : rows.fields()) {
                    const int row = visible[position - 1];
                    if (!showsAmount(rows, row, f)) continue;
                    const std::string where =
                        (tableName(table) + part + QString::number(position) + QLatin1Char(' ') + f.name +
                         QStringLiteral(" unit ") + QString::number(b.Divisor))
                            .toStdString();
                    // A negative index means the cell has no recorded figure, and the test stops
                    // there.
                    const int figure = terms.find(table, rows, row, f.name);
                    ASSERT_GE(figure, 0) << where;
                    ++traced;
                    // A formula figure only has to exist; only plain sums are checked against the
                    // stored value.
                    if (terms.figure(figure).formula) continue;
                    const DerivedTrace t = traceRecorded(context, terms, figure);
                    // A text cell holds a printed string, so its stored value is read from the
                    // recorded figure.
                    const double stored =
                        f.type == FieldType::Text ? terms.figure(figure).value : rows.asFloat(row, f.name);
                    EXPECT_EQ(cents(t.total), cents(stored)) << where;
                }
            EXPECT_GT(traced, 0) << tableName(table).toStdString() << part.toStdString();
        }
}

// The lines of a traced figure, as a set of "table:line:sign:term" (journal lines as "diário").
std::set<std::string> lineKinds(const DerivedTrace& t) {
    std::set<std::string> out;
    for (const SourceRowValue& r : t.rows)
        out.insert((sourceName(r.table) + QLatin1Char(':') + (r.table ? QString::number(r.seq) : QString()) +
                    QLatin1Char(':') + (r.sign < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QLatin1Char(':') +
                    QString::number(r.term + 1))
                       .toStdString());
    return out;
}

// terms is checked only when formula is set; lines is the expected lineKinds set.
struct DerivedCase {
    const char* name;
    TableId table;
    const char* part;
    int row;
    const char* column;
    bool formula;
    int terms; // of a formula
    std::set<std::string> lines;
};

class DerivedLinesTest : public DemoLedger, public ::testing::WithParamInterface<DerivedCase> {};

// Which rows of Tables 1 to 4 and which journal lines a figure lists, with their signs and terms:
// Table 1's headings are taken apart into their data lines, a net line lists its deductions
// subtracted, a share or a percentage lists its base as a term of its own.
TEST_P(DerivedLinesTest, ListsTheLinesItsEngineAdded) {
    // Every case is traced in quarter 4 in R$1.
    const DerivedCase& c = GetParam();
    const std::optional<DerivedTrace> t = traceDerived(inPeriod(quarterBounds(4, 1)), c.table,
                                                       QLatin1String(c.part), c.row, QLatin1String(c.column));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->formula, c.formula);
    if (c.formula) {
        // termNames and termTotals must both have one entry per term.
        EXPECT_EQ(t->termNames.size(), c.terms);
        EXPECT_EQ(t->termTotals.size(), size_t(c.terms));
    }
    EXPECT_EQ(lineKinds(*t), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, DerivedLinesTest,
    ::testing::Values(
        DerivedCase{"T5FundebTotal", TableId::Q5, "A", 3, "VALOR2", false, 0, {"2:3:+:1", "2:4:+:1"}},
        DerivedCase{"T5Share", TableId::Q5, "A", 4, "VALOR1", true, 1, {"2:3:+:1", "2:4:+:1"}},
        DerivedCase{"T5Retentions", TableId::Q5, "B", 1, "VALOR2", false, 0, {"1:63:+:1", "1:71:+:1"}},
        DerivedCase{"T5Result", TableId::Q5, "B", 3, "VALOR2", false, 0, {"1:63:+:1", "1:71:+:1", "2:3:+:1"}},
        DerivedCase{"T5NetTotal", TableId::Q5, "C", 10, "PAGO", false, 0, {"3:1:+:1", "3:1:-:1", "3:3:-:1"}},
        DerivedCase{"T5NetPercent",
                    TableId::Q5,
                    "C",
                    13,
                    "EMPENHADO_PER",
                    true,
                    2,
                    {"3:1:+:1", "3:1:-:1", "3:3:-:1", "2:3:+:2", "2:4:+:2"}},
        DerivedCase{"T51ToApply", TableId::Q51, "A", 3, "VALOR", false, 0, {"diário::+:1", "2:2:+:1"}},
        DerivedCase{"T51Left",
                    TableId::Q51,
                    "C",
                    1,
                    "VALOR",
                    true,
                    2,
                    {"diário::+:1", "2:2:+:1", "3:1:+:2", "3:1:-:2"}},
        DerivedCase{
            "T6OwnTaxes", TableId::Q6, "A", 1, "VALOR2", false, 0, {"1:4:+:1", "1:11:+:1", "1:21:+:1"}},
        DerivedCase{"T6Minimum",
                    TableId::Q6,
                    "B",
                    1,
                    "VALOR2",
                    true,
                    1,
                    {"1:4:+:1", "1:11:+:1", "1:21:+:1", "1:32:+:1", "1:41:+:1"}},
        DerivedCase{"T6NetFundamental", TableId::Q6, "C", 8, "LIQUIDADO", false, 0, {"3:1:+:1", "2:2:-:1"}},
        DerivedCase{"T6NotReturned",
                    TableId::Q6,
                    "C",
                    6,
                    "PAGO",
                    true,
                    3,
                    {"1:63:+:1", "1:71:+:1", "2:3:+:2", "3:1:+:3"}},
        DerivedCase{"T8Transfers", TableId::Q8, "", 2, "VALOR", false, 0, {"diário::+:1"}},
        DerivedCase{"T8Share",
                    TableId::Q8,
                    "",
                    3,
                    "VALOR",
                    true,
                    2,
                    {"diário::+:1", "1:4:+:2", "1:11:+:2", "1:21:+:2", "1:32:+:2", "1:41:+:2"}},
        DerivedCase{"T9Revenue",
                    TableId::Q9,
                    "A",
                    3,
                    "VALOR",
                    false,
                    0,
                    {"1:4:+:1", "1:11:+:1", "1:21:+:1", "1:32:+:1", "1:41:+:1"}},
        DerivedCase{"T9Earmarked", TableId::Q9, "A", 18, "VALOR", true, 2, {"2:1:+:1", "4:7:+:2"}},
        DerivedCase{"T9Own",
                    TableId::Q9,
                    "B",
                    1,
                    "EMPENHADO",
                    true,
                    5,
                    {"3:1:+:1", "2:2:-:1", "3:1:+:2", "3:3:+:2", "2:2:-:2", "1:63:+:3", "1:71:+:3", "2:3:+:4",
                     "3:1:+:5"}},
        DerivedCase{"T9FundefPercent",
                    TableId::Q9,
                    "B",
                    6,
                    "PAGO_PER",
                    true,
                    2,
                    {"3:1:+:1", "3:1:-:1", "diário::+:2", "2:2:+:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// message need only appear somewhere in the refusal text.
struct RequestCase {
    const char* name;
    TableId table;
    int seq;
    QStringList key;
    const char* column;
    const char* message; // part of the reason
};

class TraceRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(TraceRequestTest, ARequestNamingNoFigureIsRefusedWithItsReason) {
    const RequestCase& c = GetParam();
    // A fixture ledger of its own, not the demo. traceFigure must throw before it returns.
    LedgerFixture ledger;
    try {
        traceFigure(inPeriod(quarterBounds(1, 1)), c.table, c.seq, c.key, QLatin1String(c.column));
        // Reached only if traceFigure returned instead of refusing.
        FAIL() << "no refusal";
    } catch (const TraceRequestError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceRequestTest,
    ::testing::Values(
        RequestCase{"HeadingLine", TableId::Q1, 2, {"11130311"}, "ACUMULADO", "linhas de dados: 4, 11"},
        RequestCase{"TooManyKeyParts", TableId::Q1, 4, {"1", "2"}, "ACUMULADO", "tem 1 partes (RECEITA)"},
        RequestCase{"UnknownColumn", TableId::Q2, 3, {"02"}, "SALDO", "colunas: PREV_INICIAL"},
        RequestCase{"DerivedTable", TableId::Q6, 1, {"A"}, "VALOR2", "só os quadros 1 a 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A revenue code with only a deduction posting: the engine appends its row with the
// deduction's sum as it is; with realised revenue as well, the deduction is subtracted.
TEST(FigureTraceFixtureTest, DeductionSignFollowsTheEngine) {
    LedgerFixture ledger;
    // 40.00 is the only posting of 11130341. 11180111 gets 500.00 on 621200000 and 30.00 on
    // 621320000, the same account as the 40.00.
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621320000"), 0, 40.00, QStringLiteral("11130341"));
    ledger.post(QDate(2020, 2, 11), QStringLiteral("621200000"), 0, 500.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 12), QStringLiteral("621320000"), 0, 30.00, QStringLiteral("11180111"));
    const PeriodBounds b = quarterBounds(1, 1);
    const FigureTrace onlyDeduction =
        traceFigure(inPeriod(b), TableId::Q1, 4, {QStringLiteral("11130341")}, QStringLiteral("ACUMULADO"));
    // With nothing to subtract from, the 40.00 stays positive.
    EXPECT_EQ(onlyDeduction.figure, 40.0);
    EXPECT_EQ(onlyDeduction.postingCents(), 4000);
    const FigureTrace both =
        traceFigure(inPeriod(b), TableId::Q1, 4, {QStringLiteral("11180111")}, QStringLiteral("ACUMULADO"));
    // 500.00 less 30.00 gives 470.00.
    EXPECT_EQ(both.figure, 470.0);
    EXPECT_EQ(both.postingCents(), 47000);
    ASSERT_EQ(both.postings.size(), 2u);
    // The second posting is listed as -30.00, which is -3000 cents.
    EXPECT_EQ(both.postings[1].cents, -3000) << "the deduction is listed with the sign it counts with";

    RowSet rows;
    // Table 1's own engine must store the same two values the trace gave.
    TEnsinoQ1::GeraQuadro(inPeriod(b), rows);
    // locate is dereferenced directly, so each code must have a row in the table.
    const auto value = [&](const char* code) {
        return rows.asFloat(*rows.locate({QStringLiteral("RECEITA")}, {Value(QLatin1String(code))}),
                            QStringLiteral("ACUMULADO"));
    };
    EXPECT_EQ(value("11130341"), 40.0);
    EXPECT_EQ(value("11180111"), 470.0);
}

} // namespace
} // namespace tesmira
