/*
 * Tests AccountConsultation::pesquisa, which lists journal lines grouped by account, date and
 * classification, with each group's amount in cents and a total. The suite's ledger has five
 * groups, named G1 to G5 by groupOf(). The tests check grouping, ordering and classification
 * without a filter, then one parameterised case per filter field. They also cover refused input
 * that never reaches the database, blanks, null debits or credits, a failing query, and the cents
 * text. A WaitRecorder counts how often the wait screen is shown and hidden. nullptr is passed
 * where no wait screen is wanted.
 */
#include "tools/AccountConsultation.h"

#include "data/DbError.h"
#include "support/ConsultationLedger.h"
#include "support/WaitRecorder.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::WaitRecorder;
using Filter = AccountConsultation::Filter;

// The groups of the consultation ledger, by name.
QString groupOf(const AccountConsultation::Row& r) {
    // Account 521110101 holds two groups, so the date separates them: 10 January is G1 and any
    // other date is G4. An unknown account gets a "?" prefix so it stands out in a failure
    // message.
    if (r.BALCO == QLatin1String("5'2")) return QStringLiteral("G5");
    if (r.BALCO == QLatin1String("521110101"))
        return r.DATAE == QDate(2020, 1, 10) ? QStringLiteral("G1") : QStringLiteral("G4");
    if (r.BALCO == QLatin1String("522120101")) return QStringLiteral("G2");
    if (r.BALCO == QLatin1String("622130100")) return QStringLiteral("G3");
    return QStringLiteral("?") + r.BALCO;
}

class AccountConsultationTest : public testing::ConsultationLedgerSuite {};

TEST_F(AccountConsultationTest, NoFilterListsEveryGroupWithItsClassificationAndTheTotal) {
    AccountConsultation c;
    WaitRecorder wait;
    // The wait screen is shown once and hidden once around a successful search.
    ASSERT_TRUE(c.pesquisa(ledger_->dm(), Filter{}, &wait));
    EXPECT_EQ(wait.shown, 1);
    EXPECT_EQ(wait.hidden, 1);
    struct Expected {
        const char* balco;
        QDate date;
        const char *funcao, *sub, *fon, *vinGrupo, *vinCodigo, *catec, *nome;
        qint64 cents;
    };
    // In the order of account, date, function, source, group, category.
    const Expected expected[] = {
        // The line's own codes; no category, so no name.
        {"5'2", QDate(2020, 5, 5), "12", "122", "01", "000", "000", "", "", 100},
        // Two lines in one group: 100 + 50.25 - 10.
        {"521110101", QDate(2020, 1, 10), "12", "361", "01", "220", "001", "31901100", "VENCIMENTOS", 14025},
        {"521110101", QDate(2020, 4, 1), "10", "301", "03", "100", "000", "33903900", "OUTROS SERVIÇOS",
         3000},
        // Classification from the allocation; missing application codes read "000".
        {"522120101", QDate(2020, 2, 3), "12", "361", "02", "000", "000", "31901100", "VENCIMENTOS", 20000},
        // Classification from the commitment's former programme code and its category.
        {"622130100", QDate(2020, 3, 5), "12", "365", "01", "220", "001", "33903900", "OUTROS SERVIÇOS",
         7550},
    };
    // The suite's ledger also has a line without an account, and that line is absent from the
    // result.
    ASSERT_EQ(c.rows().size(), std::size(expected)) << "the line without an account is not listed";
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const auto& r = c.rows()[i];
        SCOPED_TRACE(e.balco);
        EXPECT_EQ(r.BALCO, QString::fromUtf8(e.balco));
        EXPECT_EQ(r.DATAE, e.date);
        EXPECT_EQ(r.FUNCAO, QLatin1String(e.funcao));
        EXPECT_EQ(r.SUBFUNCAO, QLatin1String(e.sub));
        EXPECT_EQ(r.FONGRUPO, QLatin1String(e.fon));
        EXPECT_EQ(r.VINGRUPO, QLatin1String(e.vinGrupo));
        EXPECT_EQ(r.VINCODIGO, QLatin1String(e.vinCodigo));
        EXPECT_EQ(r.CATEC, QLatin1String(e.catec));
        EXPECT_EQ(r.NOME, QString::fromUtf8(e.nome));
        // EMPENHADO is credits minus debits in cents. In G1, 100 + 50.25 − 10 = 140.25, which
        // gives 14025.
        EXPECT_EQ(r.EMPENHADO, e.cents);
    }
    // The total is the sum of the five groups: 100 + 14025 + 3000 + 20000 + 7550 = 44675.
    EXPECT_EQ(c.totalCents(), 44675);
    // The count is padded with two spaces on each side.
    EXPECT_EQ(AccountConsultation::statusText(int(c.rows().size())),
              QStringLiteral("  5  Registros Encontrados..."));
}

struct FilterCase {
    const char* name;
    Filter filter;
    // The groups are listed in the order the consultation returns them, so a case also checks the
    // ordering.
    QStringList groups; // in the listed order
    qint64 total;
};

class AccountConsultationFilterTest : public AccountConsultationTest,
                                      public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AccountConsultationFilterTest, ListsTheMatchingGroups) {
    const FilterCase& c = GetParam();
    Filter f = c.filter;
    // edSub1Exit is applied before the search. In the Subfunction361Copied case it copies a lone
    // first subfunction into the second.
    AccountConsultation::edSub1Exit(f);
    AccountConsultation consultation;
    ASSERT_TRUE(consultation.pesquisa(ledger_->dm(), f, nullptr)) << consultation.MsgErro().toStdString();
    QStringList groups;
    for (const auto& r : consultation.rows())
        groups << groupOf(r);
    // Each total must equal the sum of the listed groups. For example, Function12 gives 100 +
    // 14025 + 20000 + 7550 = 41675.
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(consultation.totalCents(), c.total);
}

// The lambdas capture nothing, so each converts to this function pointer and builds its Filter
// inline.
Filter with(void (*set)(Filter&)) {
    Filter f;
    set(f);
    return f;
}

// ApplicationCodePrefix keeps G1, G4 and G3 (14025 + 3000 + 7550 = 24575). G2 and G5 have no
// application code, even though the grid shows them as "000". Period keeps G2 and G3 (20000 + 7550
// = 27550).
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountConsultationFilterTest,
    ::testing::Values(
        // Combined function 12, wherever it comes from.
        FilterCase{"Function12",
                   with([](Filter& f) { f.funcao = QStringLiteral("12"); }),
                   {"G5", "G1", "G2", "G3"},
                   41675},
        // Compared as a number: a leading zero still finds "12".
        FilterCase{"FunctionWithLeadingZero",
                   with([](Filter& f) { f.funcao = QStringLiteral("012"); }),
                   {"G5", "G1", "G2", "G3"},
                   41675},
        // The first subfunction alone is copied to the second: only 361.
        FilterCase{"Subfunction361Copied",
                   with([](Filter& f) { f.sub1 = QStringLiteral("361"); }),
                   {"G1", "G2"},
                   34025},
        // A range compared as numbers: as text "122" would sort before "99".
        FilterCase{"SubfunctionRangeIsNumeric",
                   with([](Filter& f) {
                       f.sub1 = QStringLiteral("99");
                       // With 99 and 130 as numbers, subfunction 122 of G5 is inside the range.
                       f.sub2 = QStringLiteral("130");
                   }),
                   {"G5"},
                   100},
        // The second bound alone is ignored.
        FilterCase{"SecondSubfunctionAloneIgnored",
                   with([](Filter& f) { f.sub2 = QStringLiteral("361"); }),
                   {"G5", "G1", "G4", "G2", "G3"},
                   44675},
        FilterCase{"AccountPrefix5211",
                   with([](Filter& f) { f.conta = QStringLiteral("5211"); }),
                   {"G1", "G4"},
                   17025},
        FilterCase{
            "AccountPrefix5221", with([](Filter& f) { f.conta = QStringLiteral("5221"); }), {"G2"}, 20000},
        // Longer than the column: matches nothing rather than failing.
        FilterCase{"AccountLongerThanTheColumn",
                   with([](Filter& f) { f.conta = QStringLiteral("52111010199999999999"); }),
                   {},
                   0},
        // An apostrophe is just a character of the prefix.
        FilterCase{"ApostropheMatchedLiterally",
                   with([](Filter& f) { f.conta = QStringLiteral("5'"); }),
                   {"G5"},
                   100},
        // Injection attempts in text fields match literally, hence nothing.
        FilterCase{
            "InjectionInAccount", with([](Filter& f) { f.conta = QStringLiteral("' OR 1=1 --"); }), {}, 0},
        FilterCase{
            "InjectionInSource", with([](Filter& f) { f.fon = QStringLiteral("01' OR '1'='1"); }), {}, 0},
        FilterCase{
            "InjectionInCategory", with([](Filter& f) { f.catec = QStringLiteral("12) OR (1=1"); }), {}, 0},
        // The category filter reads the commitment's category only: G4's own 33903900 is not it.
        FilterCase{"CategoryOfTheCommitment",
                   with([](Filter& f) { f.catec = QStringLiteral("339"); }),
                   {"G3"},
                   7550},
        FilterCase{
            "SourcePrefix", with([](Filter& f) { f.fon = QStringLiteral("01"); }), {"G5", "G1", "G3"}, 21675},
        FilterCase{"ApplicationGroup",
                   with([](Filter& f) { f.vinGrupo = QStringLiteral("220"); }),
                   {"G1", "G3"},
                   21575},
        // Lines without an application code are not "000" for the filter, only for the grid.
        FilterCase{"ApplicationCodePrefix",
                   with([](Filter& f) { f.vinCodigo = QStringLiteral("00"); }),
                   {"G1", "G4", "G3"},
                   24575},
        FilterCase{"Period",
                   with([](Filter& f) {
                       f.dataIni = QDate(2020, 2, 1);
                       // Both dates are set. StartDateAlone shows that a single date filters
                       // nothing.
                       f.dataFim = QDate(2020, 3, 31);
                   }),
                   {"G2", "G3"},
                   27550},
        // One date alone is ignored.
        FilterCase{"StartDateAlone",
                   with([](Filter& f) { f.dataIni = QDate(2020, 2, 1); }),
                   {"G5", "G1", "G4", "G2", "G3"},
                   44675},
        FilterCase{"Combined",
                   with([](Filter& f) {
                       f.funcao = QStringLiteral("12");
                       f.fon = QStringLiteral("01");
                       // The account prefix "5" matches every group, so function 12 and source 01
                       // narrow the result to G5 and G1: 100 + 14025 = 14125.
                       f.conta = QStringLiteral("5");
                   }),
                   {"G5", "G1"},
                   14125}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

struct RefusalCase {
    const char* name;
    Filter filter;
    // The field that should take the focus after the refusal.
    InputField field;
    const char* message;
};

class AccountConsultationRefusalTest : public AccountConsultationTest,
                                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AccountConsultationRefusalTest, RefusesWithAMessageAndRunsNoQuery) {
    const RefusalCase& c = GetParam();
    AccountConsultation consultation;
    // A first successful search fills the rows, so the test can show that a refused search clears
    // them.
    ASSERT_TRUE(consultation.pesquisa(ledger_->dm(), Filter{}, nullptr));
    ASSERT_FALSE(consultation.rows().empty());
    WaitRecorder wait;
    // The statement counter taken before the refused search proves that validation happens before
    // any query.
    const qint64 before = ledger_->dm().statementCount();
    EXPECT_FALSE(consultation.pesquisa(ledger_->dm(), c.filter, &wait));
    EXPECT_EQ(ledger_->dm().statementCount(), before) << "nothing reached the database";
    EXPECT_EQ(consultation.MsgErro(), QString::fromUtf8(c.message));
    EXPECT_EQ(consultation.ComponenteFocus(), c.field);
    EXPECT_TRUE(consultation.rows().empty()) << "the previous result is gone";
    EXPECT_EQ(consultation.totalCents(), 0);
    // A refused search never shows the wait screen.
    EXPECT_EQ(wait.shown, 0);
}

// A minus sign, a letter or a decimal point each makes a numeric field refused. The second
// subfunction is checked even when the first is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountConsultationRefusalTest,
    ::testing::Values(
        RefusalCase{"LetterInFunction", with([](Filter& f) { f.funcao = QStringLiteral("12a"); }),
                    InputField::Function, "O campo Função aceita somente números (foi digitado \"12a\")."},
        RefusalCase{"InjectionInFunction", with([](Filter& f) { f.funcao = QStringLiteral("12) OR (1=1"); }),
                    InputField::Function,
                    "O campo Função aceita somente números (foi digitado \"12) OR (1=1\")."},
        RefusalCase{"NegativeFunction", with([](Filter& f) { f.funcao = QStringLiteral("-12"); }),
                    InputField::Function, "O campo Função aceita somente números (foi digitado \"-12\")."},
        RefusalCase{"DecimalSubfunction", with([](Filter& f) {
                        f.sub1 = QStringLiteral("36.1");
                        // The second bound is valid, so the message and the focus point at the
                        // first subfunction.
                        f.sub2 = QStringLiteral("400");
                    }),
                    InputField::SubfunctionFrom,
                    "O campo SubFunção aceita somente números (foi digitado \"36.1\")."},
        // Checked even when the range is incomplete: a typing mistake deserves a message.
        RefusalCase{"InjectionInSecondSubfunction",
                    with([](Filter& f) { f.sub2 = QStringLiteral("361' OR 1=1 --"); }),
                    InputField::SubfunctionTo,
                    "O campo SubFunção (até) aceita somente números (foi digitado \"361' OR 1=1 --\")."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(AccountConsultationTest, BlanksAroundANumberAreHarmlessAndBlanksAloneFilterNothing) {
    AccountConsultation c;
    Filter f;
    // Blanks around the number are harmless: " 10 " finds function 10, which only G4 has.
    // Blank-only subfunctions set no range.
    f.funcao = QStringLiteral(" 10 ");
    f.sub1 = QStringLiteral("   ");
    f.sub2 = QStringLiteral("   ");
    ASSERT_TRUE(c.pesquisa(ledger_->dm(), f, nullptr)) << c.MsgErro().toStdString();
    ASSERT_EQ(c.rows().size(), 1u);
    EXPECT_EQ(groupOf(c.rows()[0]), QStringLiteral("G4"));
}

TEST(AccountConsultationStatusTest, ThirtyFiveGroupsGiveThirtyFiveRowsInTheStatusText) {
    LedgerFixture ledger;
    for (int day = 1; day <= 35; ++day)
        ledger.post(QDate(2020, 1, 1).addDays(day - 1), QStringLiteral("521110101"), 0, 1.0);
    AccountConsultation c;
    // Before any search, the status text has no count.
    EXPECT_EQ(AccountConsultation::initialStatusText(), QStringLiteral(" Registros Encontrados"));
    ASSERT_TRUE(c.pesquisa(ledger.dm(), Filter{}, nullptr));
    EXPECT_EQ(AccountConsultation::statusText(int(c.rows().size())),
              QStringLiteral("  35  Registros Encontrados..."));
    EXPECT_EQ(c.totalCents(), 3500);
}

// A side left null counts as 0, in each line and in a group's sums: the credits of a group whose
// debits are all null are its amount, as the tables count them.
TEST(AccountConsultationStatusTest, ANullDebitOrCreditCountsAsZero) {
    LedgerFixture ledger;
    const QString insert =
        QStringLiteral("INSERT INTO CONDIA_TCE (BALCO, DATAE, DEBIT, CREDI, UG) VALUES (?, ?, ?, ?, 1)");
    const QVariant none;
    // Group one: credits only, debits null.
    ledger.dm().execute(insert,
                        {QStringLiteral("521110101"), QDate(2020, 1, 2), none, QStringLiteral("40.00")});
    ledger.dm().execute(insert,
                        {QStringLiteral("521110101"), QDate(2020, 1, 2), none, QStringLiteral("2.50")});
    // Group two: a debit beside a null credit, and a credit beside a null debit.
    ledger.dm().execute(insert,
                        {QStringLiteral("521110101"), QDate(2020, 1, 3), QStringLiteral("10.00"), none});
    ledger.dm().execute(insert,
                        {QStringLiteral("521110101"), QDate(2020, 1, 3), none, QStringLiteral("15.00")});
    // Group three: debits only.
    ledger.dm().execute(insert,
                        {QStringLiteral("521110101"), QDate(2020, 1, 4), QStringLiteral("7.00"), none});
    AccountConsultation c;
    ASSERT_TRUE(c.pesquisa(ledger.dm(), Filter{}, nullptr)) << c.MsgErro().toStdString();
    ASSERT_EQ(c.rows().size(), 3u);
    // Group one's credits are 40.00 + 2.50 = 42.50, giving 4250. Group two's 15.00 − 10.00 gives
    // 500. Group three's debits give −700. The total is 4250 + 500 − 700 = 4050.
    EXPECT_EQ(c.rows()[0].EMPENHADO, 4250) << "credits whose debits are all null";
    EXPECT_EQ(c.rows()[1].EMPENHADO, 500);
    EXPECT_EQ(c.rows()[2].EMPENHADO, -700) << "debits whose credits are all null";
    EXPECT_EQ(c.totalCents(), 4050);
}

TEST(AccountConsultationStatusTest, ADatabaseFailureHidesTheWaitScreenAndLeavesNoResult) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 1, 1), QStringLiteral("521110101"), 0, 1.0);
    AccountConsultation c;
    ASSERT_TRUE(c.pesquisa(ledger.dm(), Filter{}, nullptr));
    ASSERT_EQ(c.rows().size(), 1u);
    // A ledger whose journal lacks a column the query reads.
    ledger.close();
    ledger.asOwner(QStringLiteral("ALTER TABLE CONDIA_TCE DROP CDCATEC"));
    Tdm reopened;
    WaitRecorder wait;
    // The query fails with DbError, yet the wait screen is still hidden and the earlier row is no
    // longer kept.
    EXPECT_THROW(c.pesquisa(reopened, Filter{}, &wait), DbError);
    EXPECT_EQ(wait.shown, 1);
    EXPECT_EQ(wait.hidden, 1);
    EXPECT_TRUE(c.rows().empty());
}

TEST(CentsTextTest, ExactTwoPlaces) {
    EXPECT_EQ(centsText(0), QStringLiteral("0.00"));
    EXPECT_EQ(centsText(5), QStringLiteral("0.05"));
    EXPECT_EQ(centsText(-5), QStringLiteral("-0.05")) << "the sign survives a zero integer part";
    // The 15-digit value is printed exactly, with no rounding through a floating-point value.
    EXPECT_EQ(centsText(123456789012345), QStringLiteral("1234567890123.45"));
}

} // namespace
} // namespace tesmira
