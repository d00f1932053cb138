#include "tools/BankReconciliation.h"

#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/LockWaitLimit.h"
#include "support/LedgerFixture.h"
#include "support/WaitRecorder.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <optional>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::WaitRecorder;

struct FormCase {
    const char* name;
    const char* conta;
    const char* contaXml;
    const char* dv;
    const char* number;
    const char* digit;
};

class BankFileFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(BankFileFormTest, AsTheCourtsFilesWriteIt) {
    const FormCase& c = GetParam();
    const BankFileForm form =
        bankFileForm(QString::fromUtf8(c.conta), QString::fromUtf8(c.contaXml), QString::fromUtf8(c.dv));
    EXPECT_EQ(form.number, QString::fromUtf8(c.number));
    EXPECT_EQ(form.digit, QString::fromUtf8(c.digit));
}

INSTANTIATE_TEST_SUITE_P(Cases, BankFileFormTest,
                         ::testing::Values(
                             // Punctuation dropped from the number; the last character is the digit.
                             FormCase{"Punctuated", "1.23-4", "", "", "123", "4"},
                             FormCase{"LetterDigit", "123X", "", "", "123", "X"},
                             FormCase{"LowerCaseDigit", "123x", "", "", "123", "X"},
                             // A blank last character means no digit.
                             FormCase{"BlankDigit", "123 ", "", "", "123", ""},
                             FormCase{"SingleCharacter", "7", "", "", "", "7"},
                             // The register's own file spelling wins, kept as stored.
                             FormCase{"FileSpelling", "1234", "0001-23", "x", "0001-23", "x"},
                             FormCase{"FileSpellingBlankDigit", "1234", "000123", "  ", "000123", ""},
                             FormCase{"FileSpellingOnlyBlanks", "1234", "   ", "9", "123", "4"},
                             // An empty code has no file form at all.
                             FormCase{"EmptyCode", "", "000123", "9", "", ""},
                             FormCase{"BlankCode", "   ", "", "", "", ""}),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// Entities, register and journal lines named by HISTORICO:
//   entity 1 not merged ("N"), locked; entity 2 not merged (null), locked, with an old saved
//   lock; entity 3 merged ("S"), not locked, with a saved lock.
class BankReconciliationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Tdm& tdm = ledger_.dm();
        const QString entity = QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, INCORPORADO, TRAVADIARIO, "
                                              "BKP_TRAVADIARIO) VALUES (?, ?, ?, ?)");
        tdm.execute(entity, {1, QStringLiteral("N"), QDate(2020, 3, 31), QVariant()});
        tdm.execute(entity, {2, QVariant(), QDate(2020, 6, 30), QDate(2019, 12, 31)});
        tdm.execute(entity, {3, QStringLiteral("S"), QVariant(), QDate(2020, 1, 1)});
    }

    void account(const QString& conta, const QVariant& contaXml = {}, const QVariant& dv = {}) {
        ledger_.dm().execute(
            QStringLiteral("INSERT INTO DESCON (CONTA, CONTA_XML, DV_CONTA_XML) VALUES (?, ?, ?)"),
            {conta, contaXml, dv});
    }
    void line(const QString& name, int ug, const QVariant& contaXml, const QVariant& dv,
              const QVariant& conta = {}) {
        ledger_.dm().execute(QStringLiteral("INSERT INTO CONDIA_TCE (HISTORICO, UG, CONTA_XML, DVCONTA_XML, "
                                            "CONTA, BALCO, DATAE) VALUES (?, ?, ?, ?, ?, '111110101', ?)"),
                             {name, ug, contaXml, dv, conta, QDate(2020, 1, 2)});
    }

    // Line name → CONTA ("<null>" for null).
    static QMap<QString, QString> codesOf(Tdm& tdm) {
        const QueryResult r =
            tdm.select(QStringLiteral("SELECT HISTORICO, CONTA FROM CONDIA_TCE ORDER BY HISTORICO"));
        QMap<QString, QString> m;
        for (int i = 0; i < r.size(); ++i)
            m.insert(r.text(i, QStringLiteral("HISTORICO")), r.isNull(i, QStringLiteral("CONTA"))
                                                                 ? QStringLiteral("<null>")
                                                                 : r.text(i, QStringLiteral("CONTA")));
        return m;
    }
    // Entity → "lock|saved lock".
    static QMap<int, QString> locksOf(Tdm& tdm) {
        const QueryResult r = tdm.select(
            QStringLiteral("SELECT EMPRESA, TRAVADIARIO, BKP_TRAVADIARIO FROM TABEMPRESA ORDER BY EMPRESA"));
        QMap<int, QString> m;
        auto text = [&](int i, const char* col) {
            return r.isNull(i, QLatin1String(col))
                       ? QStringLiteral("<null>")
                       : r.value(i, QLatin1String(col)).toDate().toString(Qt::ISODate);
        };
        for (int i = 0; i < r.size(); ++i)
            m.insert(r.value(i, QStringLiteral("EMPRESA")).toInt(),
                     text(i, "TRAVADIARIO") + QLatin1Char('|') + text(i, "BKP_TRAVADIARIO"));
        return m;
    }

    QMap<QString, QString> codes() { return codesOf(ledger_.dm()); }
    QMap<int, QString> locks() { return locksOf(ledger_.dm()); }

    // The register and journal of the edge cases.
    void fillRegisterAndJournal() {
        account(QStringLiteral("1.23-4"));
        account(QStringLiteral("1234")); // the same file form, later in code order: never wins
        account(QStringLiteral("123X"));
        account(QStringLiteral("555x"));
        account(QStringLiteral("777"), QStringLiteral("000777"), QStringLiteral(" "));
        account(QStringLiteral("888"), QStringLiteral("8-8"), QStringLiteral("9"));
        line(QStringLiteral("a 123/4"), 1, QStringLiteral("123"), QStringLiteral("4"));
        line(QStringLiteral("b 123/X"), 1, QStringLiteral("123"), QStringLiteral("X"));
        line(QStringLiteral("c 555/X"), 2, QStringLiteral("555"), QStringLiteral("X"));
        line(QStringLiteral("d 000777/empty"), 1, QStringLiteral("000777"), QStringLiteral(""));
        line(QStringLiteral("e 000777/null"), 1, QStringLiteral("000777"), QVariant());
        line(QStringLiteral("f coded"), 1, QStringLiteral("123"), QStringLiteral("4"), QStringLiteral("OLD"));
        line(QStringLiteral("g merged"), 3, QStringLiteral("123"), QStringLiteral("4"));
        line(QStringLiteral("h unknown"), 1, QStringLiteral("999"), QStringLiteral("1"));
        line(QStringLiteral("i typed"), 1, QVariant(), QVariant());
        line(QStringLiteral("j 8-8/9"), 2, QStringLiteral("8-8"), QStringLiteral("9"));
    }

    LedgerFixture ledger_;
};

TEST_F(BankReconciliationTest, FillsEachLineFromTheFirstMatchingAccountAndRestoresTheLocks) {
    fillRegisterAndJournal();
    // a b c d e h j wait; f has its code, g's entity is merged, i is not from a file.
    EXPECT_EQ(pendingBankAccountLines(ledger_.dm()), 7);
    const QMap<int, QString> locksBefore = locks();
    WaitRecorder wait;
    EXPECT_EQ(reconcilePendingBankAccounts(ledger_.dm(), &wait), 6);
    EXPECT_EQ(wait.shown, 1);
    EXPECT_EQ(wait.hidden, 1);

    const QMap<QString, QString> expected{
        {"a 123/4", "1.23-4"},       // first in code order; "1234" has the same file form
        {"b 123/X", "123X"},         // a letter digit
        {"c 555/X", "555x"},         // a lower-case final x is the digit X
        {"d 000777/empty", "777"},   // file spelling with a blank digit: an empty digit
        {"e 000777/null", "<null>"}, // ... which a null digit does not match
        {"f coded", "OLD"},          // a line with a code is never changed
        {"g merged", "1.23-4"},      // not counted, but filled
        {"h unknown", "<null>"},     // no account of the register
        {"i typed", "<null>"},       // not from a file
        {"j 8-8/9", "888"},          // file spelling kept as stored
    };
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(pendingBankAccountLines(ledger_.dm()), 2);

    const QMap<int, QString> locksAfter = locks();
    for (int entity : {1, 2, 3}) {
        SCOPED_TRACE(entity);
        EXPECT_EQ(locksAfter[entity].section(QLatin1Char('|'), 0, 0),
                  locksBefore[entity].section(QLatin1Char('|'), 0, 0))
            << "every journal lock as before";
        EXPECT_EQ(locksAfter[entity].section(QLatin1Char('|'), 1, 1),
                  locksBefore[entity].section(QLatin1Char('|'), 0, 0))
            << "the saved lock holds the copy made when the locks were lifted";
    }
}

TEST_F(BankReconciliationTest, NothingRunsWhenNoLineWaits) {
    account(QStringLiteral("1.23-4"));
    line(QStringLiteral("f coded"), 1, QStringLiteral("123"), QStringLiteral("4"), QStringLiteral("OLD"));
    line(QStringLiteral("g merged"), 3, QStringLiteral("123"), QStringLiteral("4"));
    const QMap<int, QString> locksBefore = locks();
    const qint64 statements = ledger_.dm().statementCount();
    WaitRecorder wait;
    EXPECT_EQ(reconcilePendingBankAccounts(ledger_.dm(), &wait), 0);
    EXPECT_EQ(ledger_.dm().statementCount(), statements + 1) << "the count alone";
    EXPECT_EQ(wait.shown, 0);
    EXPECT_EQ(locks(), locksBefore) << "locks and saved locks untouched";
    EXPECT_EQ(codes().value(QStringLiteral("g merged")), QStringLiteral("<null>"))
        << "a merged entity's line waits for the next fill-in";
}

TEST_F(BankReconciliationTest, AnEmptyRegisterCodeFillsOnlyLinesWithEmptyFileFields) {
    account(QStringLiteral(""));
    line(QStringLiteral("empty"), 1, QStringLiteral(""), QStringLiteral(""));
    line(QStringLiteral("null digit"), 1, QStringLiteral(""), QVariant());
    EXPECT_EQ(ACERTA_CONTAS_BANCARIA(ledger_.dm(), nullptr), 1);
    EXPECT_EQ(codes(), (QMap<QString, QString>{{"empty", ""}, {"null digit", "<null>"}}));
}

TEST_F(BankReconciliationTest, AFailureMidwayLeavesEveryLineAndEveryLockAsBefore) {
    fillRegisterAndJournal();
    // The journal refuses the fourth account of the register, after three have filled lines.
    ledger_.close();
    ledger_.asOwner(QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_INJECTED_FAILURE "
                                   "CHECK (CONTA IS NULL OR CONTA <> '555x')"));
    Tdm tdm;
    WaitRecorder wait;
    const QMap<QString, QString> codesBefore = codesOf(tdm);
    const QMap<int, QString> locksBefore = locksOf(tdm);
    EXPECT_THROW(ACERTA_CONTAS_BANCARIA(tdm, &wait), DbError);
    EXPECT_EQ(wait.hidden, 1) << "the wait screen goes away";
    EXPECT_FALSE(tdm.inTransaction());
    EXPECT_EQ(codesOf(tdm), codesBefore) << "the lines filled before the failure are rolled back too";
    EXPECT_EQ(locksOf(tdm), locksBefore) << "locks and saved locks as before";
}

// Another program holds rows the fill-in must change (its transaction updated them and has not
// ended): the fill-in waits the bounded time, gives up with the reason, and has changed nothing;
// once the rows are free the same connection fills the lines.
struct HeldRowsCase {
    const char* name;
    const char* holder; // the other program's uncommitted statement
};

class HeldRowsTest : public BankReconciliationTest, public ::testing::WithParamInterface<HeldRowsCase> {};

TEST_P(HeldRowsTest, GivesUpAfterTheBoundedWaitWithNothingChanged) {
    fillRegisterAndJournal();
    const QMap<QString, QString> codesBefore = codes();
    const QMap<int, QString> locksBefore = locks();
    const QString holderName = QStringLiteral("HeldRowsTest");
    {
        const InstallSettings& settings = ledger_.dm().settings();
        QString reason;
        ASSERT_TRUE(openConnection(
            holderName, ConnectionParams::fromSettings(settings, settings.databaseFileName()), &reason))
            << reason.toStdString();
        QSqlDatabase holder = QSqlDatabase::database(holderName, false);
        ASSERT_TRUE(holder.transaction());
        {
            QSqlQuery q(holder);
            ASSERT_TRUE(q.exec(QString::fromUtf8(GetParam().holder)));
            ASSERT_EQ(q.numRowsAffected(), 1);
        }
        constexpr std::chrono::milliseconds limit{300};
        WaitRecorder wait;
        QElapsedTimer clock;
        clock.start();
        try {
            reconcilePendingBankAccounts(ledger_.dm(), &wait, limit);
            ADD_FAILURE() << "the fill-in ran through rows another program holds";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(kEntityRecordsBusy));
        }
        EXPECT_GE(clock.elapsed(), limit.count());
        EXPECT_LT(clock.elapsed(), 5000) << "the wait is bounded";
        EXPECT_EQ(wait.hidden, 1);
        EXPECT_FALSE(ledger_.dm().inTransaction());
        holder.rollback();
        holder.close();
    }
    QSqlDatabase::removeDatabase(holderName);
    EXPECT_EQ(codes(), codesBefore) << "no journal line changed";
    EXPECT_EQ(locks(), locksBefore) << "locks and saved locks as before";
    EXPECT_EQ(reconcilePendingBankAccounts(ledger_.dm(), nullptr, std::chrono::milliseconds(300)), 6)
        << "the rows free, the same connection fills the lines";
}

INSTANTIATE_TEST_SUITE_P(
    BankReconciliation, HeldRowsTest,
    ::testing::Values(
        // An entity's record: the first statement waits.
        HeldRowsCase{"EntityRecord", "UPDATE TABEMPRESA SET TRAVADIARIO = TRAVADIARIO WHERE EMPRESA = 2"},
        // A journal line: three accounts have filled lines before the fourth statement waits.
        HeldRowsCase{"JournalLine",
                     "UPDATE CONDIA_TCE SET HISTORICO = HISTORICO WHERE HISTORICO = 'c 555/X'"}),
    [](const ::testing::TestParamInfo<HeldRowsCase>& info) { return info.param.name; });

// The fill-in blames another program only for the cancellation its own bounded wait caused. The
// engine's real failures are taken: a statement cancelled by the wait, and one on a connection
// that was cut (its attachment ended from outside, as a server restart or a broken network does).
TEST_F(BankReconciliationTest, OnlyTheWaitsOwnCancellationBlamesAnotherProgram) {
    fillRegisterAndJournal();
    const QString otherName = QStringLiteral("OnlyTheWaitsOwnCancellation");
    std::optional<DbError> cancelled, cut;
    {
        const InstallSettings& settings = ledger_.dm().settings();
        QString reason;
        ASSERT_TRUE(openConnection(
            otherName, ConnectionParams::fromSettings(settings, settings.databaseFileName()), &reason))
            << reason.toStdString();
        QSqlDatabase other = QSqlDatabase::database(otherName, false);
        ASSERT_TRUE(other.transaction());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(
            QStringLiteral("UPDATE CONDIA_TCE SET HISTORICO = HISTORICO WHERE HISTORICO = 'c 555/X'")));
        {
            Tdm::Transaction transaction(ledger_.dm());
            LockWaitLimit limit(ledger_.dm().Conexao(), std::chrono::milliseconds(200));
            limit.arm();
            try {
                ledger_.dm().execute(
                    QStringLiteral("UPDATE CONDIA_TCE SET CONTA = CONTA WHERE HISTORICO = 'c 555/X'"));
            } catch (const DbError& e) {
                cancelled = e;
            }
            limit.disarm();
            ASSERT_TRUE(limit.expired());
        }
        ASSERT_TRUE(other.rollback());

        Tdm victim(settings);
        const QVariant id = victim.select(QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"))
                                .value(0, QStringLiteral("ID"));
        ledger_.asOwner(
            QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id.toLongLong()));
        try {
            victim.select(QStringLiteral("SELECT COUNT(*) AS N FROM CONDIA_TCE"));
        } catch (const DbError& e) {
            cut = e;
        }
        hold.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(otherName);
    ASSERT_TRUE(cancelled.has_value()) << "the held row was not waited for";
    ASSERT_TRUE(cut.has_value()) << "the cut connection still answered";
    ASSERT_FALSE(cut->text().isEmpty());
    const QString busy = QString::fromUtf8(kEntityRecordsBusy);
    struct Case {
        const char* name;
        const DbError& error;
        bool waitExpired;
        QString expected;
    } cases[] = {
        {"the wait's own cancellation", *cancelled, true, busy},
        // Someone else cancelled it (an administrator): no wait of ours ran out.
        {"a cancellation while the wait still ran", *cancelled, false, cancelled->text()},
        // The connection broke just as the wait ran out: the engine's reason, not another program.
        {"a cut connection after the wait ran out", *cut, true, cut->text()},
        {"a cut connection", *cut, false, cut->text()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillInFailure(c.error, c.waitExpired).text().toStdString(), c.expected.toStdString())
            << c.name;
    EXPECT_TRUE(isCancellation(*cancelled)) << cancelled->text().toStdString();
    EXPECT_FALSE(isCancellation(*cut)) << cut->text().toStdString();
}

} // namespace
} // namespace tesmira
