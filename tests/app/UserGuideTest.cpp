#include "app/UserGuide.h"
#include "app/HelpLookup.h"
#include "data/Settings.h"
#include "reports/GuidePages.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

const QString kGuideSource = QStringLiteral(TESMIRA_SOURCE_DIR "/docs/guia/");

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct LocatorCase {
    const char* name;
    std::vector<const char*> files; // under the temporary root
    const char* programDir;         // under the temporary root
    const char* expected;           // under the temporary root; empty: no guide
};

class GuideLocatorTest : public ::testing::TestWithParam<LocatorCase> {};

TEST_P(GuideLocatorTest, FindsTheGuideBesideOrInstalled) {
    const LocatorCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* f : c.files)
        touch(root.filePath(QString::fromLatin1(f)));
    const QString program = root.filePath(QString::fromLatin1(c.programDir));
    QDir().mkpath(program);
    const QString expected = *c.expected ? root.filePath(QString::fromLatin1(c.expected)) : QString();
    EXPECT_EQ(userGuideDirectory(program), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuideLocatorTest,
    ::testing::Values(
        // The build tree: the guide is copied beside the program.
        LocatorCase{"BuildTree", {"build/app/guia/index.html"}, "build/app", "build/app/guia/"},
        // The package: /usr/bin/tesmira and /usr/share/tesmira/guia.
        LocatorCase{"Installed", {"usr/share/tesmira/guia/index.html"}, "usr/bin", "usr/share/tesmira/guia/"},
        // A copy carried with the program wins over an installed one.
        LocatorCase{"BesideWins",
                    {"usr/bin/guia/index.html", "usr/share/tesmira/guia/index.html"},
                    "usr/bin",
                    "usr/bin/guia/"},
        // A folder without the index page is not the guide.
        LocatorCase{"FolderWithoutIndex",
                    {"usr/bin/guia/quadro-1.html", "usr/share/tesmira/guia/index.html"},
                    "usr/bin",
                    "usr/share/tesmira/guia/"},
        LocatorCase{"Nowhere", {"usr/share/doc/tesmira/guia/index.html"}, "usr/bin", ""}),
    [](const ::testing::TestParamInfo<LocatorCase>& info) { return info.param.name; });

TEST(GuideLocatorTest, BuildTreeHasTheGuideBesideTheProgram) {
    EXPECT_EQ(userGuideDirectory(QStringLiteral(TESMIRA_APP_BINARY_DIR)),
              QStringLiteral(TESMIRA_APP_BINARY_DIR "/guia/"));
}

TEST(GuidePageTest, UnknownOrForeignTopicsOpenTheIndex) {
    const struct {
        const char* topic;
        const char* page;
    } cases[] = {
        {"quadro-5-1.html", "quadro-5-1.html"},
        {"::/kora8.htm", "index.html"},          // the suite's own topic of the table list
        {"quadro-99.html", "index.html"},        // no such page
        {"../guia/quadro-1.html", "index.html"}, // only plain page names
        {"", "index.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userGuidePage(kGuideSource, QString::fromLatin1(c.topic)),
                  QUrl::fromLocalFile(kGuideSource + QString::fromLatin1(c.page)))
            << c.topic;
}

// The help lookup without the suite's help file in the program's directory.
class HelpFallbackTest : public ::testing::Test {
  protected:
    HelpFallbackTest() { setProgramDirectory(home.path()); }
    ~HelpFallbackTest() override { setProgramDirectory(QString()); }

    bool lookup(const QString& topic, const QString& guideDir) {
        return MostraAjuda(
            topic,
            [this](const QString& file, const QString& t) {
                viewed << file << t;
                return true;
            },
            guideDir,
            [this](const QUrl& page) {
                opened << page;
                return true;
            });
    }

    QTemporaryDir home;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
    QStringList viewed;
    QList<QUrl> opened;
};

TEST_F(HelpFallbackTest, MissingHelpFileOpensTheGuideAtTheTopicsPage) {
    EXPECT_TRUE(lookup(QStringLiteral("::/kora8.htm"), kGuideSource));
    EXPECT_TRUE(lookup(QStringLiteral("quadro-9.html"), kGuideSource));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(kGuideSource + QStringLiteral("index.html")),
                                   QUrl::fromLocalFile(kGuideSource + QStringLiteral("quadro-9.html"))}));
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(HelpFallbackTest, WithoutGuideTheMissingHelpFileIsExplained) {
    EXPECT_FALSE(lookup(QStringLiteral("::/kora8.htm"), QString()));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Arquivo de Ajuda"));
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(kHelpMissing));
}

#ifdef Q_OS_LINUX
// The desktop's opener answers at once that it started; a browser that is missing or does not
// start shows only in its exit status, and the user is told then, not left waiting.
TEST(DesktopOpenerTest, ABrowserThatDoesNotStartIsToldToTheUser) {
    test::ScriptedPrompt prompts;
    const ScopedPrompt scoped(prompts);
    QTemporaryDir bin;
    for (const auto& [status, failed] : {std::pair{3, true}, std::pair{0, false}}) {
        prompts.shown.clear();
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        const bool started =
            openGuideWithDesktop(QUrl::fromLocalFile(QStringLiteral("/tmp/guia/index.html")));
        qputenv("PATH", path);
        EXPECT_TRUE(started);
        (void)QTest::qWaitFor([&] { return !prompts.shown.empty(); }, failed ? 10'000 : 1'000);
        ASSERT_EQ(prompts.shown.size(), failed ? 1u : 0u) << status;
        if (failed) {
            EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Warning);
            EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("navegador")))
                << prompts.shown[0].text.toStdString();
        }
    }
}
#endif

TEST_F(HelpFallbackTest, PresentHelpFileKeepsItsViewer) {
    touch(programDirectory() + QString::fromLatin1(kHelpFileName));
    EXPECT_TRUE(lookup(QStringLiteral("::/kora8.htm"), kGuideSource));
    EXPECT_EQ(viewed, (QStringList{helpFilePath(), QStringLiteral("::/kora8.htm")}));
    EXPECT_TRUE(opened.isEmpty());
}

// What the guide's pages link to: another page of the guide (with its anchor, when named) or
// its style sheet; nothing outside it, so it works without a network.
class GuideFilesTest : public ::testing::Test {
  protected:
    static QString read(const QString& file) {
        QFile f(kGuideSource + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList pages() {
        return QDir(kGuideSource).entryList({QStringLiteral("*.html")}, QDir::Files);
    }
    static QStringList references(const QString& html) {
        static const QRegularExpression ref(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""));
        QStringList out;
        for (auto it = ref.globalMatch(html); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }
    static bool hasAnchor(const QString& html, const QString& id) {
        return html.contains(QStringLiteral("id=\"%1\"").arg(id));
    }
};

TEST_F(GuideFilesTest, EveryPageTheProgramOpensExists) {
    const QStringList opened = guidePagesOpened();
    EXPECT_TRUE(opened.contains(QStringLiteral("index.html")));
    EXPECT_TRUE(opened.contains(QStringLiteral("quadro-5-1.html")));
    for (const QString& page : opened)
        EXPECT_TRUE(QFileInfo(kGuideSource + page).isFile()) << page.toStdString();
}

TEST_F(GuideFilesTest, LinksResolveInsideTheGuide) {
    ASSERT_FALSE(pages().isEmpty());
    for (const QString& page : pages()) {
        const QString html = read(page);
        EXPECT_TRUE(html.contains(QLatin1String("<html lang=\"pt-BR\">"))) << page.toStdString();
        for (const QString& target : references(html)) {
            const QString where = page + QStringLiteral(" → ") + target;
            EXPECT_FALSE(target.contains(QLatin1Char(':')) || target.startsWith(QLatin1String("//")))
                << "outside the guide: " << where.toStdString();
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString targetFile = file.isEmpty() ? page : file;
            if (!QFileInfo(kGuideSource + targetFile).isFile()) {
                ADD_FAILURE() << "missing page: " << where.toStdString();
                continue;
            }
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(hasAnchor(read(targetFile), anchor)) << "missing anchor: " << where.toStdString();
            }
        }
    }
}

TEST_F(GuideFilesTest, EveryPageIsReachableFromTheIndex) {
    QSet<QString> reached{QStringLiteral("index.html")};
    QStringList queue{QStringLiteral("index.html")};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (QString target : references(read(page))) {
            target = target.section(QLatin1Char('#'), 0, 0);
            if (!target.endsWith(QLatin1String(".html")) || reached.contains(target)) continue;
            reached.insert(target);
            queue << target;
        }
    }
    for (const QString& page : pages())
        EXPECT_TRUE(reached.contains(page)) << page.toStdString();
}

} // namespace
} // namespace tesmira
