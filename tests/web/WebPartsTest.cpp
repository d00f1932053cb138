#include "web/Authenticator.h"
#include "web/Grants.h"
#include "web/Sessions.h"
#include "web/SignInThrottle.h"
#include "web/UserStore.h"
#include "web/WebOptions.h"
#include "web/WebPeriod.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace tesmira::web {
namespace {

QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(WebOptionsTest, ListeningBeyondLoopbackNeedsTlsOrTheExplicitProxyFlag) {
    struct Case {
        const char* args;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"--listen 127.0.0.1:9000", true},
        {"--listen [::1]:9000", true},
        {"--listen localhost:9000", true},
        {"--listen 0.0.0.0:8080", false},
        {"--listen 10.0.0.5:8080", false},
        {"--listen 10.0.0.5:8080 --insecure-http", true},
        {"--proxy 127.0.0.1", true},
        {"--proxy nginx.local", false},
        {"--listen 0.0.0.0:8443 --tls-cert c.pem --tls-key k.pem", true},
        {"--listen 0.0.0.0:8443 --tls-cert c.pem", false},
        {"--listen 127.0.0.1:0", false},
        {"--listen 127.0.0.1:70000", false},
        {"--listen 127.0.0.1", false},
        {"--listen", false},
        {"--porta 1", false},
        {"user add", false},
        {"user rename ana", false},
        {"servir", false},
    };
    for (const Case& c : cases) {
        bool accepted = true;
        try {
            parseWebOptions(words(c.args));
        } catch (const WebUsageError& e) {
            accepted = false;
            EXPECT_FALSE(e.message.isEmpty()) << c.args;
        }
        EXPECT_EQ(accepted, c.accepted) << c.args;
    }
    const WebOptions o = parseWebOptions(words("--home /srv/k --listen 127.0.0.1:9001 user add ana"));
    EXPECT_EQ(o.command, WebOptions::Command::UserAdd);
    EXPECT_EQ(o.userName, QStringLiteral("ana"));
    EXPECT_EQ(o.home, QStringLiteral("/srv/k"));
    EXPECT_EQ(o.port, 9001);
    EXPECT_EQ(parseWebOptions(words("--proxy ::1")).proxy, QStringLiteral("::1"));
    EXPECT_EQ(parseWebOptions(words("user grant ana")).command, WebOptions::Command::UserGrant);
    EXPECT_EQ(parseWebOptions(words("user revoke ana")).command, WebOptions::Command::UserRevoke);
    EXPECT_THROW(parseWebOptions(words("user grant")), WebUsageError);
}

// The change grant: by name without regard to case (a ledger server's names), in a file that
// only its owner reads, a revocation effective at the next question.
TEST(GrantStoreTest, GrantRevokeAndAsk) {
    QTemporaryDir dir;
    GrantStore grants(dir.filePath(QStringLiteral("permissoes")));
    EXPECT_FALSE(grants.allows(QStringLiteral("ana"))) << "no file yet";
    EXPECT_TRUE(grants.grant(QStringLiteral("ana")));
    EXPECT_FALSE(grants.grant(QStringLiteral("ANA"))) << "already granted";
    EXPECT_TRUE(grants.allows(QStringLiteral("Ana")));
    EXPECT_FALSE(grants.allows(QStringLiteral("bruno")));
    EXPECT_FALSE(grants.allows(QString()));
    EXPECT_THROW(grants.grant(QStringLiteral("a b")), UserStoreError);
    EXPECT_EQ(QFile(grants.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_TRUE(grants.revoke(QStringLiteral("ANA")));
    EXPECT_FALSE(grants.allows(QStringLiteral("ana")));
    EXPECT_FALSE(grants.revoke(QStringLiteral("ana")));
}

TEST(UserStoreTest, AddVerifyReplaceAndRemove) {
    QTemporaryDir dir;
    UserStore store(dir.filePath(QStringLiteral("usuarios")));
    EXPECT_FALSE(store.verify(QStringLiteral("ana"), "segredo")) << "no file yet";
    store.add(QStringLiteral("ana"), "segredo");
    store.add(QStringLiteral("bruno"), "outra");
    EXPECT_TRUE(store.verify(QStringLiteral("ana"), "segredo"));
    EXPECT_FALSE(store.verify(QStringLiteral("ana"), "outra"));
    EXPECT_FALSE(store.verify(QStringLiteral("ANA"), "segredo"));
    EXPECT_FALSE(store.verify(QStringLiteral("ana"), ""));

    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("segredo"));
    EXPECT_TRUE(stored.contains("$argon2id$"));
#ifndef _WIN32
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
#endif

    store.add(QStringLiteral("ana"), "nova");
    EXPECT_FALSE(store.verify(QStringLiteral("ana"), "segredo"));
    EXPECT_TRUE(store.verify(QStringLiteral("ana"), "nova"));
    EXPECT_EQ(store.names(), QStringList({QStringLiteral("bruno"), QStringLiteral("ana")}));

    EXPECT_TRUE(store.remove(QStringLiteral("ana")));
    EXPECT_FALSE(store.remove(QStringLiteral("ana")));
    EXPECT_FALSE(store.verify(QStringLiteral("ana"), "nova"));
    EXPECT_TRUE(store.verify(QStringLiteral("bruno"), "outra"));
}

TEST(UserStoreTest, RefusesNamesThatWouldBreakTheFileAndEmptyPasswords) {
    QTemporaryDir dir;
    UserStore store(dir.filePath(QStringLiteral("usuarios")));
    for (const QString& name : {QString(), QStringLiteral("a:b"), QStringLiteral("a\nb"),
                                QStringLiteral("a b"), QString(65, QLatin1Char('a'))})
        EXPECT_THROW(store.add(name, "segredo"), UserStoreError) << name.toStdString();
    EXPECT_THROW(store.add(QStringLiteral("ana"), ""), UserStoreError);
    EXPECT_TRUE(store.names().isEmpty());
}

// The time of a refusal tells nothing about the name: each costs one password hash.
TEST(UserStoreTest, AnUnknownNamePaysTheSameHashWorkAsAKnownOne) {
    QTemporaryDir dir;
    UserStore store(dir.filePath(QStringLiteral("usuarios")));
    store.add(QStringLiteral("ana"), "certa");
    LocalUserAuthenticator users(store);
    for (const char* name : {"ana", "ninguem", "../../etc/passwd", "ANA", ""}) {
        int before = UserStore::hashChecks();
        EXPECT_FALSE(store.verify(QString::fromUtf8(name), "errada")) << name;
        EXPECT_EQ(UserStore::hashChecks() - before, 1) << name;
        before = UserStore::hashChecks();
        EXPECT_EQ(users.signIn(QString::fromUtf8(name), "errada").outcome, SignIn::Outcome::Refused) << name;
        EXPECT_EQ(UserStore::hashChecks() - before, 1) << name;
    }
    EXPECT_TRUE(users.mayStay(QStringLiteral("ana")));
    store.remove(QStringLiteral("ana"));
    EXPECT_FALSE(users.mayStay(QStringLiteral("ana")));
}

TEST(SignInThrottleTest, FailuresSlowTheNameFromThatAddressAndTheNameOnlyBriefly) {
    SignInThrottle t;
    const QString ana = QStringLiteral("ana");
    for (int i = 0; i < SignInThrottle::kFreeAttempts; ++i)
        EXPECT_EQ(t.attempt("10.0.0.1", ana), 0) << i;
    EXPECT_GT(t.attempt("10.0.0.1", ana), 0) << "every attempt is counted as it starts";
    EXPECT_GT(t.attempt("10.0.0.1", QStringLiteral(" ANA ")), 0) << "the name as the sign-in compares it";
    EXPECT_EQ(t.attempt("10.0.0.9", ana), 0) << "the user from elsewhere is not locked out";
    EXPECT_EQ(t.attempt("10.0.0.1", QStringLiteral("bruno")), 0) << "nor another user from there";

    // A success clears its own pair only: guesses at ana between one's own sign-ins stay counted.
    t.succeeded("10.0.0.1", QStringLiteral("bruno"));
    EXPECT_GT(t.attempt("10.0.0.1", ana), 0);
    t.succeeded("10.0.0.1", ana);
    EXPECT_EQ(t.attempt("10.0.0.1", ana), 0);

    // Guesses at one name from many addresses make everyone wait for that name, never long.
    SignInThrottle spread;
    int longest = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string address = "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        longest = std::max(longest, spread.attempt(address, ana));
    }
    EXPECT_GT(longest, 0);
    EXPECT_LE(longest, SignInThrottle::kMaxNameWaitSeconds);
    EXPECT_LE(spread.attempt("10.9.9.9", ana), SignInThrottle::kMaxNameWaitSeconds);
}

TEST(SessionStoreTest, SessionsEndAfterInactivityOrSignOut) {
    SessionStore s(std::chrono::minutes(30));
    const std::string a = s.create(QStringLiteral("ana"));
    const std::string b = s.create(QStringLiteral("ana"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 64u);
    ASSERT_TRUE(s.touch(a));
    EXPECT_EQ(s.touch(a)->user, QStringLiteral("ana"));
    EXPECT_NE(s.touch(a)->formToken, s.touch(b)->formToken);
    EXPECT_FALSE(s.touch("0000"));
    s.end(b);
    EXPECT_FALSE(s.touch(b));
    s.age(std::chrono::minutes(29));
    EXPECT_TRUE(s.touch(a)) << "a request restarts the clock";
    s.age(std::chrono::minutes(31));
    EXPECT_FALSE(s.touch(a));

    // Twelve hours after the sign-in the session ends, however busy; a user's sessions end at once.
    const std::string busy = s.create(QStringLiteral("ana"));
    s.age({}, SessionStore::kMaxAge - std::chrono::minutes(1));
    EXPECT_TRUE(s.touch(busy));
    s.age({}, std::chrono::minutes(2));
    EXPECT_FALSE(s.touch(busy));
    const std::string one = s.create(QStringLiteral("ana")), two = s.create(QStringLiteral("ana"));
    const std::string other = s.create(QStringLiteral("bia"));
    s.endUser(QStringLiteral("ana"));
    EXPECT_FALSE(s.touch(one));
    EXPECT_FALSE(s.touch(two));
    EXPECT_TRUE(s.touch(other));
}

TEST(WebPeriodTest, AddressParametersNameOnePeriodAndUnit) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> params;
        bool required;
        const char* error; // part of the refusal, or null
        int quarter;
    };
    const Case cases[] = {
        {{{"trimestre", "4"}}, true, nullptr, 4},
        {{{"de", "01/01/2020"}, {"ate", "31/03/2020"}, {"unidade", "1000"}}, true, nullptr, 0},
        {{}, false, nullptr, 1},
        {{}, true, "Informe o trimestre", 0},
        {{{"trimestre", "0"}}, true, "não existe", 0},
        {{{"trimestre", "4x"}}, true, "não existe", 0},
        {{{"trimestre", "1"}, {"de", "01/01/2020"}}, true, "não os dois", 0},
        {{{"de", "01/01/2020"}}, true, "data final", 0},
        {{{"de", "30/02/2020"}, {"ate", "31/03/2020"}}, true, "não é uma data válida", 0},
        {{{"de", "01/04/2020"}, {"ate", "31/03/2020"}}, true, "posterior", 0},
        {{{"trimestre", "1"}, {"unidade", "10"}}, true, "unidade", 0},
    };
    for (const Case& c : cases) {
        Params params;
        QString text;
        for (const auto& [k, v] : c.params) {
            params.insert(QLatin1String(k), QString::fromLatin1(v));
            text += QStringLiteral("%1=%2 ").arg(QLatin1String(k), QLatin1String(v));
        }
        try {
            const WebPeriod p = periodParams(params, c.required);
            EXPECT_EQ(c.error, nullptr) << text.toStdString();
            EXPECT_EQ(p.quarter, c.quarter) << text.toStdString();
        } catch (const WebError& e) {
            ASSERT_NE(c.error, nullptr) << text.toStdString() << e.message.toStdString();
            EXPECT_EQ(e.status, 400);
            EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.error))) << e.message.toStdString();
        }
    }
}

} // namespace
} // namespace tesmira::web
