#include "tables/FigureTrace.h"
#include "data/Conexao.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "tables/DerivedSources.h"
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

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::runTool;
using testing::ToolRun;

qint64 cents(double v) {
    return std::llround(v * 100);
}

PeriodBounds quarterBounds(int quarter, int unit) {
    PeriodBounds b;
    b.AnoExercicio = QStringLiteral("2020");
    b.DataIni = dateLiteral(QDate(2020, (quarter - 1) * 3 + 1, 1));
    const QDate last(2020, quarter * 3, 1);
    b.DataFim = dateLiteral(QDate(2020, quarter * 3, last.daysInMonth()));
    b.Divisor = unit;
    return b;
}

// The period on the ledger the test opened (the program's main data module).
TableContext inPeriod(const PeriodBounds& b) {
    return TableContext{b, LedgerSession(*dm), TableSettings{}};
}

// A demo ledger of the suite's own, opened in this process (the golden one belongs to the
// golden tests, which run in another process).
class DemoLedger : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testing::openSuiteDemo(dir_));
        module_ = std::make_unique<Tdm>();
    }
    static void TearDownTestSuite() {
        module_.reset();
        testing::closeSuiteDemo(dir_);
    }
    static std::unique_ptr<QTemporaryDir> dir_;
    static std::unique_ptr<Tdm> module_;
};

std::unique_ptr<QTemporaryDir> DemoLedger::dir_;
std::unique_ptr<Tdm> DemoLedger::module_;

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
    for (int row : rows.visibleRows())
        if (table != TableId::Q1 || !rows.asString(row, QStringLiteral("RECEITA")).isEmpty())
            data.push_back(row);
    ASSERT_FALSE(data.empty());
    const size_t samples = std::min<size_t>(6, data.size());
    int nonZero = 0;
    for (size_t i = 0; i < samples; ++i) {
        const int row = data[i * (data.size() - 1) / std::max<size_t>(1, samples - 1)];
        const int seq = rows.asInteger(row, QStringLiteral("SEQ"));
        QStringList key;
        for (const QString& f : traceKeyFields(table, seq))
            key << rows.asString(row, f);
        const double expected = rows.asFloat(row, QLatin1String(c.column));
        const FigureTrace t = traceFigure(inPeriod(b), table, seq, key, QLatin1String(c.column));
        const std::string where =
            QStringLiteral("line %1 key %2").arg(seq).arg(key.join(QLatin1Char('/'))).toStdString();
        EXPECT_TRUE(t.rowExists) << where;
        EXPECT_EQ(cents(t.figure), cents(expected)) << where;
        if (c.unit == 1) {
            EXPECT_EQ(t.postingCents(), cents(expected)) << where;
        }
        if (cents(expected) != 0) ++nonZero;
    }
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

// The derived figure as its engine stores it: the row at `position` (1-based) of the part.
RowSet derivedRows(TableId table, const QString& part, const PeriodBounds& b) {
    const TableContext context = inPeriod(b);
    // Part A first: the later parts' percentages are over its totals.
    TableTotals totals;
    RowSet rows;
    if (table == TableId::Q5) {
        RowSet a;
        TEnsinoQ5::GeraQuadroA(context, a, totals);
        if (part == QLatin1String("A")) rows = a;
        if (part == QLatin1String("B")) TEnsinoQ5::GeraQuadroB(context, rows);
        if (part == QLatin1String("C")) TEnsinoQ5::GeraQuadroC(context, rows, totals);
    } else if (table == TableId::Q51) {
        RowSet a;
        TEnsinoQ51::GeraQuadroA(context, a, totals);
        if (part == QLatin1String("A")) rows = a;
        RowSet partB;
        TEnsinoQ51::GeraQuadroB(context, partB, totals);
        if (part == QLatin1String("B")) rows = partB;
        if (part == QLatin1String("C")) TEnsinoQ51::GeraQuadroC(rows, totals);
    } else if (table == TableId::Q6) {
        RowSet a;
        TEnsinoQ6::GeraQuadroA(context, a, totals);
        if (part == QLatin1String("A")) rows = a;
        if (part == QLatin1String("B")) TEnsinoQ6::GeraQuadroB(rows, totals);
        if (part == QLatin1String("C")) TEnsinoQ6::GeraQuadroC(context, rows, totals);
    } else if (table == TableId::Q7) {
        TEnsinoQ7::GeraQuadro(context, rows);
    } else if (table == TableId::Q8) {
        TEnsinoQ8::GeraQuadro(context, rows);
    } else if (table == TableId::Q9) {
        if (part == QLatin1String("A")) TEnsinoQ9::GeraQuadroA(context, rows);
        if (part == QLatin1String("B")) TEnsinoQ9::GeraQuadroB(context, rows);
    }
    return rows;
}

// The mapping's rows must sum to what the engine stores; a mapping that names the wrong rows
// fails here.
void expectMappingHolds(const DerivedFigure& f, const PeriodBounds& b) {
    const RowSet rows = derivedRows(f.table, f.part, b);
    const std::vector<int> visible = rows.visibleRows();
    ASSERT_GE(int(visible.size()), f.row);
    const int row = visible[size_t(f.row - 1)];
    for (const QString& column : f.columns) {
        const DerivedTrace t = traceDerived(inPeriod(b), f, column);
        const std::string where =
            (tableName(f.table) + QLatin1Char(' ') + f.part + QString::number(f.row) + QLatin1Char(' ') +
             column + QStringLiteral(" unit ") + QString::number(b.Divisor))
                .toStdString();
        if (rows.fieldDef(rows.field(column)).type == FieldType::Text) {
            // Texts formatted for printing: an amount, or a percentage with its sign.
            const QString stored = rows.asString(row, column);
            const QString format =
                stored.endsWith(QLatin1Char('%')) ? QStringLiteral("0.00 %") : QStringLiteral("#,##0.00");
            EXPECT_EQ(FormatFloat(format, t.total).toStdString(), stored.toStdString()) << where;
        } else {
            EXPECT_EQ(cents(t.total), cents(rows.asFloat(row, column))) << where;
        }
    }
}

class DerivedSourcesTest : public DemoLedger, public ::testing::WithParamInterface<size_t> {};

TEST_P(DerivedSourcesTest, MappedRowsSumToTheDerivedFigure) {
    const DerivedFigure& f = derivedFigures()[GetParam()];
    expectMappingHolds(f, quarterBounds(4, 1));
    expectMappingHolds(f, quarterBounds(2, 1000));
}

INSTANTIATE_TEST_SUITE_P(Mapping, DerivedSourcesTest, ::testing::Range(size_t(0), derivedFigures().size()),
                         [](const auto& info) {
                             const DerivedFigure& f = derivedFigures()[info.param];
                             return (QStringLiteral("T") + tableName(f.table).remove(QLatin1Char('.')) +
                                     f.part + QString::number(f.row) + QLatin1Char('_') +
                                     f.columns.join(QLatin1Char('_')))
                                 .toStdString();
                         });

// Table 7's rows follow the period's applications: every row of both periods, each column,
// traced from the rows the engine placed there, and Table 9's totals of them.
TEST_F(DemoLedger, EveryTableSevenRowTracesToItsSources) {
    for (const PeriodBounds& b : {quarterBounds(4, 1), quarterBounds(2, 1000)}) {
        const RowSet rows = derivedRows(TableId::Q7, QString(), b);
        ASSERT_FALSE(rows.visibleRows().empty());
        std::map<QString, int> nonZero;
        for (int row = 1; row <= int(rows.visibleRows().size()); ++row)
            for (const QString& column : {QStringLiteral("ARRECADADO"), QStringLiteral("SALDO_ANT")}) {
                const std::optional<DerivedFigure> f =
                    derivedFigureAt(inPeriod(b), TableId::Q7, QString(), row, column);
                ASSERT_TRUE(f.has_value()) << row;
                expectMappingHolds(*f, b);
                if (cents(traceDerived(inPeriod(b), *f, column).total) != 0) ++nonZero[column];
            }
        // Both kinds of source must show up, or the case proves nothing about them.
        EXPECT_GT(nonZero[QStringLiteral("ARRECADADO")], 0);
        EXPECT_GT(nonZero[QStringLiteral("SALDO_ANT")], 0);
        // Table 9 part A totals the table (SEQ 50 to 52, positions 16 to 18).
        for (int row = 16; row <= 18; ++row) {
            const std::optional<DerivedFigure> f =
                derivedFigureAt(inPeriod(b), TableId::Q9, QStringLiteral("A"), row, QStringLiteral("VALOR"));
            ASSERT_TRUE(f.has_value()) << row;
            expectMappingHolds(*f, b);
        }
        EXPECT_FALSE(derivedFigureAt(inPeriod(b), TableId::Q7, QString(), int(rows.visibleRows().size()) + 1,
                                     QStringLiteral("ARRECADADO"))
                         .has_value())
            << "a row past the table's end names no figure";
    }
}

TEST_F(DemoLedger, AWrongMappingIsCaught) {
    // Table 6 part A row 1 is own taxes; naming the federal transfers instead must not agree.
    const DerivedFigure* right =
        findDerivedFigure(TableId::Q6, QStringLiteral("A"), 1, QStringLiteral("VALOR2"));
    ASSERT_NE(right, nullptr);
    DerivedFigure wrong = *right;
    wrong.sources.front().filter = QStringLiteral("(SEQ = 32)");
    const PeriodBounds b = quarterBounds(4, 1);
    const RowSet rows = derivedRows(TableId::Q6, QStringLiteral("A"), b);
    const double stored = rows.asFloat(rows.visibleRows().front(), QStringLiteral("VALOR2"));
    EXPECT_EQ(cents(traceDerived(inPeriod(b), *right, QStringLiteral("VALOR2")).total), cents(stored));
    EXPECT_NE(cents(traceDerived(inPeriod(b), wrong, QStringLiteral("VALOR2")).total), cents(stored));
}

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
    LedgerFixture ledger;
    try {
        traceFigure(inPeriod(quarterBounds(1, 1)), c.table, c.seq, c.key, QLatin1String(c.column));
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
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621320000"), 0, 40.00, QStringLiteral("11130341"));
    ledger.post(QDate(2020, 2, 11), QStringLiteral("621200000"), 0, 500.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 12), QStringLiteral("621320000"), 0, 30.00, QStringLiteral("11180111"));
    const PeriodBounds b = quarterBounds(1, 1);
    const FigureTrace onlyDeduction =
        traceFigure(inPeriod(b), TableId::Q1, 4, {QStringLiteral("11130341")}, QStringLiteral("ACUMULADO"));
    EXPECT_EQ(onlyDeduction.figure, 40.0);
    EXPECT_EQ(onlyDeduction.postingCents(), 4000);
    const FigureTrace both =
        traceFigure(inPeriod(b), TableId::Q1, 4, {QStringLiteral("11180111")}, QStringLiteral("ACUMULADO"));
    EXPECT_EQ(both.figure, 470.0);
    EXPECT_EQ(both.postingCents(), 47000);
    ASSERT_EQ(both.postings.size(), 2u);
    EXPECT_EQ(both.postings[1].cents, -3000) << "the deduction is listed with the sign it counts with";

    RowSet rows;
    TEnsinoQ1::GeraQuadro(inPeriod(b), rows);
    const auto value = [&](const char* code) {
        return rows.asFloat(*rows.locate({QStringLiteral("RECEITA")}, {Value(QLatin1String(code))}),
                            QStringLiteral("ACUMULADO"));
    };
    EXPECT_EQ(value("11130341"), 40.0);
    EXPECT_EQ(value("11180111"), 470.0);
}

} // namespace
} // namespace tesmira
