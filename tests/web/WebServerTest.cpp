#include "web/WebServer.h"
#include "cli/Cli.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "reports/PrintFlow.h"
#include "support/LedgerFixture.h"
#include "support/PdfText.h"
#include "tools/Quadro2Config.h"
#include "web/Authenticator.h"
#include "web/Grants.h"
#include "web/SessionLedger.h"
#include "web/SignInThrottle.h"
#include "web/UserStore.h"

#include "HttpClient.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tesmira::web {
namespace {

namespace http = tesmira::testing::http;

const char* const kUser = "ana";
const char* const kPassword = "senha-da-ana";

// A server on a free loopback port, serving from its own thread until destroyed.
struct RunningServer {
    explicit RunningServer(const InstallSettings& settings, std::unique_ptr<Authenticator> authenticator = {},
                           const std::function<void(WebConfig&)>& adjust = {}) {
        WebConfig config;
        config.settings = settings;
        config.port = 0;
        if (adjust) adjust(config);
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
    http::Client client() const {
        http::Client c("127.0.0.1", port);
        c.set_read_timeout(300, 0);
        return c;
    }
    std::unique_ptr<WebServer> server;
    int port = 0;
    std::thread thread;
};

std::string cookieFrom(const http::Result& r, const std::string& name) {
    for (const auto& [key, value] : r->headers)
        if (key == "Set-Cookie" && value.rfind(name + "=", 0) == 0)
            return value.substr(name.size() + 1, value.find(';') - name.size() - 1);
    return {};
}

std::string formToken(const std::string& html) {
    static const QRegularExpression token(QStringLiteral("name=\"token\" value=\"([0-9a-f]+)\""));
    return token.match(QString::fromStdString(html)).captured(1).toStdString();
}

// Signs in through the form as a browser does, with the extra headers on both requests.
http::Result signInReply(const RunningServer& s, const std::string& user, const std::string& password,
                         const http::Headers& extra = {}) {
    http::Client c = s.client();
    const auto page = c.Get("/entrar", extra);
    http::Headers headers = extra;
    headers.emplace("Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada"));
    return c.Post("/entrar", headers,
                  http::Params{{"token", formToken(page->body)}, {"usuario", user}, {"senha", password}});
}

// The session cookie, empty when refused.
std::string signIn(const RunningServer& s, const std::string& user, const std::string& password,
                   int* status = nullptr, const http::Headers& extra = {}) {
    const auto r = signInReply(s, user, password, extra);
    if (status) *status = r ? r->status : 0;
    return r && r->status == 303 ? cookieFrom(r, "tesmira_sessao") : std::string();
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
        // The guide where an installation carries it, beside KORA.INI.
        const QDir guide(QStringLiteral(TESMIRA_SOURCE_DIR "/docs/guia"));
        QDir(programDirectory()).mkdir(QStringLiteral("guia"));
        for (const QString& file : guide.entryList(QDir::Files))
            QFile::copy(guide.filePath(file), programDirectory() + QStringLiteral("guia/") + file);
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
    static http::Result get(const std::string& path) {
        http::Client c = server_->client();
        return c.Get(path.c_str(), http::Headers{{"Cookie", "tesmira_sessao=" + session_}});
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
        {"/quadros/todos.pdf?de=01/01/2021&ate=31/01/2021", 400, "fora do exercício"},
        {"/quadros/todos.xlsx?trimestre=1", 404, "não existe"},
        {"/quadros/1?de=01/01/2021&ate=31/01/2021", 400, "fora do exercício"},
        {"/minimos?trimestre=9", 400, "trimestre"},
        {"/minimos?de=01/01/2021&ate=31/01/2021", 400, "fora do exercício"},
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
    // The download is for a reader: the report's titles over the tool's rows and figures.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+[.,][0-9]{2}$"));
    for (const char* table : {"1", "5.1", "9"}) {
        const auto csv = get(std::string("/quadros/") + table + ".csv?trimestre=1");
        ASSERT_EQ(csv->status, 200) << table << csv->body;
        const QStringList lines = QString::fromStdString(csv->body).split(QStringLiteral("\r\n"));
        const QStringList expected =
            QString::fromUtf8(
                tool({QStringLiteral("table"), QLatin1String(table), QStringLiteral("--quarter"),
                      QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")}))
                .split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), expected.size()) << table << csv->body;
        EXPECT_FALSE(csv->body.find("SEQ") != std::string::npos ||
                     csv->body.find("QUADRO;") != std::string::npos)
            << table << csv->body;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList theirs = expected[i].split(QLatin1Char(';'));
            for (const QString& field : lines[i].split(QLatin1Char(';'))) {
                if (number.match(field).hasMatch()) {
                    EXPECT_TRUE(theirs.contains(field))
                        << table << " line " << i << ": " << field.toStdString();
                }
            }
        }
    }
    EXPECT_NE(get("/quadros/1.csv?trimestre=1")->body.find("Arrecadação até o Período"), std::string::npos);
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

// A table's page is the court's table: the report's headings and groups as the PDF prints them,
// no row set names or internal fields, totals once per group.
TEST_F(WebServerTest, ATablePageShowsTheReportAsPrinted) {
    const auto page = get("/quadros/3?trimestre=1");
    ASSERT_EQ(page->status, 200) << page->body;
    const QString html = QString::fromStdString(page->body);
    // (Field names still name the figure in the links' addresses.)
    for (const char* absent :
         {">Q3<", ">FONGRUPODESC<", ">VINCODIGONOME<", ">EMPENHADO<", ">SEQ<", ">QUADRO<"})
        EXPECT_FALSE(html.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Sub<br>Função</th>"))) << page->body;
    EXPECT_TRUE(html.contains(QStringLiteral("<th colspan=\"2\">Classificação Econômica</th>")) ||
                html.contains(QStringLiteral("<th>Classificação Econômica</th>")));

    const auto pdf = get("/quadros/3.pdf?trimestre=1");
    ASSERT_EQ(pdf->status, 200);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("q3.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf->body.data(), qint64(pdf->body.size()));
    }
    const QString printed = QString::fromUtf8(testing::pdfText(file)).simplified();
    // Every group title and its total as the PDF has them, each once per group.
    static const QRegularExpression group(QStringLiteral("<tr class=\"grupo\">(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(?:<a [^>]*>)?([^<]+)"));
    int groups = 0;
    for (auto m = group.globalMatch(html); m.hasNext(); ++groups) {
        const QString row = m.next().captured(1);
        for (auto c = cell.globalMatch(row); c.hasNext();) {
            QString text = c.next().captured(1);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            EXPECT_TRUE(printed.contains(text)) << text.toStdString();
        }
    }
    EXPECT_GT(groups, 3);
    EXPECT_EQ(html.count(QStringLiteral("FUNÇÃO: 12 - EDUCAÇÃO")),
              printed.count(QStringLiteral("FUNÇÃO: 12 - EDUCAÇÃO")))
        << "a group title once, not on every row";
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<tr class=\"total\"><td[^>]*>TOTAL:</td>"))))
        << page->body;

    // Tables 8 and 9: their texts and figures as printed; percentages with their sign.
    const auto eight = get("/quadros/8?trimestre=1");
    ASSERT_EQ(eight->status, 200);
    EXPECT_NE(eight->body.find("<tr class=\"texto\">"), std::string::npos) << eight->body;
    const auto nine = get("/quadros/9?trimestre=1");
    EXPECT_NE(nine->body.find(" %</td>"), std::string::npos) << nine->body;
}

// The changes: refused without the page's token or the user's grant, nothing changed; done with
// both, and what they change is what the next page and print read.
TEST_F(WebServerTest, ChangesNeedTheFormsTokenAndTheUsersGrant) {
    http::Client c = server_->client();
    const http::Headers session{{"Cookie", "tesmira_sessao=" + session_}};
    const auto post = [&](const char* path, http::Params params) { return c.Post(path, session, params); };
    const QString ini = Quadro2Config::settingsPath();
    GrantStore grants(GrantStore::defaultPath());
    grants.revoke(QLatin1String(kUser));

    // A reader: every change refused with the reason, nothing changed.
    const std::string token = formToken(get("/configuracao")->body);
    ASSERT_FALSE(token.empty());
    const QByteArray iniBefore = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto list = get("/?trimestre=4");
    EXPECT_NE(list->body.find("do diário aguardam o código da conta bancária"), std::string::npos)
        << list->body;
    // "N linhas do diário aguardam …" and, of those, "M linhas sem conta correspondente no cadastro".
    static const QRegularExpression waiting(QStringLiteral("(\\d+) linhas do diário aguardam"));
    static const QRegularExpression unmatched(
        QStringLiteral("Destas, (\\d+) linhas sem conta correspondente"));
    const auto count = [](const QRegularExpression& re, const std::string& html) {
        const QRegularExpressionMatch m = re.match(QString::fromStdString(html));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const int unmatchedBefore = count(unmatched, list->body);
    EXPECT_GT(count(waiting, list->body), unmatchedBefore) << "the demo ledger has lines to fill";
    EXPECT_EQ(list->body.find("Acertar as contas bancárias"), std::string::npos) << "offered only to who may";
    for (const char* path : {"/configuracao", "/assinaturas", "/contas-bancarias"}) {
        const auto refused = post(path, {{"token", token}, {"quadro2", "C"}, {"entidade", "0"}});
        EXPECT_EQ(refused->status, 403) << path;
        EXPECT_NE(refused->body.find("pode consultar, mas não alterar"), std::string::npos) << refused->body;
    }
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), iniBefore);
    }

    ASSERT_TRUE(grants.grant(QLatin1String(kUser)));
    // A change posted from elsewhere, without the page's token: refused before it runs, even for a
    // user who may change.
    const QString waitingBefore = QString::fromStdString(get("/?trimestre=4")->body);
    for (const char* path : {"/configuracao", "/assinaturas", "/contas-bancarias"})
        for (const std::string& forged : {std::string(), std::string(64, 'a')}) {
            const auto refused = post(path, {{"token", forged}, {"quadro2", "C"}, {"entidade", "0"}});
            EXPECT_EQ(refused->status, 403) << path;
            EXPECT_NE(refused->body.find("código de segurança"), std::string::npos) << refused->body;
        }
    EXPECT_EQ(Quadro2Config::read(ini), Quadro2Config::PorOrcamento);
    EXPECT_EQ(count(waiting, get("/?trimestre=4")->body), count(waiting, waitingBefore.toStdString()))
        << "no journal line filled by a forged request";

    // The Table 2 setting, written as the desktop writes it and read back.
    ASSERT_EQ(post("/configuracao", {{"token", token}, {"quadro2", "C"}})->status, 200);
    EXPECT_EQ(Quadro2Config::read(ini), Quadro2Config::PorCronograma);
    EXPECT_NE(get("/configuracao")->body.find("value=\"C\" checked"), std::string::npos);
    EXPECT_EQ(post("/configuracao", {{"token", token}, {"quadro2", "X"}})->status, 400);
    ASSERT_EQ(post("/configuracao", {{"token", token}, {"quadro2", "O"}})->status, 200);

    // A signature, then the next print shows it; a save over a changed row is refused.
    // Without an entity, the client's: the one the reports print.
    const QString form = QString::fromStdString(get("/assinaturas")->body);
    static const QRegularExpression version(QStringLiteral("name=\"versao\" value=\"([0-9a-f]+)\""));
    static const QRegularExpression entity(
        QStringLiteral("<input type=\"hidden\" name=\"entidade\" value=\"([^\"]+)\">"
                       "<input type=\"hidden\" name=\"versao\""));
    const std::string shown = version.match(form).captured(1).toStdString();
    const std::string code = entity.match(form).captured(1).toStdString();
    ASSERT_FALSE(shown.empty() || code.empty()) << form.toStdString();
    http::Params signature{{"token", token},
                           {"entidade", code},
                           {"versao", shown},
                           {"mostrar_esquerda", "on"},
                           {"tipo_esquerda", "0"},
                           {"nome_esquerda", "Fulana de Tal"},
                           {"cargo_esquerda", "Contadora"},
                           {"cpf_esquerda", "123.456.789-00"}};
    const auto saved = post("/assinaturas", signature);
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_NE(saved->body.find("Salvo com Sucesso!"), std::string::npos);
    EXPECT_NE(get("/assinaturas?entidade=" + code)->body.find("FULANA DE TAL"), std::string::npos);
    const std::string printed = get("/quadros/8?trimestre=1")->body;
    EXPECT_NE(printed.find("<div class=\"assinatura\"><p>FULANA DE TAL</p><p>CONTADORA</p>"),
              std::string::npos)
        << printed;
    // A position filled from the entity's officer of a role (here the accountant), nothing saved.
    const QString fromOfficer =
        QString::fromStdString(get("/assinaturas?entidade=" + code + "&preencher_centro=2")->body);
    static const QRegularExpression centre(
        QStringLiteral("name=\"nome_centro\" maxlength=\"200\" size=\"50\" value=\"([^\"]+)\""));
    EXPECT_TRUE(centre.match(fromOfficer).hasMatch()) << fromOfficer.toStdString();
    EXPECT_TRUE(fromOfficer.contains(
        QRegularExpression(QStringLiteral("name=\"tipo_centro\">(<option[^>]*>[^<]*</option>){2}"
                                          "<option value=\"2\" selected>CONTADOR"))))
        << fromOfficer.toStdString();
    const auto stale = post("/assinaturas", signature);
    EXPECT_EQ(stale->status, 409) << stale->body;
    EXPECT_EQ(get("/assinaturas?entidade=999999")->status, 404);

    // The bank accounts: the count, the fill-in, the count after.
    const auto filled = post("/contas-bancarias", {{"token", token}});
    ASSERT_EQ(filled->status, 200) << filled->body;
    EXPECT_NE(filled->body.find("receberam o código da conta bancária"), std::string::npos) << filled->body;
    // Counted again after the fill-in: only the lines no register row fills still wait.
    const std::string after = get("/?trimestre=4")->body;
    EXPECT_EQ(count(waiting, after), unmatchedBefore) << after;
    EXPECT_EQ(count(unmatched, after), unmatchedBefore) << after;
    ASSERT_TRUE(grants.revoke(QLatin1String(kUser)));
}

// The guide: its pages and style sheet, and nothing outside its folder; every page says what it
// reads and links to the guide.
TEST_F(WebServerTest, TheGuideIsServedFromItsFolderOnly) {
    http::Client c = server_->client();
    const auto bare = c.Get("/ajuda");
    EXPECT_EQ(bare->status, 303);
    EXPECT_EQ(bare->get_header_value("Location"), "/ajuda/");
    const auto index = c.Get("/ajuda/");
    ASSERT_EQ(index->status, 200);
    EXPECT_NE(index->body.find("navegador.html"), std::string::npos) << "the browser's chapter is listed";
    EXPECT_EQ(c.Get("/ajuda/navegador.html")->status, 200);
    EXPECT_EQ(c.Get("/ajuda/estilo.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");
    for (const char* outside : {"/ajuda/..%2FKORA.INI", "/ajuda/%2e%2e%2fKORA.INI", "/ajuda/../KORA.INI",
                                "/ajuda/KORA.INI", "/ajuda/.htaccess", "/ajuda/index.html%00.png"})
        EXPECT_EQ(c.Get(outside)->status, 404) << outside;
    const auto list = get("/");
    EXPECT_NE(list->body.find("href=\"/ajuda/navegador.html\""), std::string::npos);
    EXPECT_NE(list->body.find("Exercício 2020 · razão local"), std::string::npos) << list->body;
    EXPECT_NE(get("/quadros/5.1?trimestre=1")->body.find("href=\"/ajuda/quadro-5-1.html\""),
              std::string::npos);
    // The minimum check's verdicts in the desktop's colours.
    const QString check = QString::fromStdString(get("/minimos?trimestre=4")->body);
    EXPECT_TRUE(check.contains(
        QRegularExpression(QStringLiteral("<td class=\"(cumprido|descumprido|abaixo)\"><strong>"))))
        << check.toStdString();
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
    http::Client c = server_->client();
    const auto noCookie = c.Get("/quadros/9?trimestre=4");
    EXPECT_EQ(noCookie->status, 303);
    // The page it names comes back after the sign-in.
    EXPECT_EQ(noCookie->get_header_value("Location"), "/entrar?volta=%2Fquadros%2F9%3Ftrimestre%3D4");
    const auto forgedCookie = c.Get("/", http::Headers{{"Cookie", "tesmira_sessao=" + std::string(64, 'a')}});
    EXPECT_EQ(forgedCookie->status, 303);

    // A sign-in posted from elsewhere: no token, or a token without its cookie.
    const auto page = c.Get("/entrar");
    const std::string token = formToken(page->body);
    ASSERT_FALSE(token.empty());
    const http::Params credentials{{"usuario", kUser}, {"senha", kPassword}};
    EXPECT_EQ(c.Post("/entrar", credentials)->status, 403);
    http::Params withToken = credentials;
    withToken.emplace("token", token);
    const auto noEntryCookie = c.Post("/entrar", withToken);
    EXPECT_EQ(noEntryCookie->status, 403);
    EXPECT_NE(noEntryCookie->body.find("código de segurança"), std::string::npos);

    // The session cookie is out of the page's scripts' and other sites' reach.
    const auto ok =
        c.Post("/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
               withToken);
    ASSERT_EQ(ok->status, 303);
    const std::string setCookie = ok->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(setCookie.find("SameSite=Strict"), std::string::npos);
    const std::string session = cookieFrom(ok, "tesmira_sessao");

    // Sign-out: refused without the page's token, done with it.
    const http::Headers withSession{{"Cookie", "tesmira_sessao=" + session}};
    EXPECT_EQ(c.Post("/sair", withSession, http::Params{})->status, 403);
    EXPECT_EQ(c.Get("/", withSession)->status, 200);
    const std::string pageToken = formToken(c.Get("/", withSession)->body);
    EXPECT_EQ(c.Post("/sair", withSession, http::Params{{"token", pageToken}})->status, 303);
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
        http::Client c = server_->client();
        const auto page = c.Get("/entrar");
        const auto r = c.Post(
            "/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
            http::Params{{"token", formToken(page->body)},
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
    http::Client c = server_->client();
    const http::Headers withSession{{"Cookie", "tesmira_sessao=" + session}};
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
    EXPECT_EQ(status, 401) << "another name from the address is not held up";
}

TEST_F(WebServerTest, HugeBodiesAreRefused) {
    http::Client c = server_->client();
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
                if (user == QLatin1String("falha"))
                    throw DbError(
                        QStringLiteral("arithmetic exception, numeric overflow, or string truncation - "
                                       "string right truncation - expected length 13, actual 52"));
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
        return s.client().Get(path, http::Headers{{"Cookie", "tesmira_sessao=" + session}});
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
    EXPECT_NE(
        denied->body.find("não tem permissão no servidor do razão para ler (SELECT) a tabela CONDIA_TCE"),
        std::string::npos)
        << denied->body;
    EXPECT_EQ(denied->body.find("Total da Receita de Impostos"), std::string::npos);
    EXPECT_EQ(get(refused, "/")->status, 200) << "the session goes on";

    // Sign-out closes the session's connections; an expired session's close on the timer's purge.
    const std::string token = formToken(get(ana, "/")->body);
    EXPECT_EQ(
        s.client()
            .Post("/sair", http::Headers{{"Cookie", "tesmira_sessao=" + ana}}, http::Params{{"token", token}})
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
    http::Client c = s.client();
    const auto page = c.Get("/entrar");
    const auto r =
        c.Post("/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + cookieFrom(page, "tesmira_entrada")}},
               http::Params{{"token", formToken(page->body)}, {"usuario", "ana"}, {"senha", "qualquer"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << "not the wrong-password answer";
    EXPECT_NE(r->body.find("Não foi possível abrir o razão no servidor agora"), std::string::npos);
    EXPECT_EQ(r->body.find("razao-secreto"), std::string::npos);
    EXPECT_EQ(r->body.find("127.0.0.1"), std::string::npos);
}

// A cookie of the sign-in form that the server did not issue never reaches the page, and only a
// token the server signed for the form's own cookie is accepted.
TEST_F(WebServerTest, TheSignInTokenIsTheServersAndNothingTheClientPlantedReachesThePage) {
    http::Client c = server_->client();
    std::string planted = "\"><svg/onload=alert(1)>";
    planted += std::string(64 - planted.size(), 'a');
    const auto page = c.Get("/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + planted}});
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<svg"), std::string::npos) << page->body;
    const std::string issued = cookieFrom(page, "tesmira_entrada");
    EXPECT_NE(issued, planted);
    EXPECT_EQ(issued.size(), 64u);
    const std::string token = formToken(page->body);
    ASSERT_FALSE(token.empty());

    struct Case {
        std::string cookie, token;
        const char* what;
    };
    const std::string a64(64, 'a');
    const Case cases[] = {
        {a64, a64, "cookie and field the same value of the client's"},
        {a64, token, "the token of another cookie"},
        {issued, token.substr(0, 16) + std::string(64, '0'), "a token the server did not sign"},
        {issued, std::string(16, 'f') + token.substr(16), "a token issued in the future"},
        {issued, "", "no token"},
    };
    for (const Case& k : cases) {
        const auto r = c.Post("/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + k.cookie}},
                              http::Params{{"token", k.token}, {"usuario", kUser}, {"senha", kPassword}});
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->status, 403) << k.what;
    }
    const auto ok = c.Post("/entrar", http::Headers{{"Cookie", "tesmira_entrada=" + issued}},
                           http::Params{{"token", token}, {"usuario", kUser}, {"senha", kPassword}});
    EXPECT_EQ(ok->status, 303);
}

// Each refused as soon as it shows what it is, with the connection closed: nothing of it is kept.
TEST_F(WebServerTest, RequestsBeyondTheLimitsAreRefusedBeforeTheyAreRead) {
    std::string manyLines;
    for (int i = 0; i < 500; ++i)
        manyLines += "X-Linha-" + std::to_string(i) + ": a\r\n";
    const std::string post = "POST /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        std::string request;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"GET /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n" + manyLines + "\r\n", 431, "cabeçalhos demais"},
        {"GET /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Longo: " + std::string(20000, 'a') + "\r\n\r\n", 431,
         "grandes demais"},
        {post + "Transfer-Encoding: chunked\r\n\r\n10000000\r\n" + std::string(65536, 'a'), 413,
         "grande demais"},
        {post + "Content-Length: 268435456\r\n\r\naaaa", 413, "grande demais"},
        {post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, "malformado"},
        {post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400, "malformado"},
        {post + "Transfer-Encoding: gzip\r\n\r\n", 400, "malformado"},
    };
    for (const Case& k : cases) {
        const std::string what = k.request.substr(0, 120);
        http::RawConnection c(server_->port);
        c.send(k.request);
        const auto r = c.response();
        ASSERT_TRUE(r) << what;
        EXPECT_EQ(r->status, k.status) << what;
        EXPECT_NE(r->body.find(k.says), std::string::npos) << what << "\n" << r->body;
        EXPECT_TRUE(c.closedWithin(std::chrono::seconds(5))) << what;
    }
}

TEST_F(WebServerTest, SlowAndIdleClientsAreCutAtTheDeadlineAndHoldUpNobody) {
    // Fewer request threads than slow clients: none of them holds one.
    RunningServer s(*settings_, {}, [](WebConfig& c) {
        c.requestDeadline = std::chrono::milliseconds(1500);
        c.threads = 2;
    });
    std::vector<std::unique_ptr<http::RawConnection>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<http::RawConnection>(s.port));
        if (i % 5 == 0) slow.back()->send("GET /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    const auto normal = s.client().Get("/entrar");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);

    // A header line every 200 ms would take 10 s: the request's deadline ends it first.
    http::RawConnection dribbler(s.port);
    dribbler.send("GET /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    int sent = 0;
    while (sent < 50 && dribbler.send("X-Devagar: a\r\n")) {
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(sent, 50) << "the dribbling client was never cut";
    for (auto& c : slow)
        EXPECT_TRUE(c->closedWithin(std::chrono::seconds(5)));
}

TEST_F(WebServerTest, TheSlowDownCountsEachNameFromEachClientAsTheNamedProxySawIt) {
    RunningServer s(*settings_, {}, [](WebConfig& c) { c.proxy = "127.0.0.1"; });
    // Thirty wrong passwords at once for one name from one client: no more reach the password
    // check than the slow-down allows.
    const http::Headers guesser{{"X-Forwarded-For", "203.0.113.7"}};
    struct Form {
        std::string cookie, token;
    };
    std::vector<Form> forms;
    for (int i = 0; i < 30; ++i) {
        const auto page = s.client().Get("/entrar", guesser);
        forms.push_back({cookieFrom(page, "tesmira_entrada"), formToken(page->body)});
    }
    const int before = UserStore::hashChecks();
    std::atomic<bool> go{false};
    std::atomic<int> refused{0}, slowed{0};
    std::vector<std::thread> guesses;
    for (const Form& f : forms)
        guesses.emplace_back([&, f] {
            while (!go)
                std::this_thread::yield();
            http::Headers headers = guesser;
            headers.emplace("Cookie", "tesmira_entrada=" + f.cookie);
            const auto r = s.client().Post(
                "/entrar", headers, http::Params{{"token", f.token}, {"usuario", kUser}, {"senha", "x"}});
            ++(r && r->status == 401 ? refused : slowed);
        });
    go = true;
    for (std::thread& t : guesses)
        t.join();
    EXPECT_LE(UserStore::hashChecks() - before, SignInThrottle::kFreeAttempts);
    EXPECT_EQ(refused, SignInThrottle::kFreeAttempts);
    EXPECT_EQ(slowed, 30 - SignInThrottle::kFreeAttempts);

    // The user from another client gets in; the address is the one the proxy appended, whatever
    // the client put before it, and the proxy's word on TLS makes the cookie Secure.
    const auto ok =
        signInReply(s, kUser, kPassword,
                    {{"X-Forwarded-For", "203.0.113.7, 198.51.100.1"}, {"X-Forwarded-Proto", "https"}});
    ASSERT_EQ(ok->status, 303);
    EXPECT_NE(ok->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
    EXPECT_FALSE(ok->get_header_value("Strict-Transport-Security").empty());
    ::testing::internal::CaptureStderr();
    signIn(s, "bia", "x", nullptr, {{"X-Forwarded-For", "198.51.100.1, 203.0.113.9"}});
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("entrada recusada para bia (203.0.113.9)"), std::string::npos) << log;
    EXPECT_EQ(log.find("198.51.100.1"), std::string::npos) << "what the client claimed before the proxy's";

    // Without a named proxy the headers are nobody's word: the socket's address counts.
    RunningServer direct(*settings_);
    ::testing::internal::CaptureStderr();
    signIn(direct, "bia", "x", nullptr, {{"X-Forwarded-For", "198.51.100.2"}});
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("entrada recusada para bia (127.0.0.1)"), std::string::npos) << log;
    const auto claimed = signInReply(direct, kUser, kPassword, {{"X-Forwarded-Proto", "https"}});
    ASSERT_EQ(claimed->status, 303);
    EXPECT_EQ(claimed->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
    EXPECT_TRUE(claimed->get_header_value("Strict-Transport-Security").empty());
}

TEST_F(WebServerTest, SessionsEndWithTheirUserAndAllOfOneUserAtOnce) {
    UserStore store(UserStore::defaultPath());
    store.add(QStringLiteral("bruno"), "senha-do-bruno");
    const std::string one = signIn(*server_, "bruno", "senha-do-bruno");
    const std::string two = signIn(*server_, "bruno", "senha-do-bruno");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    const auto as = [](const std::string& session) {
        return server_->client().Get("/", http::Headers{{"Cookie", "tesmira_sessao=" + session}});
    };
    const auto page = as(one);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Sair de todas as sessões"), std::string::npos);
    const auto out = server_->client().Post("/sair", http::Headers{{"Cookie", "tesmira_sessao=" + one}},
                                            http::Params{{"token", formToken(page->body)}, {"todas", "1"}});
    EXPECT_EQ(out->status, 303);
    EXPECT_EQ(as(one)->status, 303);
    EXPECT_EQ(as(two)->status, 303) << "the other session of the user ended too";
    EXPECT_EQ(as(session_)->status, 200) << "another user's did not";

    const std::string three = signIn(*server_, "bruno", "senha-do-bruno");
    ASSERT_EQ(as(three)->status, 200);
    ASSERT_TRUE(store.remove(QStringLiteral("bruno")));
    EXPECT_EQ(as(three)->status, 303) << "a removed user's session goes on";
}

TEST_F(WebServerTest, AFailureShowsAnIdThatTheLogCarriesWithTheEnginesWords) {
    RunningServer s(*settings_, std::make_unique<OwnConnections>(*settings_));
    const std::string session = signIn(s, "falha", "certa");
    ASSERT_FALSE(session.empty());
    ::testing::internal::CaptureStderr();
    const auto r =
        s.client().Get("/quadros/9?trimestre=2", http::Headers{{"Cookie", "tesmira_sessao=" + session}});
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->body.find("truncation"), std::string::npos) << r->body;
    static const QRegularExpression code(QStringLiteral("código ([0-9a-f]{10})"));
    const QString id = code.match(QString::fromStdString(r->body)).captured(1);
    ASSERT_FALSE(id.isEmpty()) << r->body;
    EXPECT_NE(log.find("erro " + id.toStdString()), std::string::npos) << log;
    EXPECT_NE(log.find("string right truncation"), std::string::npos) << log;
}

// No script or style written into a page runs: the pages' own files do the work.
TEST_F(WebServerTest, EveryPageForbidsInlineScriptsFramingAndSniffing) {
    static const QRegularExpression inlineCode(
        QStringLiteral("<script(?![^>]*\\bsrc=)|<style|\\sstyle=|\\son[a-z]+="),
        QRegularExpression::CaseInsensitiveOption);
    for (const char* path : {"/", "/quadros/9?trimestre=1", "/minimos?trimestre=1", "/consulta", "/nada"}) {
        const auto r = get(path);
        ASSERT_TRUE(r) << path;
        const std::string policy = r->get_header_value("Content-Security-Policy");
        for (const char* directive : {"script-src 'self'", "style-src 'self'", "frame-ancestors 'none'"})
            EXPECT_NE(policy.find(directive), std::string::npos) << path << ": " << policy;
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(r->get_header_value("Referrer-Policy"), "same-origin") << path;
        EXPECT_TRUE(r->get_header_value("Strict-Transport-Security").empty()) << "not over plain HTTP";
        const QRegularExpressionMatch m = inlineCode.match(QString::fromStdString(r->body));
        EXPECT_FALSE(m.hasMatch()) << path << ": " << m.captured().toStdString();
    }
    const auto script = get("/tesmira.js");
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_NE(script->body.find("/progresso"), std::string::npos);
    EXPECT_EQ(get("/estilo.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");
}

// Runs a program; its exit status and standard output.
std::pair<int, QByteArray> run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60'000)) return {-1, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

TEST_F(WebServerTest, OverTlsTheCookieIsSecureAndOnlyForwardSecretTls12OrLaterIsSpoken) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("c.pem")), key = dir.filePath(QStringLiteral("k.pem"));
    ASSERT_EQ(run(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
                  .first,
              0);
    RunningServer s(*settings_, {}, [&](WebConfig& c) {
        c.tlsCert = cert;
        c.tlsKey = key;
    });
    const QString url = QStringLiteral("https://127.0.0.1:%1/entrar").arg(s.port);
    const auto curl = [&](QStringList args) {
        args = QStringList{QStringLiteral("-sk"), QStringLiteral("-D"), QStringLiteral("-"),
                           QStringLiteral("-o"), QStringLiteral("/dev/null")} +
               args + QStringList{url};
        return run(QStringLiteral("curl"), args);
    };
    const auto [status, headers] = curl({});
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(headers.contains("Strict-Transport-Security: max-age=")) << headers.toStdString();
    EXPECT_TRUE(QString::fromUtf8(headers).contains(
        QRegularExpression(QStringLiteral("tesmira_entrada=[^\r]*; Secure"))))
        << headers.toStdString();
    struct Case {
        QStringList args;
        bool spoken;
    };
    const QString anyLevel = QStringLiteral("DEFAULT:@SECLEVEL=0");
    const Case cases[] = {
        {{QStringLiteral("--tlsv1.1"), QStringLiteral("--tls-max"), QStringLiteral("1.1"),
          QStringLiteral("--ciphers"), anyLevel},
         false},
        {{QStringLiteral("--tls-max"), QStringLiteral("1.2"), QStringLiteral("--ciphers"),
          QStringLiteral("AES128-GCM-SHA256")},
         false},
        {{QStringLiteral("--tls-max"), QStringLiteral("1.2"), QStringLiteral("--ciphers"),
          QStringLiteral("ECDHE-RSA-AES128-GCM-SHA256")},
         true},
        {{QStringLiteral("--tlsv1.3")}, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(curl(k.args).first == 0, k.spoken) << k.args.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace tesmira::web
