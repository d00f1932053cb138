#include "reports/PrintFlow.h"
#include "data/SignatureSet.h"
#include "reports/TdmQuadro1.h"
#include "reports/WaitScreen.h"
#include "support/LedgerFixture.h"
#include "tables/TEnsinoQ1.h"

#include <gtest/gtest.h>

#include <optional>

namespace tesmira {
namespace {

using testing::LedgerFixture;

struct QuarterCase {
    int quarter;
    QDate first, last;
};

TEST(PrintFlowTest, QuarterDatesCoverWholeMonths) {
    for (const QuarterCase& c :
         {QuarterCase{1, {2020, 1, 1}, {2020, 3, 31}}, QuarterCase{2, {2020, 4, 1}, {2020, 6, 30}},
          QuarterCase{3, {2020, 7, 1}, {2020, 9, 30}}, QuarterCase{4, {2020, 10, 1}, {2020, 12, 31}}}) {
        const auto [first, last] = quarterDates(c.quarter, 2020);
        EXPECT_EQ(first, c.first) << c.quarter;
        EXPECT_EQ(last, c.last) << c.quarter;
    }
    EXPECT_FALSE(quarterDates(5, 2020).first.isValid());
}

TEST(PrintFlowTest, PeriodTextHasTwoBlanksAroundAte) {
    EXPECT_EQ(periodText(QStringLiteral("01/01/2020"), QStringLiteral("31/03/2020")),
              QStringLiteral("Período: 01/01/2020  até  31/03/2020"));
}

class RecordingWait : public WaitScreen {
  public:
    void show(const QString&) override { ++shown; }
    void hide() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

struct CheckCase {
    const char* name;
    QDate end;
    bool accepted;
};

class LastJournalDateTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LastJournalDateTest, ComparesYearAndMonthNotTheDay) {
    const CheckCase& c = GetParam();
    LedgerFixture ledger;
    ledger.post(QDate(2020, 6, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    TdmQuadro1 module;
    RecordingWait wait;
    module.setWaitScreen(&wait);
    int shownReports = 0;
    module.setReportShower([&](TdmTable&) { ++shownReports; });
    const bool printed = module.imprime(QStringLiteral("a"), QStringLiteral("b"), QDate(2020, 1, 1), c.end);
    EXPECT_EQ(printed, c.accepted);
    EXPECT_EQ(shownReports, c.accepted ? 1 : 0);
    EXPECT_EQ(wait.shown, wait.hidden) << "the wait screen is freed in every case";
    if (c.accepted) {
        EXPECT_TRUE(module.MsgErro().isEmpty());
        EXPECT_EQ(module.periodo, QStringLiteral("Período: a  até  b"));
    } else {
        EXPECT_EQ(module.MsgErro(), QString::fromUtf8(kPeriodRefused));
        EXPECT_EQ(module.ComponenteFocus(), InputField::EndDate);
        EXPECT_TRUE(module.period().DataFim.isNull()) << "a refusal changes no bound";
        EXPECT_EQ(module.cdsQ1.rowCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LastJournalDateTest,
                         ::testing::Values(CheckCase{"SameMonthEnd", {2020, 6, 30}, true},
                                           CheckCase{"SameMonthStart", {2020, 6, 1}, true},
                                           CheckCase{"NextMonth", {2020, 7, 1}, false},
                                           CheckCase{"EarlierYearSameMonth", {2019, 6, 30}, true},
                                           CheckCase{"EarlierYearLaterMonth", {2019, 12, 31}, true},
                                           CheckCase{"LaterYearSameMonth", {2021, 6, 30}, false},
                                           CheckCase{"LaterYearEarlierMonth", {2021, 1, 31}, false},
                                           CheckCase{"January", {2020, 1, 31}, true}),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

struct PrintPeriodCase {
    const char* name;
    TableId table;
    const char* exerciseYear;
    QDate from, to;
    std::optional<InputField> focus; // nothing: accepted
};

class PrintPeriodTest : public ::testing::TestWithParam<PrintPeriodCase> {};

TEST_P(PrintPeriodTest, RefusesWhatWouldPrintZerosSilently) {
    const PrintPeriodCase& c = GetParam();
    TdmBase msgs;
    const bool accepted = checkPrintPeriod(c.table, QLatin1String(c.exerciseYear), c.from, c.to, msgs);
    EXPECT_EQ(accepted, !c.focus.has_value());
    if (c.focus) {
        EXPECT_FALSE(msgs.MsgErro().isEmpty());
        EXPECT_EQ(msgs.ComponenteFocus(), *c.focus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPeriodTest,
    ::testing::Values(
        PrintPeriodCase{"Ordered", TableId::Q1, "2020", {2020, 1, 1}, {2020, 3, 31}, std::nullopt},
        PrintPeriodCase{"OneDay", TableId::Q9, "2020", {2020, 3, 31}, {2020, 3, 31}, std::nullopt},
        PrintPeriodCase{"Reversed", TableId::Q1, "2020", {2020, 3, 31}, {2020, 1, 1}, InputField::StartDate},
        // Another year's period would print zeros headed by this exercise.
        PrintPeriodCase{
            "EarlierYear", TableId::Q5, "2020", {2019, 1, 1}, {2019, 3, 31}, InputField::StartDate},
        PrintPeriodCase{
            "EndsNextYear", TableId::Q1, "2020", {2020, 12, 1}, {2021, 1, 31}, InputField::EndDate},
        PrintPeriodCase{
            "StartsYearBefore", TableId::Q8, "2020", {2019, 12, 1}, {2020, 1, 31}, InputField::StartDate},
        // Tables 5.1 and 9 read the exercise year for the balance of earlier years.
        PrintPeriodCase{"BlankYearTable9", TableId::Q9, "", {2020, 1, 1}, {2020, 3, 31}, InputField::None},
        PrintPeriodCase{
            "MalformedYearTable51", TableId::Q51, "20a0", {2020, 1, 1}, {2020, 3, 31}, InputField::None},
        PrintPeriodCase{"PaddedYear", TableId::Q51, " 2020", {2020, 1, 1}, {2020, 3, 31}, std::nullopt},
        // The others do not: a blank year does not stop them.
        PrintPeriodCase{"BlankYearTable1", TableId::Q1, "", {2020, 1, 1}, {2020, 3, 31}, std::nullopt}),
    [](const ::testing::TestParamInfo<PrintPeriodCase>& info) { return info.param.name; });

TEST(PrintFlowTest, EmptyJournalRefusesEveryPeriod) {
    LedgerFixture ledger;
    TdmQuadro1 module;
    EXPECT_FALSE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 1, 31)));
    EXPECT_EQ(module.ComponenteFocus(), InputField::EndDate);
}

TEST(PrintFlowTest, TableOnePrintNormalisesRevenueCodesAndClearsOldMessages) {
    LedgerFixture ledger;
    // The digits-only code is what the engines join on: "1718.01.00.00" → "1718010000",
    // which is the journal's "171801" followed by four zeros.
    ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
    ledger.post(QDate(2020, 2, 1), QStringLiteral("621200000"), 0, 5.0, QStringLiteral("171801"));
    TdmQuadro1 module;
    EXPECT_FALSE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 3, 31)));
    EXPECT_TRUE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 2, 29)));
    EXPECT_TRUE(module.MsgErro().isEmpty());
    EXPECT_EQ(module.ComponenteFocus(), InputField::None);
    const QueryResult r = ledger.dm().select(QStringLiteral("SELECT CODRENUMERO FROM RECTAB"));
    EXPECT_EQ(r.text(0, QStringLiteral("CODRENUMERO")), QStringLiteral("1718010000"));
    const std::optional<int> row =
        module.cdsQ1.locate({QStringLiteral("RECEITA")}, {Value(QStringLiteral("171801"))});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(module.cdsQ1.asString(*row, QStringLiteral("TITULO")),
              QString(11, QLatin1Char(' ')) + QStringLiteral("171801 - Cota-Parte do FPM"));
    EXPECT_EQ(module.cdsQ1.asInteger(*row, QStringLiteral("SEQ")), 32);
}

QStringList rowTexts(RowSet& rows) {
    QStringList out;
    for (int row : rows.visibleRows()) {
        QString text;
        for (int f = 0; f < int(rows.fields().size()); ++f)
            text += valueText(rows.get(row, f)) + QLatin1Char('|');
        out << text;
    }
    return out;
}

// Another workstation commits, halfway through a print, a posting, a new name for the
// municipality and new signatures for its entity: the print's rows, header and signatures are all
// of the ledger before that commit; the next print has all of it.
TEST(PrintFlowTest, APrintsRowsHeaderAndSignaturesComeFromOneLedgerState) {
    LedgerFixture ledger;
    Tdm& tdm = ledger.dm();
    ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
    ledger.post(QDate(2020, 2, 1), QStringLiteral("621200000"), 0, 5.0, QStringLiteral("171801"));
    const auto signedBy = [](const char* name) {
        EntitySignatures e;
        e.codEmpresa = QStringLiteral("1");
        e.places[1] = {true, QLatin1String(name), QStringLiteral("CONTADOR"), QString(), 0};
        return e;
    };
    const auto sign = [&](Tdm& station, const char* name) {
        SignatureSet set;
        set.prepare(station);
        set.put(signedBy(name));
        set.save(station);
    };
    sign(tdm, "ANTES");

    TdmQuadro1 module;
    int reads = 0;
    tdm.beforeStatement = [&](const QString&) { reads += tdm.inSnapshot() ? 1 : 0; };
    ASSERT_TRUE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 2, 29)));
    const QStringList before = rowTexts(module.cdsQ1);
    ASSERT_GT(reads, 3);

    Tdm other(tdm.settings());
    int seen = 0;
    tdm.beforeStatement = [&](const QString&) {
        if (!tdm.inSnapshot() || ++seen != reads / 2) return;
        other.execute(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE) VALUES "
                                     "(?, '621200000', 0, 7, '171801', 1)"),
                      {QDate(2020, 2, 2)});
        other.execute(QStringLiteral("UPDATE CADCLI SET CLNT1 = 'OUTRO NOME'"));
        sign(other, "DEPOIS");
    };
    ASSERT_TRUE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 2, 29)));
    tdm.beforeStatement = nullptr;
    EXPECT_EQ(rowTexts(module.cdsQ1), before);
    ASSERT_TRUE(module.printedLedger());
    EXPECT_EQ(module.printedLedger()->client.CLNT1.trimmed(), QStringLiteral("PREFEITURA DE TESTE"));
    EXPECT_EQ(module.printedLedger()->signatures.find(QStringLiteral("1")), signedBy("ANTES"));

    ASSERT_TRUE(module.imprime(QString(), QString(), QDate(2020, 1, 1), QDate(2020, 2, 29)));
    EXPECT_NE(rowTexts(module.cdsQ1), before);
    EXPECT_EQ(module.printedLedger()->client.CLNT1.trimmed(), QStringLiteral("OUTRO NOME"));
    EXPECT_EQ(module.printedLedger()->signatures.find(QStringLiteral("1")), signedBy("DEPOIS"));
}

} // namespace
} // namespace tesmira
