#include "tables/ComplianceCheck.h"
#include "reports/AuditReport.h"
#include "support/LedgerFixture.h"
#include "support/TableContexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::runTool;
using testing::ToolRun;

struct YearCase {
    const char* name;
    int year;
    std::vector<std::pair<const char*, double>> rules; // id and percent, in report order
};

class LegalMinimumsTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(LegalMinimumsTest, TheLawOfTheExerciseYearSetsTheThresholds) {
    const YearCase& c = GetParam();
    const std::vector<LegalMinimum> rules = legalMinimumsFor(c.year);
    ASSERT_EQ(rules.size(), c.rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_STREQ(rules[i].id, c.rules[i].first) << "rule " << i;
        EXPECT_EQ(rules[i].percent, c.rules[i].second) << rules[i].id;
        EXPECT_STRNE(rules[i].law, "") << rules[i].id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Years, LegalMinimumsTest,
    ::testing::Values(
        // Last exercise under the FUNDEB law of 2007: 60 % teachers' pay, 95 % in the year.
        YearCase{"Year2020",
                 2020,
                 {{"MDE", 25}, {"FUNDEB_MAGISTERIO", 60}, {"FUNDEB_APLICACAO", 95}, {"FUNDEF_SALDO", 100}}},
        // First exercise under the law of 2020: 70 % professionals' pay, 90 % in the year.
        YearCase{
            "Year2021",
            2021,
            {{"MDE", 25}, {"FUNDEB_PROFISSIONAIS", 70}, {"FUNDEB_APLICACAO", 90}, {"FUNDEF_SALDO", 100}}},
        // Before FUNDEB existed only the constitution and the FUNDEF balance bind.
        YearCase{"Year2006", 2006, {{"MDE", 25}, {"FUNDEF_SALDO", 100}}},
        // The FUNDEF was set up on 1 January 1998: before, the constitution alone.
        YearCase{"Year1997", 1997, {{"MDE", 25}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct VerdictCase {
    const char* name;
    double base, required, applied;
    bool met;
};

class MinimumMetTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(MinimumMetTest, ComparesToTheCent) {
    const VerdictCase& c = GetParam();
    EXPECT_EQ(minimumMet(c.base, c.required, c.applied), c.met);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinimumMetTest,
    ::testing::Values(VerdictCase{"ExactlyTheMinimum", 1000, 250, 250, true}, // reaching it is enough
                      VerdictCase{"OneCentShort", 1000, 250, 249.99, false},  // no tolerance
                      VerdictCase{"NoBaseRequiresNothing", 0, 0, -10, true},  // nothing received
                      VerdictCase{"NegativeBaseRequiresNothing", -5, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadingCase {
    const char* name;
    QDate end;
    ComplianceReading reading;
};

class ReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingTest, OnlyAPeriodEndingOnTheLastDayOfTheYearIsJudgedAsTheYear) {
    const ReadingCase& c = GetParam();
    EXPECT_EQ(readingFor(c.end), c.reading);
    // Below the minimum is final only for the whole year; met is met in any reading.
    EXPECT_EQ(verdictOf(false, c.reading), c.reading == ComplianceReading::Annual
                                               ? ComplianceVerdict::Unmet
                                               : ComplianceVerdict::BelowSoFar);
    EXPECT_EQ(verdictOf(true, c.reading), ComplianceVerdict::Met);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReadingTest,
    ::testing::Values(ReadingCase{"FourthQuarter", {2020, 12, 31}, ComplianceReading::Annual},
                      ReadingCase{"DayBeforeTheYearEnds", {2020, 12, 30}, ComplianceReading::Partial},
                      ReadingCase{"FirstQuarter", {2020, 3, 31}, ComplianceReading::Partial},
                      // The 31st of another month is not the year's end.
                      ReadingCase{"ThirtyFirstOfAugust", {2020, 8, 31}, ComplianceReading::Partial}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequiredAmountTest, RoundsHalfAwayFromZeroAndIgnoresANonPositiveBase) {
    EXPECT_EQ(requiredAmount(100.01, 60), 60.01); // 60.006
    EXPECT_EQ(requiredAmount(100.01, 95), 95.01); // 95.0095
    EXPECT_EQ(requiredAmount(-100, 25), 0.0);
}

// FUNDEB receipts of 1000.00 and liquidated FUNDEB expenses: `teachers` of teachers' pay
// (application 261) and `others` of other expenses (application 262), all in the first quarter.
void fundebLedger(LedgerFixture& ledger, double teachers, double others) {
    const auto post = [&](const char* balco, double credit, const char* codre, const char* vingrupo,
                          const char* catec) {
        ledger.dm().execute(
            QStringLiteral(
                "INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, FONGRUPO, VINGRUPO, "
                "VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC) VALUES (?, ?, 0, ?, ?, 10, 1, '02', ?, '001', "
                "?, ?, ?)"),
            {QDate(2020, 3, 10), QLatin1String(balco), QString::number(credit, 'f', 2),
             codre ? QVariant(QLatin1String(codre)) : QVariant(), QLatin1String(vingrupo),
             catec ? QVariant(QStringLiteral("12")) : QVariant(),
             catec ? QVariant(QStringLiteral("361")) : QVariant(),
             catec ? QVariant(QLatin1String(catec)) : QVariant()});
    };
    post("621200000", 1000, "17580111", "261", nullptr);
    if (teachers != 0) post("622130300", teachers, nullptr, "261", "3.1.90.11.01");
    if (others != 0) post("622130300", others, nullptr, "262", "3.3.90.30.01");
}

const ComplianceRow& rowOf(const ComplianceResult& r, const char* id) {
    for (const ComplianceRow& row : r.rows)
        if (qstrcmp(row.rule.id, id) == 0) return row;
    throw std::runtime_error(id);
}

TEST(ComplianceCheckTest, TheSameLedgerMeetsTheFundebRulesOfOneYearAndNotTheOther) {
    LedgerFixture ledger;
    fundebLedger(ledger, 650, 270); // 65 % teachers' pay, 92 % applied
    const TableContext context = testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31));

    const ComplianceResult y2020 = checkCompliance(context, 2020);
    const ComplianceRow& pay2020 = rowOf(y2020, "FUNDEB_MAGISTERIO");
    EXPECT_EQ(pay2020.base, 1000.0);
    EXPECT_EQ(pay2020.required, 600.0);
    EXPECT_EQ(pay2020.applied, 650.0);
    EXPECT_EQ(pay2020.appliedPercent, 65.0);
    EXPECT_TRUE(pay2020.met); // 65 % ≥ 60 %
    const ComplianceRow& use2020 = rowOf(y2020, "FUNDEB_APLICACAO");
    EXPECT_EQ(use2020.required, 950.0);
    EXPECT_EQ(use2020.applied, 920.0);
    EXPECT_FALSE(use2020.met); // 92 % < 95 %
    // Up to March only: below the annual minimum so far, not a failure of the year.
    EXPECT_EQ(y2020.reading, ComplianceReading::Partial);
    EXPECT_EQ(use2020.verdict, ComplianceVerdict::BelowSoFar);
    EXPECT_EQ(pay2020.verdict, ComplianceVerdict::Met);
    EXPECT_TRUE(rowOf(y2020, "MDE").met) << "no tax revenue: nothing required";
    EXPECT_FALSE(y2020.allMet());

    const ComplianceResult y2021 = checkCompliance(context, 2021);
    const ComplianceRow& pay2021 = rowOf(y2021, "FUNDEB_PROFISSIONAIS");
    EXPECT_EQ(pay2021.required, 700.0);
    EXPECT_FALSE(pay2021.met); // 65 % < 70 %
    const ComplianceRow& use2021 = rowOf(y2021, "FUNDEB_APLICACAO");
    EXPECT_EQ(use2021.required, 900.0);
    EXPECT_TRUE(use2021.met); // 92 % ≥ 90 %
}

struct ToolCase {
    const char* name;
    double teachers, others;
    QStringList args; // after "check"
    int status;
    const char* expected;          // in standard output, or in standard error for a refusal
    const char* reading = nullptr; // the JSON's reading, where the output is JSON
};

class CheckCommandTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(CheckCommandTest, ExitStatusTellsWhetherEveryMinimumIsMet) {
    const ToolCase& c = GetParam();
    LedgerFixture ledger;
    fundebLedger(ledger, c.teachers, c.others);
    // A line outside the tables in December, so that the whole year may be checked.
    ledger.post(QDate(2020, 12, 15), QStringLiteral("999999999"), 1, 0);
    ledger.close();
    const ToolRun run =
        runTool(QStringList{QStringLiteral("--home"), ledger.home(), QStringLiteral("check")} + c.args,
                {QStringLiteral("LC_ALL=pt_BR.UTF-8")});
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    const QByteArray& text = c.status == 2 ? run.err : run.out;
    EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    if (c.args.contains(QStringLiteral("json"))) {
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(o.value(QStringLiteral("allMet")).toBool(), c.status == 0);
        EXPECT_EQ(o.value(QStringLiteral("reading")).toString(), QLatin1String(c.reading));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCommandTest,
    ::testing::Values(
        // 65 % pay and 98 % applied: every 2020 minimum met.
        ToolCase{
            "AllMet", 650, 330, {"--quarter", "1"}, 0, "Resultado: Todos os mínimos legais foram atendidos."},
        // 92 % applied is short of 95 %: up to March a partial reading, still status 3 for scripts.
        ToolCase{"ApplicationShortSoFar",
                 650,
                 270,
                 {"--quarter", "1"},
                 3,
                 "Situação: Abaixo do mínimo anual até o período"},
        ToolCase{"ApplicationShortSoFarJson",
                 650,
                 270,
                 {"--quarter", "1", "--format", "json"},
                 3,
                 "\"verdict\": \"below-so-far\"",
                 "partial"},
        // The same amounts over the whole year fail it.
        ToolCase{"ApplicationShortInTheYear",
                 650,
                 270,
                 {"--from", "01/01/2020", "--to", "31/12/2020"},
                 3,
                 "Situação: Não atendido"},
        ToolCase{"ApplicationShortInTheYearJson",
                 650,
                 270,
                 {"--quarter", "4", "--format", "json"},
                 3,
                 "\"verdict\": \"unmet\"",
                 "annual"},
        ToolCase{"AllMetJson",
                 650,
                 330,
                 {"--quarter", "4", "--format", "json"},
                 0,
                 "\"verdict\": \"met\"",
                 "annual"},
        // 55 % pay is short of 60 %, figures in the workstation's format.
        ToolCase{"PayShort", 550, 430, {"--from", "01/01/2020", "--to", "31/03/2020"}, 3, "550,00 (55,00 %)"},
        // A period outside the ledger's exercise year is refused.
        ToolCase{"RefusedPeriod",
                 650,
                 330,
                 {"--from", "01/01/2021", "--to", "31/01/2021"},
                 2,
                 "fora do exercício de 2020"},
        ToolCase{
            "UnknownFormat", 650, 330, {"--quarter", "1", "--format", "csv"}, 2, "formato não suportado"}),
    [](const auto& info) { return std::string(info.param.name); });

// The check reads every engine's rows (Tables 1 to 3 again for 5, 5.1 and 6) from one ledger
// state: FUNDEB receipts another workstation commits before each of its statements count nowhere,
// not in the engines that read after them alone.
TEST(ComplianceCheckTest, ReceiptsCommittedWhileTheCheckRunsCountNowhere) {
    LedgerFixture ledger;
    fundebLedger(ledger, 650, 330);
    Tdm& tdm = ledger.dm();
    const auto check = [&] {
        AuditPeriod period;
        ComplianceResult result;
        const QString refusal =
            runComplianceCheck(tdm, 0, QDate(2020, 1, 1), QDate(2020, 3, 31), 1, period, result);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        return result;
    };
    const auto figures = [](const ComplianceResult& r) {
        std::vector<double> out;
        for (const ComplianceRow& row : r.rows)
            out.insert(out.end(), {row.base, row.required, row.applied});
        return out;
    };
    const ComplianceResult before = check();

    Tdm other(tdm.settings());
    int receipts = 0;
    tdm.beforeStatement = [&](const QString&) {
        ++receipts;
        other.execute(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, "
                                     "FONGRUPO, VINGRUPO, VINCODIGO) VALUES (?, '621200000', 0, 1000, "
                                     "'17580111', 10, 1, '02', '261', '001')"),
                      {QDate(2020, 2, 10)});
    };
    const ComplianceResult during = check();
    tdm.beforeStatement = nullptr;
    ASSERT_GT(receipts, 4);
    EXPECT_EQ(figures(during), figures(before));
    EXPECT_EQ(during.allMet(), before.allMet());

    const ComplianceResult after = check();
    EXPECT_EQ(rowOf(after, "FUNDEB_MAGISTERIO").base, 1000.0 * (1 + receipts))
        << "the receipts count in the next check";
}

} // namespace
} // namespace tesmira
