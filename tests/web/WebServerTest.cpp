#include "web/WebServer.h"
#include "cli/Cli.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "reports/PrintFlow.h"
#include "support/LedgerFixture.h"
#include "support/PdfText.h"
#include "web/Authenticator.h"
#include "web/SessionLedger.h"
#include "web/UserStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <httplib.h>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tesmira::web {
namespace {

const char* const kUser = "ana";
const char* const kPassword = "senha-da-ana";

// A server on a free loopback port, serving from its own thread until destroyed.
struct RunningServer {
    explicit RunningServer(const InstallSettings& settings,
                           std::unique_ptr<Authenticator> authenticator = {}) {
        WebConfig config;
        config.settings = settings;
        config.port = 0;
        if (!authenticator)
            authenticator = std::make_unique<LocalUserAuthenticator>(UserStore(UserStore::defaultPath()));
        server = std::make_unique<WebServer>(config, std::move(authenticator));
        port = server->bind();
        thread = std::thread([this] { server->run(); });
    }
    ~RunningServer() {
        server->stop();
        thread.join();
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(300, 0);
        return c;
    }
    std::unique_ptr<WebServer> server;
    int port = 0;
    std::thread thread;
};

std::string cookieFrom(const httplib::Result& r, const std::string& name) {
    for (const auto& [key, value] : r->headers)
        if (key == "Set-Cookie" && value.rfind(name + "=", 0) == 0)
            return value.substr(name.size() + 1, value.find(';') - name.size() - 1);
    return {};
}

std::string formToken(const std::string& html) {
    static const QRegularExpression token(QStringLiteral("name=\"token\" value=\"([0-9a-f]+)\""));
    return token.match(QString::fromStdString(html)).captured(1).toStdString();
}

// Signs in through the form as a browser does; the session cookie, empty when refused.
std::string signIn(const RunningServer& s, const char* user, const char* password, int* status = nullptr) {
    httplib::Client c = s.client();
    const auto page = c.Get("/entrar");
    const std::string entry = cookieFrom(page, "tesmira_entrada");
    const httplib::Headers headers{{"Cookie", "tesmira_entrada=" + entry}};
    const auto r =
        c.Post("/entrar", headers,
               httplib::Params{{"token", formToken(page->body)}, {"usuario", user}, {"senha", password}});
    if (status) *status = r->status;
    return r->status == 303 ? cookieFrom(r, "tesmira_sessao") : std::string();
}

// The headless tool run in this process on the same ledger; its standard output.
QByteArray tool(const QStringList& args) {
    QByteArray out, err;
    CliIo io;
    io.out = [&](const QByteArray& b) { out += b; };
    io.err = [&](const QByteArray& b) { err += b; };
    const int status = runCli(args, io);
    EXPECT_EQ(status, 0) << err.toStdString();
    return out;
}

class WebServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testing::openSuiteDemo(dir_));
        UserStore(UserStore::defaultPath()).add(QLatin1String(kUser), kPassword);
        settings_ = std::make_unique<InstallSettings>(InstallSettings::read());
        server_ = std::make_unique<RunningServer>(*settings_);
        session_ = signIn(*server_, kUser, kPassword);
        ASSERT_FALSE(session_.empty());
    }
    static void TearDownTestSuite() {
        server_.reset();
        settings_.reset();
        testing::closeSuiteDemo(dir_);
    }
    static httplib::Result get(const std::string& path) {
        httplib::Client c = server_->client();
        return c.Get(path.c_str(), httplib::Headers{{"Cookie", "tesmira_sessao=" + session_}});
    }
    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline std::unique_ptr<InstallSettings> settings_;
    static inline std::unique_ptr<RunningServer> server_;
    static inline std::string session_;
};

TEST_F(WebServerTest, EveryRouteRefusesBadRequestsWithAPortugueseReason) {
    struct Case {
        std::string path;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"/quadros/99?trimestre=1", 404, "não existe"},
        {"/quadros/..%2F..%2Fetc?trimestre=1", 404, "não existe"},
        {"/quadros/1", 400, "Informe o trimestre"},
        {"/quadros/1?trimestre=5", 400, "não existe: use 1, 2, 3 ou 4"},
        {"/quadros/1?trimestre=1&de=01/01/2020&ate=31/01/2020", 400, "não os dois"},
        {"/quadros/1?de=31/02/2020&ate=31/03/2020", 400, "não é uma data válida"},
        {"/quadros/1?de=01/03/2020&ate=01/01/2020", 400, "posterior"},
        {"/quadros/1?trimestre=1&unidade=7", 400, "unidade"},
        {"/quadros/1?trimestre=1&trimestre=2", 400, "repetido"},
        {"/quadros/5.1.pdf?trimestre=99", 400, "trimestre"},
        {"/quadros/7.pdf?trimestre=1", 404, "não tem relatório"},
        {"/quadros/todos.pdf?trimestre=5", 400, "trimestre"},
        {"/quadros/todos.pdf?de=01/01/2021&ate=31/01/2021", 400, "ultima data encontrada"},
        {"/quadros/todos.xlsx?trimestre=1", 404, "não existe"},
        {"/quadros/1?de=01/01/2021&ate=31/01/2021", 400, "ultima data encontrada"},
        {"/minimos?trimestre=9", 400, "trimestre"},
        {"/minimos?de=01/01/2021&ate=31/01/2021", 400, "ultima data encontrada"},
        {"/origem?quadro=42&linha=1&coluna=X&trimestre=1", 404, "não existe"},
        {"/origem?quadro=1&linha=um&coluna=ACUMULADO&trimestre=1", 400, "não é um número"},
        {"/origem?quadro=1&linha=1&chave=999&coluna=ACUMULADO&trimestre=1", 404, "não tem linha de dados 1"},
        {"/origem?quadro=1&linha=4&chave=999&coluna=ACUMULADO&trimestre=1", 404, "não tem a linha 4"},
        {"/origem?quadro=5&linha=999&chave=A&coluna=X&trimestre=1", 404, "não é um valor"},
        {"/consulta?pesquisar=1&conta=" + std::string(61, '1'), 400, "passa de 60"},
        {"/consulta?pesquisar=1&funcao=doze", 400, ""},
        {"/consulta?pesquisar=1&de=01/01/2020", 400, "as duas datas"},
        {"/nada", 404, "não existe"},
        {"/quadros/1?trimestre=1&x=" + std::string(20000, 'x'), 414, "longo demais"},
    };
    for (const Case& c : cases) {
        const auto r = get(c.path);
        ASSERT_TRUE(r) << c.path.substr(0, 80);
        EXPECT_EQ(r->status, c.status) << c.path.substr(0, 80);
        EXPECT_NE(r->body.find(c.says), std::string::npos) << c.path.substr(0, 80) << "\n" << r->body;
    }
}

TEST_F(WebServerTest, TablesGiveTheToolsFiguresInEveryFormat) {
    for (const char* table : {"1", "5.1", "9"}) {
        const auto csv = get(std::string("/quadros/") + table + ".csv?trimestre=1");
        ASSERT_EQ(csv->status, 200) << table << csv->body;
        const QByteArray expected =
            tool({QStringLiteral("table"), QLatin1String(table), QStringLiteral("--quarter"),
                  QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")});
        EXPECT_EQ(csv->body, expected.toStdString()) << table;
    }
    const auto pdf = get("/quadros/9.pdf?trimestre=1&unidade=1000");
    ASSERT_EQ(pdf->status, 200) << pdf->body;
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(pdf->body.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf->get_header_value("Content-Disposition").find("inline"), std::string::npos);
    const auto xlsx = get("/quadros/3.xlsx?de=01/01/2020&ate=15/02/2020");
    ASSERT_EQ(xlsx->status, 200) << xlsx->body;
    EXPECT_EQ(xlsx->body.rfind("PK", 0), 0u);
}

// The quarter's package: every printable table in one PDF, its progress on /progresso while it
// is computed, linked from the table list.
TEST_F(WebServerTest, TheWholePeriodIsOnePdfWithItsProgressShown) {
    const auto list = get("/?trimestre=2");
    ASSERT_EQ(list->status, 200) << list->body;
    EXPECT_NE(list->body.find("href=\"/quadros/todos.pdf?trimestre=2"), std::string::npos) << list->body;

    std::atomic<bool> done{false};
    std::mutex seenLock;
    std::set<std::string> seen;
    std::thread poller([&] {
        while (!done) {
            const auto r = get("/progresso");
            if (r && r->status == 200 && !r->body.empty()) {
                const std::lock_guard lock(seenLock);
                seen.insert(r->body);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto pdf = get("/quadros/todos.pdf?trimestre=2&unidade=1000");
    done = true;
    poller.join();
    ASSERT_EQ(pdf->status, 200) << pdf->body;
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    const std::string disposition = pdf->get_header_value("Content-Disposition");
    EXPECT_TRUE(QUrl::fromPercentEncoding(QByteArray::fromStdString(disposition))
                    .endsWith(QStringLiteral("''Demonstrativos do Ensino - 2º trimestre 2020.pdf")))
        << disposition;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("todos.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf->body.data(), qint64(pdf->body.size()));
    }
    const QString contents = QString::fromUtf8(testing::pdfText(file).split('\f').front());
    EXPECT_TRUE(contents.contains(QStringLiteral("Demonstrativos do Ensino – 01/04/2020 até 30/06/2020")))
        << contents.toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("Quadro 9 – Quadro Resumo da Aplicação Em Educação")))
        << contents.toStdString();
    std::string progress;
    for (const std::string& line : seen)
        progress += line + "\n";
    EXPECT_NE(progress.find(" de 9)"), std::string::npos) << progress;
}

TEST_F(WebServerTest, AmountsShowInTheBrazilianFormatAndLinkToTheToolsExplanation) {
    const auto page = get("/quadros/1?trimestre=1");
    ASSERT_EQ(page->status, 200) << page->body;
    const QString html = QString::fromStdString(page->body);
    static const QRegularExpression link(
        QStringLiteral("<a href=\"(/origem\\?[^\"]+)\">(-?[0-9.]+,[0-9]{2})</a>"));
    const QRegularExpressionMatch m = link.match(html);
    ASSERT_TRUE(m.hasMatch()) << page->body;
    const QString href = QString(m.captured(1)).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QUrlQuery q(QUrl(href).query());

    const auto origin = get(href.toStdString());
    ASSERT_EQ(origin->status, 200) << origin->body;
    const QByteArray explained = tool(
        {QStringLiteral("explain"), QStringLiteral("--table"), q.queryItemValue(QStringLiteral("quadro")),
         QStringLiteral("--seq"), q.queryItemValue(QStringLiteral("linha")), QStringLiteral("--key"),
         q.queryItemValue(QStringLiteral("chave"), QUrl::FullyDecoded), QStringLiteral("--column"),
         q.queryItemValue(QStringLiteral("coluna")), QStringLiteral("--quarter"), QStringLiteral("1")});
    ASSERT_FALSE(explained.isEmpty());
    EXPECT_TRUE(QString::fromStdString(origin->body).contains(QString::fromUtf8(explained).toHtmlEscaped()))
        << origin->body << "\n---\n"
        << explained.toStdString();

    const auto summary = get("/quadros/9?trimestre=1");
    ASSERT_EQ(summary->status, 200);
    EXPECT_NE(summary->body.find("href=\"/origem?quadro=9&amp;"), std::string::npos)
        << "derived figures link too";
}

TEST_F(WebServerTest, TheMinimumCheckAndTheConsultationAnswer) {
    const auto check = get("/minimos?trimestre=1");
    ASSERT_EQ(check->status, 200) << check->body;
    // The first quarter is a reading so far: said once, each verdict in the window's words.
    EXPECT_NE(check->body.find("Leitura parcial: o período não termina em 31/12"), std::string::npos)
        << check->body;
    EXPECT_TRUE(check->body.find("<strong>Atendido</strong>") != std::string::npos ||
                check->body.find("<strong>Abaixo do mínimo anual até o período</strong>") !=
                    std::string::npos)
        << check->body;
    EXPECT_EQ(check->body.find("<strong>Não atendido</strong>"), std::string::npos)
        << "not judged as a failure";

    const auto all = get("/consulta?pesquisar=1&de=01/01/2020&ate=31/03/2020");
    ASSERT_EQ(all->status, 200) << all->body;
    EXPECT_EQ(all->body.find("  0  Registros"), std::string::npos);
    // Typed values are matched literally, never read as SQL.
    const auto injected = get("/consulta?pesquisar=1&conta=" +
                              QUrl::toPercentEncoding(QStringLiteral("1' OR '1'='1")).toStdString());
    ASSERT_EQ(injected->status, 200) << injected->body;
    EXPECT_NE(injected->body.find("0  Registros"), std::string::npos) << injected->body;
    const auto csv = get("/consulta.csv?de=01/01/2020&ate=31/03/2020");
    ASSERT_EQ(csv->status, 200);
    EXPECT_EQ(csv->body,
              tool({QStringLiteral("consult"), QStringLiteral("--from"), QStringLiteral("01/01/2020"),
                    QStringLiteral("--to"), QStringLiteral("31/03/2020"), QStringLiteral("--format"),
                    QStringLiteral("csv")})
                  .toStdString());
}

TEST_F(WebServerTest, EightUsersPrintingAtOnceGetTheFiguresOfOneAlone) {
    // Table 1's print rewrites the revenue codes it joins on: at once, those writes conflicted.
    for (const char* table : {"1", "5"}) {
        const std::string path = std::string("/quadros/") + table + ".csv?trimestre=2";
        const std::string alone = get(path)->body;
        std::string results[8];
        std::vector<std::thread> users;
        for (int i = 0; i < 8; ++i)
            users.emplace_back([&results, &path, i] { results[i] = get(path)->body; });
        for (std::thread& t : users)
            t.join();
        for (const std::string& r : results)
            EXPECT_EQ(r, alone) << table;
    }
}

TEST_F(WebServerTest, PagesNeedASessionAndFormsTheirToken) {
    httplib::Client c = server_->client();
    const auto noCookie = c.Get("/quadros/9?trimestre=4");
    EXPECT_EQ(noCookie->status, 303);
    // The client shows the address decoded; the page it names comes back after the sign-in.
    EXPECT_EQ(noCookie->get_header_value("Location"), "/entrar?volta=/quadros/9?trimestre=4");
    const auto forgedCookie =
        c.Get("/", httplib::Headers{{"Cookie", "tesmira_sessao=" + std::string(64, 'a')}});
    EXPECT_EQ(forgedCookie->status, 303);

    // A sign-in posted from elsewhere: no token, or a token without its cookie.
    const auto page = c.Get("/entrar");
    const std::string token = formToken(page->body);
    ASSERT_FALSE(token.empty());
    const httplib::Params credentials{{"usuario", kUser}, {"senha", kPassword}};
    EXPECT_EQ(c.Post("/entrar", credentials)->status, 403);
    httplib::Params withToken = credentials;
    withToken.emplace("token", token);
    const auto noEntryCookie = c.Post("/entrar", withToken);
    EXPECT_EQ(noEntryCookie->status, 403);
    EXPECT_NE(noEntryCookie->body.find("código de segurança"), std::string::npos);

    // The session cookie is out of the page's scripts' and other sites' reach.
    const auto ok = c.Post(
        "/entrar", httplib::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
        withToken);
    ASSERT_EQ(ok->status, 303);
    const std::string setCookie = ok->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(setCookie.find("SameSite=Strict"), std::string::npos);
    const std::string session = cookieFrom(ok, "tesmira_sessao");

    // Sign-out: refused without the page's token, done with it.
    const httplib::Headers withSession{{"Cookie", "tesmira_sessao=" + session}};
    EXPECT_EQ(c.Post("/sair", withSession, httplib::Params{})->status, 403);
    EXPECT_EQ(c.Get("/", withSession)->status, 200);
    const std::string pageToken = formToken(c.Get("/", withSession)->body);
    EXPECT_EQ(c.Post("/sair", withSession, httplib::Params{{"token", pageToken}})->status, 303);
    EXPECT_EQ(c.Get("/", withSession)->status, 303);
}

TEST_F(WebServerTest, SignInGoesBackOnlyToAnAddressOfThisSite) {
    const std::pair<const char*, const char*> cases[] = {
        {"/quadros/9?trimestre=4", "/quadros/9?trimestre=4"},
        {"//outro.exemplo/entrar", "/"},
        {"https://outro.exemplo/", "/"},
        {"/\\outro.exemplo", "/"},
        {"/quadros/1\r\nSet-Cookie: x=1", "/"},
    };
    for (const auto& [target, expected] : cases) {
        httplib::Client c = server_->client();
        const auto page = c.Get("/entrar");
        const auto r = c.Post(
            "/entrar", httplib::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
            httplib::Params{{"token", formToken(page->body)},
                            {"usuario", kUser},
                            {"senha", kPassword},
                            {"volta", target}});
        ASSERT_EQ(r->status, 303) << target;
        EXPECT_EQ(r->get_header_value("Location"), expected) << target;
    }
}

TEST_F(WebServerTest, ASessionEndsAfterInactivity) {
    const std::string session = signIn(*server_, kUser, kPassword);
    ASSERT_FALSE(session.empty());
    httplib::Client c = server_->client();
    const httplib::Headers withSession{{"Cookie", "tesmira_sessao=" + session}};
    EXPECT_EQ(c.Get("/", withSession)->status, 200);
    server_->server->sessions().age(std::chrono::hours(1));
    EXPECT_EQ(c.Get("/", withSession)->status, 303);
    session_ = signIn(*server_, kUser, kPassword); // the suite's own session aged too
}

TEST_F(WebServerTest, WrongPasswordsAreRefusedAndThenSlowedDown) {
    // A server of its own: the slow-down counts this address.
    const RunningServer s(*settings_);
    int status = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(signIn(s, kUser, "errada", &status).empty());
        EXPECT_EQ(status, 401) << i;
    }
    EXPECT_TRUE(signIn(s, kUser, kPassword, &status).empty()) << "even the right password waits";
    EXPECT_EQ(status, 429);
    EXPECT_TRUE(signIn(s, "ninguem", "x", &status).empty());
    EXPECT_EQ(status, 429) << "the address waits for any user";
}

TEST_F(WebServerTest, HugeBodiesAreRefused) {
    httplib::Client c = server_->client();
    const auto r = c.Post("/entrar", std::string(200 * 1024, 'a'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
}

// Signs users in as with a ledger server: each session gets two connections of its own (here on
// the suite's ledger file), whose statements are counted per user; "sem-permissao" gets those
// the server would refuse for its grants.
class OwnConnections : public Authenticator {
  public:
    explicit OwnConnections(InstallSettings settings) : settings_(std::move(settings)) {}
    SignIn signIn(const QString& user, const QByteArray& password) override {
        SignIn result;
        if (password != "certa") return result;
        Tdm* const main = dm;
        std::vector<std::unique_ptr<Tdm>> connections;
        for (int i = 0; i < 2; ++i) {
            connections.push_back(std::make_unique<Tdm>(settings_));
            connections.back()->beforeStatement = [this, user](const QString&) {
                if (user == QLatin1String("sem-permissao"))
                    throw DbError(
                        QStringLiteral("no permission for SELECT access to TABLE CONDIA_TCE -Effective "
                                       "user is SEM-PERMISSAO"));
                const std::lock_guard lock(mutex);
                ++statements[user];
            };
        }
        result.ledger = std::make_shared<SessionLedger>(std::move(connections));
        dm = main;
        const std::lock_guard lock(mutex);
        pools[user] = result.ledger;
        result.outcome = SignIn::Outcome::Accepted;
        return result;
    }
    int statementsOf(const QString& user) {
        const std::lock_guard lock(mutex);
        return statements[user];
    }
    bool open(const QString& user) {
        const std::lock_guard lock(mutex);
        return !pools[user].expired();
    }

  private:
    InstallSettings settings_;
    std::mutex mutex;
    std::map<QString, int> statements;
    std::map<QString, std::weak_ptr<SessionLedger>> pools;
};

TEST_F(WebServerTest, WithALedgerServerEachSessionReadsWithItsUsersOwnConnections) {
    auto owned = std::make_unique<OwnConnections>(*settings_);
    OwnConnections& users = *owned;
    RunningServer s(*settings_, std::move(owned));
    const std::string ana = signIn(s, "ana", "certa");
    const std::string bia = signIn(s, "bia", "certa");
    const std::string refused = signIn(s, "sem-permissao", "certa");
    ASSERT_FALSE(ana.empty());
    ASSERT_FALSE(bia.empty());
    ASSERT_FALSE(refused.empty());
    auto get = [&s](const std::string& session, const char* path) {
        return s.client().Get(path, httplib::Headers{{"Cookie", "tesmira_sessao=" + session}});
    };
    const std::string alone = WebServerTest::get("/quadros/5.csv?trimestre=2")->body;

    // Eight requests of one session at once take turns on its two connections, on whichever
    // request thread serves them, and read the same figures as the installation's connection.
    std::string results[8];
    std::vector<std::thread> tabs;
    for (int i = 0; i < 8; ++i)
        tabs.emplace_back([&, i] { results[i] = get(ana, "/quadros/5.csv?trimestre=2")->body; });
    for (std::thread& t : tabs)
        t.join();
    for (const std::string& r : results)
        EXPECT_EQ(r, alone);
    EXPECT_GT(users.statementsOf("ana"), 0);
    EXPECT_EQ(users.statementsOf("bia"), 0) << "another user's requests never read on bia's connections";

    const int before = users.statementsOf("ana");
    EXPECT_EQ(get(bia, "/quadros/9?trimestre=2")->status, 200);
    EXPECT_GT(users.statementsOf("bia"), 0);
    EXPECT_EQ(users.statementsOf("ana"), before);

    // What the server refuses for the user's grants is that user's clear refusal, not a failure.
    const auto denied = get(refused, "/quadros/9?trimestre=2");
    EXPECT_EQ(denied->status, 403);
    EXPECT_NE(denied->body.find("não tem permissão no servidor do razão"), std::string::npos) << denied->body;
    EXPECT_EQ(denied->body.find("Total da Receita de Impostos"), std::string::npos);
    EXPECT_EQ(get(refused, "/")->status, 200) << "the session goes on";

    // Sign-out closes the session's connections; an expired session's close on the timer's purge.
    const std::string token = formToken(get(ana, "/")->body);
    EXPECT_EQ(s.client()
                  .Post("/sair", httplib::Headers{{"Cookie", "tesmira_sessao=" + ana}},
                        httplib::Params{{"token", token}})
                  ->status,
              303);
    EXPECT_FALSE(users.open("ana"));
    EXPECT_TRUE(users.open("bia"));
    s.server->sessions().age(std::chrono::hours(1));
    s.server->sessions().purgeExpired();
    EXPECT_FALSE(users.open("bia"));
    EXPECT_FALSE(users.open("sem-permissao"));
}

TEST_F(WebServerTest, ASessionsRequestsWaitForItsConnectionsAndEndWhenNoneIsLeft) {
    using std::chrono::milliseconds;
    const QString probe = QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    std::vector<std::unique_ptr<Tdm>> one;
    Tdm* const main = dm;
    one.push_back(std::make_unique<Tdm>(*settings_));
    auto pool = std::make_shared<SessionLedger>(std::move(one));
    dm = main;
    std::thread other;
    {
        SessionLedger::Lease first(pool, milliseconds(0));
        EXPECT_EQ(dm, &first.ledger()) << "the request's main data module while it reads";
        EXPECT_EQ(first.ledger().select(probe).size(), 1);
        EXPECT_THROW((SessionLedger::Lease{pool, milliseconds(50)}), SessionLedger::Busy);
        // A request on another thread waits for the connection and reads on it there.
        other = std::thread([&pool, &probe] {
            SessionLedger::Lease second(pool, std::chrono::seconds(30));
            EXPECT_EQ(second.ledger().select(probe).size(), 1);
            second.discard();
        });
        std::this_thread::sleep_for(milliseconds(100));
    }
    EXPECT_EQ(dm, main);
    other.join();
    EXPECT_EQ(pool->open(), 0);
    EXPECT_THROW((SessionLedger::Lease{pool, milliseconds(50)}), SessionLedger::Lost);
}

TEST_F(WebServerTest, ASignInWhenTheLedgerServerCannotBeReachedSaysSoWithoutItsPaths) {
    InstallSettings unreachable = *settings_;
    unreachable.servidor = QStringLiteral("127.0.0.1/1");
    unreachable.soServidor = QStringLiteral("LINUX");
    unreachable.diretorioServidor = QStringLiteral("/srv/razao-secreto/");
    RunningServer s(unreachable, std::make_unique<LedgerServerAuthenticator>(unreachable));
    httplib::Client c = s.client();
    const auto page = c.Get("/entrar");
    const auto r = c.Post(
        "/entrar", httplib::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
        httplib::Params{{"token", formToken(page->body)}, {"usuario", "ana"}, {"senha", "qualquer"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << "not the wrong-password answer";
    EXPECT_NE(r->body.find("Não foi possível abrir o razão no servidor agora"), std::string::npos);
    EXPECT_EQ(r->body.find("razao-secreto"), std::string::npos);
    EXPECT_EQ(r->body.find("127.0.0.1"), std::string::npos);
}

} // namespace
} // namespace tesmira::web
