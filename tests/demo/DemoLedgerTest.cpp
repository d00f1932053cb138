/*
 * Tests the demo generator. createLedgerDatabase builds an empty ledger schema for one connection
 * user, and createDemoInstallation writes KORA.INI and an ARQ<year> folder holding a ledger filled
 * from a seed. Ledger opens its own named Qt SQL connection the way the program does and returns
 * rows as QVariant lists. fingerprint hashes the generated tables so that two runs can be compared
 * row by row. The tests cover column access, role, defaults and indexes of the empty schema;
 * refusal to replace an installation that is not a demo, and replacement with force; seed
 * determinism, size and year span; code page text; the logo; and one sign check on each figure the
 * printed tables are built from.
 */
#include "demo/DemoLedger.h"
#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tesmira {
namespace {

using demo::createDemoInstallation;
using demo::createLedgerDatabase;
using demo::DemoOptions;

// A connection to a ledger as the program makes it: the configured user, the suite's role,
// code page 1252. Each instance has a connection name of its own.
class Ledger {
  public:
    // Each instance takes a new name from the shared atomic counter, so several connections can be
    // open at once, as SameSeedGivesTheSameLedgerAndAnotherSeedAnother does with three. A failed
    // open is recorded as a test failure, but the object is still built, so callers check
    // opened().
    explicit Ledger(const ConnectionParams& params) : name_(QStringLiteral("demo-test-%1").arg(++counter_)) {
        QString reason;
        opened_ = openConnection(name_, params, &reason);
        EXPECT_TRUE(opened_) << reason.toStdString();
    }
    // The installation in `home`, through its settings file.
    static ConnectionParams ofInstallation(const QString& home) {
        // Reads the settings file in that folder and connects to the database file named there, in
        // the same way the program finds its ledger.
        const InstallSettings s = InstallSettings::fromFile(home + QStringLiteral("/KORA.INI"));
        return ConnectionParams::fromSettings(s, s.databaseFileName());
    }
    // The handle is closed inside its own block so that this copy is destroyed before
    // removeDatabase. Qt warns when a connection is removed while a handle to it still exists.
    ~Ledger() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // Copies would share one connection name, and each copy's destructor would remove that same
    // connection.
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    bool opened() const { return opened_; }

    // Runs a statement; the error text when it fails, empty when it succeeds.
    QString run(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        return q.exec(sql) ? QString() : q.lastError().text();
    }

    std::vector<QVariantList> rows(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        // Forward-only, so Qt does not keep rows already read, which matters for the large journal
        // hashed by fingerprint.
        q.setForwardOnly(true);
        std::vector<QVariantList> out;
        // A failing query is reported through ADD_FAILURE and yields no rows, so callers go on
        // with an empty result rather than stopping.
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out.push_back(row);
        }
        return out;
    }

    QVariant value(const QString& sql) {
        const auto r = rows(sql);
        // First column of the first row, or a null QVariant when the query returned no rows or
        // failed. EveryTableLineHasFiguresToShow relies on that null.
        return r.empty() || r.front().isEmpty() ? QVariant() : r.front().front();
    }

  private:
    // Shared by all instances; atomic so that names stay unique even if connections are opened
    // from several threads.
    static inline std::atomic<int> counter_{0};
    QString name_;
    bool opened_ = false;
};

// Defaults of 2000 journal lines and the year 2020. Only the seed changes between most tests.
DemoOptions options(quint64 seed, qint64 lines = 2000, int year = 2020) {
    DemoOptions o;
    o.seed = seed;
    o.lines = lines;
    o.year = year;
    return o;
}

// A digest of every row of the tables the generator fills, in key order.
QByteArray fingerprint(Ledger& ledger) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Amounts are cast to VARCHAR so their exact decimal text, not a floating value, is what gets
    // hashed. Every query orders by its key except LOGO, so equal ledgers give equal digests.
    const char* const queries[] = {
        "SELECT PKCONDIA, LANCAMENTO, DATAE, BALCO, CAST(DEBIT AS VARCHAR(20)), CAST(CREDI AS VARCHAR(20)), "
        "HISTORICO, CODRE, IE, UG, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FICHA_DES, "
        "PKEMP, "
        "CONTA, CONTA_XML, DVCONTA_XML FROM CONDIA_TCE ORDER BY PKCONDIA",
        "SELECT PKEMP, EMPENHO, ANO, FICHA, UG, DATAEMP, CAST(VALOR AS VARCHAR(20)), CREDOR, CATEC, "
        "CATEC_ANT, "
        "CFPRO_ANT FROM DESPES ORDER BY PKEMP",
        "SELECT FICHA, CAST(VALOR AS VARCHAR(20)) FROM DESDIS ORDER BY FICHA",
        "SELECT LOGO FROM LOGO",
    };
    for (const char* sql : queries)
        for (const QVariantList& row : ledger.rows(QLatin1String(sql)))
            for (const QVariant& v : row)
                hash.addData((v.isNull() ? QByteArray("<null>") : v.toByteArray()) + '\x1f');
    return hash.result().toHex();
}

// ------------------------------------------------------------------------------------------

// What the program reads and writes, table by table: the connection user must reach every
// column, and the role the connection asks for must exist and be granted.
struct TableCase {
    // Table name, and a comma-separated list of the columns the program reads from or writes to
    // it.
    const char* table;
    const char* columns;
};

// The first column of each list is the one the UPDATE probe writes back to itself.
const TableCase kTables[] = {
    {"CONDIA_TCE", "DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, FONGRUPO, VINGRUPO, VINCODIGO, CDFUNCAO, "
                   "CDSUBFUNCAO, CDCATEC, FICHA_DES, PKEMP, CONTA, CONTA_XML, DVCONTA_XML"},
    {"RECTAB", "CODRE, CODRENUMERO, NOMRE"},
    {"FONGRUPO", "FONGRUPO, FONGRUPODESC"},
    {"VINCODIGO", "VINGRUPO, VINCODIGO, VINCODIGONOME"},
    {"DESDIS", "FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE"},
    {"DESPES", "PKEMP, CATEC, CATEC_ANT, CFPRO_ANT"},
    {"TABCATEC", "CATEC, NOME"},
    {"TABSUBFUNCAO", "SUBFUNCAO, NOME"},
    {"TABEMPRESA",
     "EMPRESA, NOME, ADM, INCORPORADO, TRAVADIARIO, BKP_TRAVADIARIO, NOME_AUTORID, CARGO_AUTORID, "
     "CPF_AUTORID, NOME_CONT, CARGO_CONTADOR, CPF_CONT, NOME_TESOU, CARGO_TESOU, CPF_TESOU, "
     "NOME_ORDENA, CARGO_ORDENA, CPF_ORDENA, NOME_FINAN, CARGO_FINAN, CPF_FINAN"},
    {"DESCON", "CONTA, BANCO, AGENCIA, RECUR, VINGRUPO, VINCODIGO, CONTA_XML, DV_CONTA_XML"},
    {"CADCLI", "CLNT1, CGC, ENDERE, MEXER, EMPRESA"},
    {"LOGO", "LOGO, MOSTRA"},
    {"XMLFORFILES", "NOMEARQUIVO, ARQUIVO"},
};

class EmptyLedgerTest : public testing::Test {
  protected:
    // Each test gets a new empty ledger in its own temporary folder, built for the same user that
    // params() connects with.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("KORA2020.FDB"));
        createLedgerDatabase(path_, QStringLiteral("CSCHASM9"));
    }
    // No role is set here. The check below therefore expects the role to come from how the
    // connection is opened, not from these fields.
    ConnectionParams params() const {
        ConnectionParams p;
        p.database = path_;
        p.user = QStringLiteral("CSCHASM9");
        p.password = QStringLiteral("tvbq");
        return p;
    }
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(EmptyLedgerTest, ConnectionUserReadsAndWritesEveryColumnThroughTheSuiteRole) {
    Ledger ledger(params());
    ASSERT_TRUE(ledger.opened());
    // CURRENT_ROLE is padded by the engine, so it is trimmed before it is compared with ROLENAME.
    EXPECT_EQ(ledger.value(QStringLiteral("SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE")).toString(),
              QStringLiteral("ROLENAME"))
        << "the role named in the connection must exist and be granted, or the engine drops it";
    for (const TableCase& t : kTables) {
        SCOPED_TRACE(t.table);
        const QString table = QLatin1String(t.table);
        const QString columns = QLatin1String(t.columns);
        // Text before the first comma, trimmed: for RECTAB this is CODRE.
        const QString first = columns.section(QLatin1Char(','), 0, 0).trimmed();
        EXPECT_EQ(ledger.run(QStringLiteral("SELECT %1 FROM %2").arg(columns, table)), QString());
        // WHERE 1 = 0 matches no row, so the UPDATE proves write access to the column without
        // changing anything.
        EXPECT_EQ(ledger.run(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, first)),
                  QString());
        // Every listed table, even CADCLI and LOGO, starts with zero rows.
        EXPECT_EQ(ledger.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
            << "an empty ledger leaves even the client record and the logo to its user";
    }
}

TEST_F(EmptyLedgerTest, PartialJournalLineGetsItsKeyAndZeroAmounts) {
    Ledger ledger(params());
    ASSERT_TRUE(ledger.opened());
    // Other programs (and the tests' own small ledgers) insert only the columns they know.
    ASSERT_EQ(ledger.run(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, CREDI) "
                                        "VALUES ('2020-03-31', '621200000', 10.50)")),
              QString());
    ASSERT_EQ(ledger.run(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT) "
                                        "VALUES ('2020-03-31', '621200000', 0.25)")),
              QString());
    // 10.50 in credits minus 0.25 in debits gives 10.25. The cast to VARCHAR keeps exactly two
    // decimals in the text.
    EXPECT_EQ(
        ledger.value(QStringLiteral("SELECT CAST(SUM(CREDI) - SUM(DEBIT) AS VARCHAR(20)) FROM CONDIA_TCE"))
            .toString(),
        QStringLiteral("10.25"))
        << "a missing amount must count as zero, not make the difference null";
}

// One column that must lead an active index, with the reason printed when the check fails.
struct IndexCase {
    const char* table;
    const char* column;
    const char* why;
};

TEST_F(EmptyLedgerTest, KeysAndIndexesTheQueriesLeanOn) {
    Ledger ledger(params());
    ASSERT_TRUE(ledger.opened());
    const IndexCase cases[] = {
        {"CONDIA_TCE", "BALCO", "every table selects journal lines by account pattern"},
        {"CONDIA_TCE", "DATAE", "every figure is bounded by the period's last day"},
        {"CONDIA_TCE", "CONTA_XML", "the bank-account fill-in searches by the file's account"},
        {"RECTAB", "CODRENUMERO", "revenue names are joined by the digits-only code"},
        {"RECTAB", "CODRE", "primary key"},
        {"FONGRUPO", "FONGRUPO", "primary key"},
        {"VINCODIGO", "VINGRUPO", "primary key, first part"},
        {"DESDIS", "FICHA", "primary key"},
        {"DESPES", "PKEMP", "primary key"},
        {"TABCATEC", "CATEC", "primary key"},
        {"TABSUBFUNCAO", "SUBFUNCAO", "primary key"},
        {"TABEMPRESA", "EMPRESA", "primary key"},
        {"DESCON", "CONTA", "primary key"},
        {"CADCLI", "CGC", "primary key"},
        {"XMLFORFILES", "NOMEARQUIVO", "primary key"},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Counts the active indexes in which the column is the first segment, position 0. An
        // inactive index, or one where the column comes second, does not count.
        const QString sql =
            QStringLiteral(
                "SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = '%1' AND S.RDB$FIELD_NAME = '%2' "
                "AND S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0")
                .arg(QLatin1String(c.table), QLatin1String(c.column));
        // At least one such index is required; more than one also passes.
        EXPECT_GE(ledger.value(sql).toInt(), 1) << c.table << "." << c.column;
    }
}

TEST(DemoLedgerSchema, RefusesAUserNameThatIsNotAnIdentifier) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.FDB"));
    // A user name with a statement separator is refused with DbError before any database file is
    // created.
    EXPECT_THROW(createLedgerDatabase(path, QStringLiteral("CSCHASM9; DROP TABLE X")), DbError);
    EXPECT_FALSE(QFile::exists(path));
}

// ------------------------------------------------------------------------------------------

TEST(DemoInstallation, WritesSettingsThatLeadTheProgramToTheLedger) {
    QTemporaryDir dir;
    // Seed 1 with the default 2000 lines and year 2020.
    createDemoInstallation(dir.path(), options(1));
    QFile ini(dir.filePath(QStringLiteral("KORA.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The path is written with native separators and ends in a separator, so the program can
    // append the file name directly.
    const QString base = QDir::toNativeSeparators(QDir(dir.path()).absolutePath()) + QDir::separator();
    // The whole file is compared byte for byte: CRLF line ends, an empty Servidor entry and
    // TERMINAL_SERVICES set to N.
    EXPECT_EQ(ini.readAll(), QStringLiteral("[KORA]\r\nano=2020\r\nServidor=\r\nCaminho_Base_Dados=%1\r\n"
                                            "TERMINAL_SERVICES=N\r\n")
                                 .arg(base)
                                 .toUtf8());
    const InstallSettings s = InstallSettings::fromFile(ini.fileName());
    // The file name is derived from the settings alone, and the file itself sits in the ARQ2020
    // folder.
    EXPECT_EQ(s.databaseFileName(), QStringLiteral("KORA2020.FDB"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ARQ2020/KORA2020.FDB"))));
    // The same trial connection that runs at start-up must succeed with these settings.
    EXPECT_TRUE(TestaConexao(s.databaseFileName(), s)) << "the trial connection of the start-up must pass";
}

struct ExistingCase {
    const char* name;
    const char* file;   // created empty before the run, when not null
    const char* folder; // created before the run, when not null
};

// Each parameter leaves an installation behind that has no demo marker: a settings file, the year
// folder of the run, or another year's folder.
class RefusalTest : public testing::TestWithParam<ExistingCase> {};

// A folder that holds a real installation (no demo marker) is refused with or without --force:
// replacing it would destroy the municipality's ledger.
TEST_P(RefusalTest, LeavesAnInstallationThatIsNotADemoAlone) {
    const ExistingCase& c = GetParam();
    QTemporaryDir dir;
    if (c.file) {
        QFile f(dir.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Contents that must survive the refused run byte for byte.
        f.write("[KORA]\r\nano=2019\r\n");
    }
    if (c.folder) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(c.folder)));
    }

    DemoOptions forced = options(1);
    forced.force = true;
    // The same folder is tried first without force and then with force; both runs must be refused.
    for (const DemoOptions& o : {options(1), forced}) {
        try {
            createDemoInstallation(dir.path(), o);
            ADD_FAILURE() << "not refused, force " << o.force;
        } catch (const DbError& e) {
            // With --force the reason is the missing marker, which the message names.
            if (o.force) {
                // Only the forced run's message is checked. Without force the refusal may have
                // another reason.
                EXPECT_TRUE(e.text().contains(QLatin1String(demo::kDemoMarker))) << e.text().toStdString();
            }
        }
        // A refused run creates neither the ledger nor the marker that would let a later forced
        // run replace the folder.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ARQ2020/KORA2020.FDB"))));
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(demo::kDemoMarker))));
        if (c.file) {
            QFile f(dir.filePath(QLatin1String(c.file)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("[KORA]\r\nano=2019\r\n"))
                << "the refused run must not touch the file";
        }
    }
}

// The case's name field becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Existing, RefusalTest,
                         testing::Values(ExistingCase{"SettingsFile", "KORA.INI", nullptr},
                                         ExistingCase{"YearFolder", nullptr, "ARQ2020"},
                                         ExistingCase{"OtherYearFolder", nullptr, "ARQ2019/KORA"}),
                         [](const testing::TestParamInfo<ExistingCase>& info) { return info.param.name; });

TEST(DemoInstallation, ForceReplacesTheLedgerOfAFormerRun) {
    QTemporaryDir dir;
    createDemoInstallation(dir.path(), options(1));
    QByteArray before;
    {
        Ledger ledger(Ledger::ofInstallation(dir.path()));
        before = fingerprint(ledger);
    }
    // Even a folder from an earlier demo run is refused without force.
    EXPECT_THROW(createDemoInstallation(dir.path(), options(2)), DbError);
    {
        Ledger ledger(Ledger::ofInstallation(dir.path()));
        // The refused run did not alter any row of the ledger that was already there.
        EXPECT_EQ(fingerprint(ledger), before) << "a refused run keeps the former ledger as it was";
    }
    DemoOptions forced = options(2);
    forced.force = true;
    // With force and another seed the former demo ledger is replaced, so its digest changes.
    createDemoInstallation(dir.path(), forced);
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    EXPECT_NE(fingerprint(ledger), before);
}

TEST(DemoInstallation, SameSeedGivesTheSameLedgerAndAnotherSeedAnother) {
    QTemporaryDir a, b, c;
    createDemoInstallation(a.path(), options(7));
    createDemoInstallation(b.path(), options(7));
    createDemoInstallation(c.path(), options(8));
    const QString sums = QStringLiteral("SELECT COUNT(*), CAST(SUM(DEBIT) AS VARCHAR(20)), "
                                        "CAST(SUM(CREDI) AS VARCHAR(20)) FROM CONDIA_TCE");
    Ledger la(Ledger::ofInstallation(a.path()));
    Ledger lb(Ledger::ofInstallation(b.path()));
    Ledger lc(Ledger::ofInstallation(c.path()));
    // Counts and totals are compared first, then the full digest, so a mismatch in the totals
    // shows up more plainly.
    EXPECT_EQ(la.rows(sums), lb.rows(sums));
    EXPECT_EQ(fingerprint(la), fingerprint(lb)) << "every row, not only the totals";
    // Seed 8 gives a different debit total than seed 7.
    EXPECT_NE(la.value(QStringLiteral("SELECT CAST(SUM(DEBIT) AS VARCHAR(20)) FROM CONDIA_TCE")),
              lc.value(QStringLiteral("SELECT CAST(SUM(DEBIT) AS VARCHAR(20)) FROM CONDIA_TCE")));
}

TEST(DemoInstallation, SizeFollowsTheRequest) {
    QTemporaryDir dir;
    // 20000 lines are requested, and the count must fall within 10 percent of that, 18000 to
    // 22000.
    createDemoInstallation(dir.path(), options(3, 20000));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    const int lines = ledger.value(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).toInt();
    EXPECT_GE(lines, 18000);
    EXPECT_LE(lines, 22000);
}

class YearTest : public testing::TestWithParam<int> {};

TEST_P(YearTest, JournalBalancesAndRunsFromNewYearToTheLastDay) {
    const int year = GetParam();
    QTemporaryDir dir;
    createDemoInstallation(dir.path(), options(5, 2000, year));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    // The journal starts on 1 January and ends on 31 December of the requested year.
    EXPECT_EQ(ledger.value(QStringLiteral("SELECT MIN(DATAE) FROM CONDIA_TCE")).toDate(), QDate(year, 1, 1));
    EXPECT_EQ(ledger.value(QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE")).toDate(), QDate(year, 12, 31))
        << "every quarter can be printed only when the journal reaches the year's last day";
    // The client record stores the year as text.
    EXPECT_EQ(ledger.value(QStringLiteral("SELECT MEXER FROM CADCLI")).toString(), QString::number(year));
    // Grouping by LANCAMENTO, every posting must have equal debit and credit totals.
    EXPECT_EQ(ledger
                  .value(QStringLiteral("SELECT COUNT(*) FROM (SELECT LANCAMENTO FROM CONDIA_TCE GROUP BY "
                                        "LANCAMENTO HAVING SUM(DEBIT) <> SUM(CREDI))"))
                  .toInt(),
              0)
        << "every posting is double entry";
    // Each line has exactly one side above zero and no negative amount.
    EXPECT_EQ(ledger
                  .value(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DEBIT < 0 OR CREDI < 0 "
                                        "OR (DEBIT = 0 AND CREDI = 0) OR (DEBIT > 0 AND CREDI > 0)"))
                  .toInt(),
              0)
        << "each line is a debit or a credit of a positive amount";
}

// 2022 ends on a Saturday: the closing entries still fall on 31 December.
INSTANTIATE_TEST_SUITE_P(Years, YearTest, testing::Values(2020, 2022));

TEST(DemoInstallation, AccentedTextSurvivesTheCodePage) {
    QTemporaryDir dir;
    createDemoInstallation(dir.path(), options(1));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    struct TextCase {
        const char* column;
        const char* from;
        const char* expected;
    };
    // Each case gives the column, the FROM text with its filter, and the expected accented text.
    const TextCase cases[] = {
        {"CLNT1", "CADCLI", "PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA"},
        {"NOME", "TABSUBFUNCAO WHERE SUBFUNCAO = '365'", "Educação Infantil"},
        {"FONGRUPODESC", "FONGRUPO WHERE FONGRUPO = '02'", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS-VINCULADOS"},
        {"VINCODIGONOME", "VINCODIGO WHERE VINGRUPO = '220' AND VINCODIGO = '001'",
         "SALÁRIO-EDUCAÇÃO - QUOTA ESTADUAL E MUNICIPAL"},
        {"NOME", "TABEMPRESA WHERE EMPRESA = 3", "FUNDAÇÃO MUNICIPAL DE EDUCAÇÃO E CULTURA"},
        {"RECUR", "DESCON WHERE CONTA = '45014-X'", "TRANSITÓRIA"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.from);
        const auto row = ledger.rows(QStringLiteral("SELECT %1, OCTET_LENGTH(%1), CHAR_LENGTH(%1) FROM %2")
                                         .arg(QLatin1String(c.column), QLatin1String(c.from)));
        // Each filter must match exactly one row.
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0][0].toString(), QString::fromUtf8(c.expected));
        // Equal byte and character lengths show the text is stored one byte per character. In a
        // multi-byte encoding the accented letters would take more than one byte.
        EXPECT_EQ(row[0][1].toInt(), row[0][2].toInt()) << "stored one byte a character, in code page 1252";
    }
}

TEST(DemoInstallation, LogoIsABitmapPicture) {
    QTemporaryDir dir;
    createDemoInstallation(dir.path(), options(1));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    const QByteArray bytes = ledger.value(QStringLiteral("SELECT LOGO FROM LOGO")).toByteArray();
    // BMP data starts with the letters BM; it must also decode as a BMP through QImage.
    EXPECT_TRUE(bytes.startsWith("BM"));
    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    // The centre pixel must differ from the pixel at (1, 1), which rules out a blank picture of
    // one colour.
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), image.pixel(1, 1))
        << "a picture, not a blank";
}

TEST(DemoInstallation, RevenueNormalisationOfThePrintFlowChangesNothing) {
    QTemporaryDir dir;
    createDemoInstallation(dir.path(), options(1));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    const QString read = QStringLiteral("SELECT CODRE, CODRENUMERO FROM RECTAB ORDER BY CODRE");
    const auto before = ledger.rows(read);
    ASSERT_FALSE(before.empty());
    // Rebuilds CODRENUMERO from the digit groups at positions 1 to 4, 6 to 7, 9 to 10 and 12 to 13
    // of CODRE. For example, 1111.11.11.11 gives 1111111111.
    ASSERT_EQ(ledger.run(QStringLiteral(
                  "UPDATE RECTAB SET RECTAB.CODRENUMERO = CAST(SUBSTRING(RECTAB.CODRE FROM 1 FOR 4)||  "
                  "SUBSTRING(RECTAB.CODRE FROM 6 FOR 2)||  SUBSTRING(RECTAB.CODRE FROM 9 FOR 2)||  "
                  "SUBSTRING(RECTAB.CODRE FROM 12 FOR 2) AS VARCHAR(13))")),
              QString());
    // The rows are unchanged, so the generator already stored the digits-only code that this
    // update produces.
    EXPECT_EQ(ledger.rows(read), before)
        << "tables printed before and after Table 1 must read the same names";
    // At least one journal code, with four zeros appended, must equal a CODRENUMERO.
    EXPECT_GT(ledger
                  .value(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P JOIN RECTAB R ON "
                                        "R.CODRENUMERO = (P.CODRE||'0000')"))
                  .toInt(),
              0)
        << "some journal codes reach their names through the digits-only code";
}

// ------------------------------------------------------------------------------------------

// Figures each line of the tables is built from: the sum must exist with the sign given.
struct FigureCase {
    // Name printed when the case fails.
    const char* name;
    QString sql; // one number
    int sign;    // +1 or -1
};

// Builds an OR of LIKE tests on P.CODRE inside parentheses, so it acts as one condition when
// joined with AND. For example, codes({"171801%", "171806%"}) gives (P.CODRE LIKE '171801%' OR
// P.CODRE LIKE '171806%').
QString codes(std::initializer_list<const char*> patterns) {
    QStringList parts;
    for (const char* p : patterns)
        parts << QStringLiteral("P.CODRE LIKE '%1'").arg(QLatin1String(p));
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Entries without a % match only that exact code, so kDat mixes exact codes with prefixes.
const QString kImp = codes({"11130311%", "11130341%", "11180111%", "11180141%", "11180231%"});
const QString kDat = codes({"11130313", "11130319", "11130343", "11130349", "11180113", "11180119",
                            "11180143%", "11180149%", "11180233%", "11180239%"});
const QString kJur = codes({"11130312%", "11130314%", "11130315%", "11130316%", "11130317%", "11130318%",
                            "11130342%", "11130344%", "11130345%", "11130346%", "11130347%", "11130348%",
                            "11180112%", "11180114%", "11180115%", "11180116%", "11180117%", "11180118%",
                            "11180142%", "11180144%", "11180145%", "11180146%", "11180147%", "11180148%",
                            "11180232%", "11180234%", "11180235%", "11180236%", "11180237%", "11180238%"});
const QString kFed = codes({"171801%", "171806%"});
const QString kEst = codes({"17280111%", "17280121%", "17280131%"});
// The same three codes as kEst but matched exactly. Realised state transfers use this list, and
// their forecast uses the prefix list.
const QString kEstExact = codes({"17280111", "17280121", "17280131"});

// Credits minus debits on account 621200000, limited to IE up to 32. The code condition is
// inserted as given.
QString realised(const QString& codeCondition) {
    return QStringLiteral(
               "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND %1 "
               "AND P.IE <= 32")
        .arg(codeCondition);
}
// Debits minus credits on the accounts starting with 5211, leaving out 521120101.
QString initialForecast(const QString& codeCondition) {
    return QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) FROM CONDIA_TCE P WHERE P.BALCO LIKE '5211%' AND "
                          "P.BALCO <> '521120101' AND %1 AND P.IE <= 32")
        .arg(codeCondition);
}

// The expense joins of Table 3 and the function 12 condition.
const char* const kExpense =
    "FROM CONDIA_TCE P LEFT JOIN DESDIS D ON D.FICHA = P.FICHA_DES LEFT JOIN DESPES E ON E.PKEMP = P.PKEMP "
    "WHERE COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)) = 12 AND P.IE <> 34 ";
// The first non-null subfunction comes from the journal line, then the appropriation, then
// characters 4 to 6 of the commitment's CFPRO_ANT.
const char* const kTypical = " AND COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)) "
                             "BETWEEN 361 AND 368 ";
const char* const kAtypical =
    " AND COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)) "
    "IN (122, 128, 306) ";
// Like kTypical this starts with AND, so the two can be written one after the other into the WHERE
// clause of kExpense.
const char* const kCommitted =
    " AND (P.BALCO LIKE '62213%' OR P.BALCO LIKE '8532_0000') AND P.VINGRUPO LIKE '2%' ";
// The first category found on the journal line, the commitment, the appropriation or the
// commitment's former category.
const char* const kCategory = "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)";

// Builds SELECT SUM(value) with the expense joins, the function 12 filter and then the extra
// conditions. The conditions must start with AND.
QString expense(const char* value, const QString& conditions) {
    return QStringLiteral("SELECT SUM(%1) %2 %3")
        .arg(QLatin1String(value), QLatin1String(kExpense), conditions);
}

// Bank movement of education money as Tables 4 and 8 see it.
const char* const kBank = "FROM CONDIA_TCE P LEFT JOIN DESCON C ON C.CONTA = P.CONTA "
                          "WHERE COALESCE(P.VINGRUPO, C.VINGRUPO) LIKE '2%' ";

// Each figure is a name, SQL that returns one number, and the sign the generated ledger must give
// it.
std::vector<FigureCase> figureCases() {
    std::vector<FigureCase> c;
    // Appends one case to the vector. The lambda captures it by reference.
    const auto add = [&](const char* name, const QString& sql, int sign) { c.push_back({name, sql, sign}); };
    // Table 1: every code list has forecasts and realised revenue in its accounts.
    add("TaxesRealised", realised(kImp), +1);
    add("TaxesForecast", initialForecast(kImp), +1);
    add("TaxDebtsRealised", realised(kDat), +1);
    add("TaxDebtsForecast", initialForecast(kDat), +1);
    add("InterestAndFinesRealised", realised(kJur), +1);
    add("InterestAndFinesForecast", initialForecast(kJur), +1);
    add("FederalTransfersRealised", realised(kFed), +1);
    add("FederalTransfersForecast", initialForecast(kFed), +1);
    // The realised figure uses the exact state codes while the forecast uses the prefixes,
    // matching the two lists above.
    add("StateTransfersRealised", realised(kEstExact), +1);
    add("StateTransfersForecast", initialForecast(kEst), +1);
    add("RevenueDeductions",
        QStringLiteral("SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE "
                       "P.BALCO IN ('621320000', '621390000') AND P.IE <= 32"),
        +1);
    add("LongStateCodeForecast", initialForecast(QStringLiteral("P.CODRE LIKE '17280111_%'")), +1);
    add("LongStateCodeDeduction",
        QStringLiteral("SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE "
                       "P.BALCO IN ('621320000', '621390000') AND "
                       "P.CODRE LIKE '17280111_%'"),
        +1);
    // Sign -1: on account 621310100 the debits must exceed the credits for these codes.
    add("FederalRetentionsForFundeb",
        QStringLiteral("SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621310100' AND %1")
            .arg(kFed),
        -1);
    add("StateRetentionsForFundeb",
        QStringLiteral("SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621310100' AND %1")
            .arg(kEstExact),
        -1);
    // Sign -1: here the credits must exceed the debits.
    add("RetentionForecast",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) FROM CONDIA_TCE P WHERE "
                       "P.BALCO IN ('521120101', '521210301')"),
        -1);
    // Table 2.
    add("EarmarkedTransfersForecast",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) FROM CONDIA_TCE P WHERE P.BALCO LIKE '5211%' AND "
                       "P.FONGRUPO IN ('02', '05') AND %1")
            .arg(codes({"171805%", "17181021", "17281021", "17381021", "17480121", "17680121", "17780121",
                        "21180111", "21280111", "241805%", "24181021", "24280511%", "24281021", "24381021",
                        "24480121", "24680121", "24780121"})),
        +1);
    add("EarmarkedTransfersByApplication",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.FONGRUPO IN ('02', '05') AND P.VINGRUPO IN ('200', '212', '220') AND "
            "P.VINCODIGO <> '000' AND P.CODRE NOT LIKE '1321%'"),
        +1);
    add("FinancialIncomeOutsideFundeb",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.FONGRUPO IN ('01', '02', '05') AND P.CODRE LIKE '1321%' AND P.VINGRUPO LIKE '2%' AND "
            "P.VINGRUPO NOT LIKE '26%' AND P.VINGRUPO NOT LIKE '27%'"),
        +1);
    add("FundebTransfers",
        QStringLiteral("SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE "
                       "P.BALCO = '621200000' AND P.IE <= 32 AND P.FONGRUPO IN ('02', '05') AND "
                       "(P.CODRE LIKE '17580111%' OR P.CODRE LIKE '17180911%') AND "
                       "(P.VINGRUPO LIKE '26%' OR P.VINGRUPO LIKE '27%') AND P.VINGRUPO <> '263'"),
        +1);
    add("FundebTransferLeftOutOfTheLine",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.CODRE LIKE '17580111%' AND P.VINGRUPO = '263'"),
        +1);
    add("FundebFinancialIncome",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.FONGRUPO IN ('02', '05') AND P.CODRE LIKE '1321%' AND "
            "(P.VINGRUPO LIKE '26%' OR P.VINGRUPO LIKE '27%')"),
        +1);
    add("OwnIncomeOfEarlyChildhoodAccounts",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.FONGRUPO = '01' AND P.VINGRUPO IN ('211', '241') AND P.CODRE LIKE '1321%'"),
        +1);
    add("OwnIncomeOfPrimaryAccounts",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.FONGRUPO = '01' AND P.VINGRUPO = '221'"),
        +1);
    add("FundefFinancialIncome",
        QStringLiteral(
            "SELECT SUM(P.CREDI - P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '621200000' AND P.IE <= 32 AND "
            "P.VINGRUPO LIKE '253%' AND P.CODRE LIKE '1321%'"),
        +1);
    // Table 3 and the expense parts of Tables 5, 5.1 and 6.
    add("InitialAppropriationTypical",
        expense("P.DEBIT - P.CREDI", QStringLiteral("AND P.BALCO = '522110100' %1").arg(kTypical)), +1);
    add("UpdatedAppropriationAtypical",
        expense("P.DEBIT - P.CREDI",
                QStringLiteral("AND P.BALCO LIKE '5221%' AND P.BALCO NOT LIKE '52213%' %1").arg(kAtypical)),
        +1);
    add("ReopenedCreditLeftOutOfTheUpdate",
        expense("P.DEBIT - P.CREDI", QStringLiteral("AND P.BALCO LIKE '52213%'")), +1);
    add("AppropriationWithoutApplication",
        expense("P.DEBIT - P.CREDI", QStringLiteral("AND P.BALCO = '522110100' AND P.VINGRUPO IS NULL")), +1);
    // kCommitted and kTypical both begin with AND, so placing them side by side gives a valid
    // WHERE clause.
    add("CommittedTypical", expense("P.CREDI - P.DEBIT", QStringLiteral("%1 %2").arg(kCommitted, kTypical)),
        +1);
    add("CommittedAtypical", expense("P.CREDI - P.DEBIT", QStringLiteral("%1 %2").arg(kCommitted, kAtypical)),
        +1);
    add("LiquidatedTypical",
        expense("P.CREDI - P.DEBIT", QStringLiteral("AND P.BALCO IN ('622130300', '622130400', '853230000', "
                                                    "'853240000') AND P.VINGRUPO LIKE '2%' %1")
                                         .arg(kTypical)),
        +1);
    add("PaidAtypical",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("AND P.BALCO IN ('622130400', '853240000') AND P.VINGRUPO LIKE '2%' %1")
                    .arg(kAtypical)),
        +1);
    add("CarriedCommitmentsPaidUnderTheirFormerProgramme",
        expense("P.CREDI - P.DEBIT", QStringLiteral("AND P.BALCO = '853240000' AND P.FICHA_DES IS NULL AND "
                                                    "P.CDFUNCAO IS NULL AND E.CFPRO_ANT IS NOT NULL")),
        +1);
    add("ExcludedCategoryCommitted",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND %2 LIKE '3.3.90.47.12%'").arg(kCommitted, kCategory)),
        +1);
    add("ConsortiumModalityCommitted",
        expense("P.CREDI - P.DEBIT", QStringLiteral("%1 AND D.MODALIDADE = 71").arg(kCommitted)), +1);
    add("IntraBudgetServiceAllowedInExpenses",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND %2 LIKE '3.3.91.39.44%'").arg(kCommitted, kCategory)),
        +1);
    add("FundebTeachersPay",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND P.FONGRUPO = '02' AND P.VINGRUPO IN ('261', '271') AND "
                               "%2 LIKE '3.1.90.11%'")
                    .arg(kCommitted, kCategory)),
        +1);
    add("FundebOtherExpenses",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND P.FONGRUPO = '02' AND P.VINGRUPO IN ('262', '263', '273')")
                    .arg(kCommitted)),
        +1);
    add("FundebRetirementDeduction",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND P.FONGRUPO = '02' AND P.VINGRUPO IN ('262', '277') AND "
                               "%2 LIKE '3.1.90.01%'")
                    .arg(kCommitted, kCategory)),
        +1);
    add("FundebPensionDeduction",
        expense(
            "P.CREDI - P.DEBIT",
            QStringLiteral("%1 AND P.FONGRUPO = '02' AND %2 LIKE '3.1.90.03%'").arg(kCommitted, kCategory)),
        +1);
    add("FundebOtherInactiveStaff",
        expense("P.CREDI - P.DEBIT", QStringLiteral("%1 AND P.FONGRUPO = '02' AND %2 IN ('3.1.90.05.22', "
                                                    "'3.1.90.94.13')")
                                         .arg(kCommitted, kCategory)),
        +1);
    add("FundefBalanceExpenses",
        expense("P.CREDI - P.DEBIT",
                QStringLiteral("%1 AND P.VINGRUPO IN ('250', '251', '252', '253')").arg(kCommitted)),
        +1);
    add("OwnEarlyChildhoodExpenses",
        expense("P.CREDI - P.DEBIT", QStringLiteral("%1 AND P.FONGRUPO IN ('01', '03', '04') AND "
                                                    "P.VINGRUPO IN ('210', '240') AND "
                                                    "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO) = '365'")
                                         .arg(kCommitted)),
        +1);
    add("OwnPrimaryExpenses",
        expense("P.CREDI - P.DEBIT", QStringLiteral("%1 AND P.FONGRUPO IN ('01', '03', '04') AND "
                                                    "P.VINGRUPO IN ('200', '220') AND "
                                                    "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO) = '361'")
                                         .arg(kCommitted)),
        +1);
    // Table 4, Table 5.1's balance and Table 8.
    add("CashOpening",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) %1 AND P.BALCO = '111110100' AND P.IE <= 3")
            .arg(QLatin1String(kBank)),
        +1);
    add("BankEntries",
        QStringLiteral("SELECT SUM(P.DEBIT) %1 AND (P.BALCO = '111110200' OR P.BALCO LIKE "
                       "'1111106%' OR P.BALCO IN ('111111900', '111113000')) AND P.IE > 3 AND P.IE < 33")
            .arg(QLatin1String(kBank)),
        +1);
    add("SavingsOpening",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) %1 AND P.BALCO = '111115002' AND P.IE <= 3")
            .arg(QLatin1String(kBank)),
        +1);
    add("InvestmentFundOpening",
        QStringLiteral(
            "SELECT SUM(P.DEBIT - P.CREDI) %1 AND P.BALCO IN ('111115001', '111115003', '111115004') "
            "AND P.IE <= 3")
            .arg(QLatin1String(kBank)),
        +1);
    add("OtherInvestmentsOpening",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) %1 AND P.BALCO = '111115099' AND P.IE <= 3")
            .arg(QLatin1String(kBank)),
        +1);
    add("TransitAccountMovement",
        QStringLiteral(
            "SELECT SUM(P.DEBIT) %1 AND P.BALCO = '111110200' AND COALESCE(P.VINGRUPO, C.VINGRUPO) = "
            "'200' AND COALESCE(P.VINCODIGO, C.VINCODIGO) = '003' AND P.IE > 3")
            .arg(QLatin1String(kBank)),
        +1);
    add("ResourcesOfTheYearEntries",
        QStringLiteral(
            "SELECT SUM(P.CREDI) FROM CONDIA_TCE P WHERE (P.BALCO = '821110100' OR P.BALCO LIKE '82112%' "
            "OR P.BALCO LIKE '82113%') AND P.IE >= 2 AND P.IE < 33 AND P.VINGRUPO LIKE '2%' AND "
            "P.FONGRUPO IN ('01', '02', '03', '04', '05', '07')"),
        +1);
    // Sign -1: the opening entries of earlier years must leave credits above debits.
    add("ResourcesOfEarlierYearsOpening",
        QStringLiteral(
            "SELECT SUM(P.DEBIT - P.CREDI) FROM CONDIA_TCE P WHERE P.BALCO = '821110200' AND P.IE < 2 "
            "AND P.VINGRUPO LIKE '2%' AND P.FONGRUPO IN ('91', '92', '93', '94', '95', '97')"),
        -1);
    add("ResourcesOfEarlierYearsUsed",
        QStringLiteral("SELECT SUM(P.DEBIT) FROM CONDIA_TCE P WHERE P.BALCO = '821110200' AND P.IE >= 2 "
                       "AND P.IE < 33 AND P.VINGRUPO LIKE '2%'"),
        +1);
    add("FundefBalanceInJanuary",
        QStringLiteral("SELECT SUM(P.DEBIT - P.CREDI) FROM CONDIA_TCE P WHERE P.BALCO LIKE '89211%' AND "
                       "P.CDFUNCAO = 12 AND EXTRACT(MONTH FROM P.DATAE) = 1 AND P.IE <= 3 AND "
                       "(P.VINGRUPO LIKE '250%' OR P.VINGRUPO LIKE '251%' OR P.VINGRUPO LIKE '252%' OR "
                       "P.VINGRUPO LIKE '253%')"),
        +1);
    add("TransfersIntoEducationAccounts",
        QStringLiteral("SELECT SUM(P.DEBIT) FROM CONDIA_TCE P LEFT JOIN DESCON C ON C.CONTA = P.CONTA WHERE "
                       "P.BALCO = '111110200' AND P.IE > 3 AND P.IE < 33 AND "
                       "COALESCE(C.VINGRUPO, P.VINGRUPO) LIKE '2%'"),
        +1);
    // Journal lines waiting for the suite's bank-account code.
    add("LinesWaitingForTheirBankAccount",
        QStringLiteral(
            "SELECT COUNT(*) FROM CONDIA_TCE P LEFT JOIN TABEMPRESA E ON E.EMPRESA = P.UG WHERE "
            "(NOT P.CONTA_XML IS NULL) AND (P.CONTA IS NULL) AND COALESCE(E.INCORPORADO,'N') = 'N'"),
        +1);
    add("MergedEntityLinesWaiting",
        QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P JOIN TABEMPRESA E ON E.EMPRESA = P.UG WHERE "
                       "P.CONTA_XML IS NOT NULL AND P.CONTA IS NULL AND E.INCORPORADO = 'S'"),
        +1);
    add("WaitingLinesTheRegisterKnows",
        QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE P JOIN DESCON C ON C.CONTA_XML = P.CONTA_XML AND "
                       "C.DV_CONTA_XML = P.DVCONTA_XML WHERE P.CONTA IS NULL"),
        +1);
    // At least one entity must have a TRAVADIARIO value.
    add("LockedEntities", QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE TRAVADIARIO IS NOT NULL"),
        +1);
    return c;
}

TEST(DemoInstallation, EveryTableLineHasFiguresToShow) {
    QTemporaryDir dir;
    // A single ledger generated from seed 11 serves every case.
    createDemoInstallation(dir.path(), options(11));
    Ledger ledger(Ledger::ofInstallation(dir.path()));
    ASSERT_TRUE(ledger.opened());
    for (const FigureCase& c : figureCases()) {
        SCOPED_TRACE(c.name);
        const QVariant v = ledger.value(c.sql);
        // SUM over no rows is null, and value() also returns null for a failed query. Either way
        // this ends the test at the first figure that has no lines.
        ASSERT_FALSE(v.isNull()) << "no journal line at all for " << c.name;
        // Strict comparisons, so a sum of exactly zero fails whichever sign is expected.
        if (c.sign > 0)
            EXPECT_GT(v.toDouble(), 0.0) << c.name;
        else
            EXPECT_LT(v.toDouble(), 0.0) << c.name;
    }
}

} // namespace
} // namespace tesmira
