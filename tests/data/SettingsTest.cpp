#include "data/Settings.h"
#include "data/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

InstallSettings parse(const char* text) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KORA.INI"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    return InstallSettings::fromFile(path);
}

struct PathCase {
    const char* name;
    const char* ini;
    const char* kind;
    QChar localSep;
    const char* expected;
    const char* why;
};

class CaminhoDadosTest : public testing::TestWithParam<PathCase> {};

TEST_P(CaminhoDadosTest, AssemblesThePathKind) {
    const PathCase& c = GetParam();
    EXPECT_EQ(CaminhoDados(QLatin1String(c.kind), parse(c.ini), c.localSep), QString::fromUtf8(c.expected))
        << c.why;
}

const char* const kLocal = "[KORA]\r\nano=2020\r\nCaminho_Base_Dados=C:\\KORA\\\r\n";
const char* const kLinuxServer =
    "[KORA]\r\nano=2020\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/kora/\r\n"
    "Diretorio_Servidor=\\\\srv01\\kora\\\r\n";
const char* const kLowerLinux =
    "[KORA]\r\nano=2020\r\nServidor=srv01\r\nSO_Servidor=linux\r\nCaminho_Base_Dados=D:\\KORA\\\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CaminhoDadosTest,
    testing::Values(
        PathCase{"LocalB", kLocal, "B", QLatin1Char('\\'), "C:\\KORA\\ARQ2020\\",
                 "no server: base + ARQ + year"},
        PathCase{"LocalD", kLocal, "D", QLatin1Char('\\'), "C:\\KORA\\ARQ2020\\",
                 "no server: D is the same as B"},
        PathCase{"LocalBUnix", "[KORA]\nano=2020\nCaminho_Base_Dados=/srv/kora/\n", "B", QLatin1Char('/'),
                 "/srv/kora/ARQ2020/", "local paths end in this platform's separator"},
        PathCase{"LowerCaseKind", kLocal, "b", QLatin1Char('\\'), "C:\\KORA\\ARQ2020\\",
                 "kinds are upper-cased"},
        PathCase{"LinuxServerB", kLinuxServer, "B", QLatin1Char('\\'), "srv01:/dados/kora/ARQ2020/",
                 "server + ':' + base, then the server's separator"},
        PathCase{"LinuxServerD", kLinuxServer, "D", QLatin1Char('\\'), "\\\\srv01\\kora\\ARQ2020\\",
                 "D is the workstation's share and keeps the local separator"},
        PathCase{"LowerCaseLinuxIsWindows", kLowerLinux, "B", QLatin1Char('\\'), "srv01:D:\\KORA\\ARQ2020\\",
                 "only exactly LINUX selects '/'"},
        PathCase{"NoYear", "[KORA]\r\nCaminho_Base_Dados=C:\\K\\\r\n", "B", QLatin1Char('\\'), "C:\\K\\ARQ\\",
                 "an absent year leaves the folder as ARQ"},
        PathCase{"NoFile", "", "B", QLatin1Char('\\'), "ARQ\\",
                 "nothing configured: only the parts that remain"},
        PathCase{"CaseInsensitiveKeys", "[kora]\r\nANO=2021\r\ncaminho_base_dados=E:\\\r\n", "D",
                 QLatin1Char('\\'), "E:\\ARQ2021\\", "sections and keys match without regard to case"},
        PathCase{"UnknownKind", kLocal, "X", QLatin1Char('\\'), "", "only B and D are path kinds"}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(InstallSettingsTest, DefaultsApplyWhenKeysAreMissing) {
    const InstallSettings s = parse("");
    EXPECT_EQ(s.databaseFileName(), QStringLiteral("KORA2005.FDB"));
    EXPECT_EQ(s.dll, QStringLiteral("fbclient.dll"));
    EXPECT_EQ(s.soServidor, QStringLiteral("WINDOWS"));
    EXPECT_EQ(s.terminalServices, QStringLiteral("N"));
    EXPECT_EQ(forecastSetting(s), QStringLiteral("O"));
    EXPECT_EQ(s.dbUser, QStringLiteral("CSCHASM9"));
}

TEST(InstallSettingsTest, ReadsTheForecastSettingAndTheYear) {
    const InstallSettings s = parse("[KORA]\r\nano=2020\r\n[Tesmira]\r\nquadro2=C\r\n");
    EXPECT_EQ(s.databaseFileName(), QStringLiteral("KORA2020.FDB"));
    EXPECT_EQ(forecastSetting(s), QStringLiteral("C"));
}

// LocalizaIni: the per-user copy in terminal-services mode.
class LocalizaIniTest : public testing::Test {
  protected:
    void SetUp() override {
        programDir = root.filePath(QStringLiteral("Sistemas/Kora Ensino")) + QLatin1Char('/');
        appData = root.filePath(QStringLiteral("AppData"));
        ASSERT_TRUE(QDir().mkpath(programDir));
    }
    void writeProgramIni(const QByteArray& text) {
        QFile f(programDir + QStringLiteral("Kora.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    Environment env(const QString& domain = {}) const { return {programDir, appData, domain}; }

    QTemporaryDir root;
    QString programDir;
    QString appData;
};

TEST_F(LocalizaIniTest, ModeOffUsesTheProgramDirectory) {
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES=N\r\n");
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env()), programDir);
}

TEST_F(LocalizaIniTest, LowerCaseSLeavesModeOff) {
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES=s\r\n");
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env()), programDir);
}

TEST_F(LocalizaIniTest, ModeOnCopiesOnceAndKeepsThePerUserCopy) {
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES= S \r\nano=2020\r\n");
    const QString perUser = appData + QStringLiteral("/Marvex/KORA_8/");
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env()), perUser);
    ASSERT_TRUE(QFile::exists(perUser + QStringLiteral("KORA.INI")));

    // A newer program copy does not refresh the per-user one.
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES=S\r\nano=2021\r\n");
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env()), perUser);
    EXPECT_EQ(InstallSettings::fromFile(perUser + QStringLiteral("KORA.INI")).ano, QStringLiteral("2020"));
}

TEST_F(LocalizaIniTest, MakerDomainAddsTheInstallationFolder) {
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES=S\r\n");
    // The folder holding the program's folder, blanks turned into underscores.
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env(QStringLiteral(" marvex "))),
              appData + QStringLiteral("/Marvex/Sistemas/KORA_8/"));
}

TEST_F(LocalizaIniTest, UncreatableFolderFallsBackToTheProgramDirectory) {
    writeProgramIni("[KORA]\r\nTERMINAL_SERVICES=S\r\n");
    // A file where the per-user folder should be.
    QFile blocker(appData);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(LocalizaIni(QStringLiteral("KORA.INI"), env()), programDir);
}

// The one-key write keeps every other byte of the shared file.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyTheValue) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(
        IniFile::withKey(c.before, QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.value)),
        QByteArray(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    testing::Values(
        WriteCase{"ReplaceKeepsSpacingAndComments",
                  "; comment\r\n[KORA]\r\nano=2020\r\n[TESMIRA]\r\n  quadro2 =O\r\nx=1\r\n", "Tesmira",
                  "QUADRO2", "C", "; comment\r\n[KORA]\r\nano=2020\r\n[TESMIRA]\r\n  quadro2 =C\r\nx=1\r\n"},
        WriteCase{"AddKeyToSection", "[KORA]\r\nano=2020\r\n[TESMIRA]\r\nx=1\r\n\r\n[OUTRO]\r\ny=2\r\n",
                  "TESMIRA", "QUADRO2", "O",
                  "[KORA]\r\nano=2020\r\n[TESMIRA]\r\nx=1\r\nQUADRO2=O\r\n\r\n[OUTRO]\r\ny=2\r\n"},
        WriteCase{"AddSection", "[KORA]\r\nano=2020\r\n", "TESMIRA", "QUADRO2", "C",
                  "[KORA]\r\nano=2020\r\n[TESMIRA]\r\nQUADRO2=C\r\n"},
        WriteCase{"AddSectionNoFinalBreak", "[KORA]\nano=2020", "TESMIRA", "QUADRO2", "C",
                  "[KORA]\nano=2020\n[TESMIRA]\nQUADRO2=C\n"},
        WriteCase{"LastLineWithoutBreak", "[TESMIRA]\r\nx=1", "TESMIRA", "QUADRO2", "C",
                  "[TESMIRA]\r\nx=1\r\nQUADRO2=C\r\n"},
        WriteCase{"EmptyFile", "", "TESMIRA", "QUADRO2", "O", "[TESMIRA]\r\nQUADRO2=O\r\n"},
        WriteCase{"ByteOrderMarkStaysFirst", "\xEF\xBB\xBF[KORA]\r\nano=2020\r\n", "KORA", "ano", "2021",
                  "\xEF\xBB\xBF[KORA]\r\nano=2021\r\n"},
        WriteCase{"QuotedValueReplacedWhole", "[KORA]\r\nCaminho_Base_Dados=\"D:\\KORA\\\"\r\n", "KORA",
                  "Caminho_Base_Dados", "E:\\", "[KORA]\r\nCaminho_Base_Dados=E:\\\r\n"},
        WriteCase{"SameKeyInOtherSectionUntouched", "[KORA]\r\nQUADRO2=X\r\n[TESMIRA]\r\nQUADRO2=O\r\n",
                  "TESMIRA", "QUADRO2", "C", "[KORA]\r\nQUADRO2=X\r\n[TESMIRA]\r\nQUADRO2=C\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(IniFileTest, WriteKeyKeepsLatin1BytesOfOtherLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KORA.INI"));
    const QByteArray before =
        "[KORA]\r\nCliente=S\xc3O JOS\xc9\r\n[TESMIRA]\r\nQUADRO2=O\r\n"; // code page 1252
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    IniFile::writeKey(path, QStringLiteral("TESMIRA"), QStringLiteral("QUADRO2"), QStringLiteral("C"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected = before;
    expected.replace("QUADRO2=O", "QUADRO2=C");
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_EQ(IniFile::load(path).value(QStringLiteral("kora"), QStringLiteral("cliente")),
              QStringLiteral("SÃO JOSÉ"));
}

// Values as the platform's own profile reader gives them.
struct ReadCase {
    const char* name;
    const char* text;
    const char* key; // in section KORA
    const char* expected;
};

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsThePlatformDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(
        IniFile::fromBytes(c.text).value(QStringLiteral("KORA"), QLatin1String(c.key), QStringLiteral("?")),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    testing::Values(
        // A UTF-8 byte-order mark before the first section does not hide it.
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[KORA]\r\nano=2021\r\n", "ano", "2021"},
        ReadCase{"ByteOrderMarkUtf8Value", "\xEF\xBB\xBF[KORA]\r\nCliente=S\xC3\x83O JOS\xC3\x89\r\n",
                 "Cliente", "SÃO JOSÉ"},
        // One pair of surrounding double quotes goes, blanks inside stay.
        ReadCase{"Quoted", "[KORA]\r\nCaminho_Base_Dados=\"D:\\KORA\\\"\r\n", "Caminho_Base_Dados",
                 "D:\\KORA\\"},
        ReadCase{"QuotedWithBlanks", "[KORA]\r\nServidor = \" srv \" \r\n", "Servidor", " srv "},
        ReadCase{"OnlyOnePair", "[KORA]\r\nx=\"\"a\"\"\r\n", "x", "\"a\""},
        ReadCase{"EmptyQuotes", "[KORA]\r\nx=\"\"\r\n", "x", ""},
        // A lone or inner quote is part of the value.
        ReadCase{"LeadingQuoteOnly", "[KORA]\r\nx=\"abc\r\n", "x", "\"abc"},
        ReadCase{"InnerQuotes", "[KORA]\r\nx=a \"b\" c\r\n", "x", "a \"b\" c"},
        ReadCase{"LoneQuote", "[KORA]\r\nx=\"\r\n", "x", "\""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(InstallSettingsTest, EmptyEnvironmentVariablesCountAsUnset) {
    const QByteArray savedUser = qgetenv("TESMIRA_DB_USER");
    const QByteArray savedPassword = qgetenv("TESMIRA_DB_PASSWORD");
    const bool hadUser = qEnvironmentVariableIsSet("TESMIRA_DB_USER");
    const bool hadPassword = qEnvironmentVariableIsSet("TESMIRA_DB_PASSWORD");
    qputenv("TESMIRA_DB_USER", "");
    qputenv("TESMIRA_DB_PASSWORD", "");
    const InstallSettings configured = parse("[TESMIRA]\r\nDB_User=AUDITOR\r\nDB_Password=segredo\r\n");
    const InstallSettings defaults = parse("");
    const InstallSettings reference = [] {
        qunsetenv("TESMIRA_DB_USER");
        qunsetenv("TESMIRA_DB_PASSWORD");
        return parse("");
    }();
    if (hadUser) qputenv("TESMIRA_DB_USER", savedUser);
    if (hadPassword) qputenv("TESMIRA_DB_PASSWORD", savedPassword);
    EXPECT_EQ(configured.dbUser, QStringLiteral("AUDITOR"));
    EXPECT_EQ(configured.dbPassword, QStringLiteral("segredo"));
    EXPECT_EQ(defaults.dbUser, reference.dbUser);
    EXPECT_EQ(defaults.dbPassword, reference.dbPassword);
}

TEST(IniFileTest, WriteKeyWritesInPlaceWhereTheFolderIsReadOnly) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/KORA.INI");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[TESMIRA]\r\nQUADRO2=O\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile probe(folder + QStringLiteral("/probe"));
    const bool folderWritable = probe.open(QIODevice::WriteOnly);
    if (folderWritable) {
        probe.remove();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user (root)";
    }
    IniFile::writeKey(path, QStringLiteral("TESMIRA"), QStringLiteral("QUADRO2"), QStringLiteral("C"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[TESMIRA]\r\nQUADRO2=C\r\n"));
}

TEST(IniFileTest, MissingFileReadsEmptyAndGarbageIsHarmless) {
    EXPECT_EQ(IniFile::load(QStringLiteral("/nonexistent/KORA.INI"))
                  .value(QStringLiteral("KORA"), QStringLiteral("ano"), QStringLiteral("x")),
              QStringLiteral("x"));
    const IniFile garbage = IniFile::fromBytes(QByteArray("\x00\xff\xfe[KORA\n=\n\x01\x02", 12));
    EXPECT_TRUE(garbage.value(QStringLiteral("KORA"), QStringLiteral("ano")).isEmpty());
}

} // namespace
} // namespace tesmira
