#include "web/WebServer.h"

#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/Tdm.h"
#include "web/ChangeRoutes.h"
#include "web/GuideRoute.h"
#include "web/PageFrame.h"
#include "web/Routes.h"
#include "web/SessionLedger.h"
#include "web/SignInThrottle.h"
#include "web/ThreadLedger.h"

#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <cstdio>
#include <openssl/ssl.h>
#include <sodium.h>
#include <thread>

namespace tesmira::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* kSessionCookie = "tesmira_sessao";
// The sign-in form's cookie: a random value the server issued, which the form's token is signed
// with; a page of another site can neither read it nor, with SameSite=Strict, send it.
constexpr const char* kSignInCookie = "tesmira_entrada";
constexpr size_t kMaxBody = 64 * 1024;
constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
constexpr size_t kMaxHeaderFields = 64;
constexpr qsizetype kMaxUserName = 128;
constexpr qsizetype kMaxPassword = 1024;
// A connection beyond these is closed at once: each one costs a descriptor and a buffer.
constexpr int kMaxConnections = 512;
// Requests waiting for a request thread beyond this many are answered 503 at once.
constexpr int kMaxQueued = 64;
// An answer not taken by the client in this time is dropped with its connection.
constexpr std::chrono::seconds kWriteDeadline{120};
// A sign-in form older than this must be opened again.
constexpr std::chrono::hours kSignInFormLife{2};
// How long a request waits for one of its session's connections while the others serve the
// session's other requests (a long print in another tab).
constexpr std::chrono::seconds kConnectionWait{60};
// How often the sessions left idle are ended, their connections closed.
constexpr std::chrono::seconds kPurgeEvery{30};

// The server refused a statement for the user's grants: the answer to that user, not a failure.
bool permissionRefused(const QString& reason) {
    return reason.contains(QLatin1String("no permission for"), Qt::CaseInsensitive);
}

// The refused operation and object as the user reads them: "ler (SELECT) a tabela CONDIA_TCE".
QString refusedOperation(const QString& reason) {
    static const QRegularExpression pattern(
        QStringLiteral("no permission for (\\w+) access to (\\w+) \"?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(reason);
    if (!m.hasMatch()) return QStringLiteral("ler o que esta página mostra");
    const QString op = m.captured(1).toUpper();
    const QString verb = op == QLatin1String("SELECT")   ? QStringLiteral("ler")
                         : op == QLatin1String("INSERT") ? QStringLiteral("incluir linhas em")
                         : op == QLatin1String("UPDATE") ? QStringLiteral("alterar")
                         : op == QLatin1String("DELETE") ? QStringLiteral("excluir linhas de")
                                                         : QStringLiteral("usar");
    const QString kind = m.captured(2).toUpper();
    const QString object = kind == QLatin1String("TABLE")       ? QStringLiteral("a tabela")
                           : kind == QLatin1String("VIEW")      ? QStringLiteral("a visão")
                           : kind == QLatin1String("PROCEDURE") ? QStringLiteral("o procedimento")
                                                                : QStringLiteral("o objeto");
    return QStringLiteral("%1 (%2) %3 %4").arg(verb, op, object, m.captured(3));
}

// Text from a client for a log line: one line, no control characters, bounded.
std::string loggable(const QString& text) {
    QString out;
    for (const QChar c : text.left(128))
        out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(u'?') : c;
    return out.toUtf8().toStdString();
}

void logLine(const std::string& text) {
    std::fprintf(stderr, "tesmira-web: %s\n", text.c_str());
}

// A short id that the log line and the error page both carry.
std::string incidentId() {
    return randomToken().substr(0, 10);
}

// "a=1&b=%C3%A9+x": each name and value decoded, "+" as a blank.
std::vector<std::pair<QString, QString>> formFields(std::string_view text) {
    std::vector<std::pair<QString, QString>> fields;
    const auto decode = [](std::string_view part) {
        QByteArray bytes(part.data(), qsizetype(part.size()));
        bytes.replace('+', ' ');
        return QUrl::fromPercentEncoding(bytes);
    };
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(pos, end - pos);
        if (!field.empty()) {
            const size_t eq = field.find('=');
            fields.emplace_back(decode(field.substr(0, eq)),
                                eq == std::string_view::npos ? QString() : decode(field.substr(eq + 1)));
        }
        pos = end + 1;
    }
    return fields;
}

// Only an address of this site: no other host, no scheme.
QString localTarget(const QString& target) {
    if (!target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1String("//")) ||
        target.contains(QLatin1Char('\\')) || target.size() > 2000)
        return QStringLiteral("/");
    // Nothing that could end the header line it goes into.
    for (const QChar c : target)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("/");
    return target;
}

bool isHexToken(const std::string& text, size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(uchar(c)) && !std::isupper(uchar(c));
           });
}

} // namespace

// One request as the routes see it.
struct Request {
    const http::request<http::string_body>& message;
    std::string method;
    std::string target; // as sent: path and query
    QString path;       // decoded
    std::string query;
    std::string client; // the socket's address, or the one the named proxy saw
    bool tls = false;   // reached over TLS, directly or through the named proxy

    std::string header(http::field field) const { return std::string(message[field]); }
    std::string cookie(const char* name) const {
        const std::string header = this->header(http::field::cookie);
        const std::string prefix = std::string(name) + "=";
        size_t pos = 0;
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string::npos) end = header.size();
            size_t start = header.find_first_not_of(' ', pos);
            if (start < end && header.compare(start, prefix.size(), prefix) == 0)
                return header.substr(start + prefix.size(), end - start - prefix.size());
            pos = end + 1;
        }
        return {};
    }
    // The query's and a posted form's fields, each at most once: "trimestre=1&trimestre=4" names
    // no period.
    Params params() const {
        Params params;
        auto fields = formFields(query);
        if (method == "POST" &&
            header(http::field::content_type).rfind("application/x-www-form-urlencoded", 0) == 0) {
            const auto posted = formFields(message.body());
            fields.insert(fields.end(), posted.begin(), posted.end());
        }
        for (auto& [key, value] : fields) {
            if (params.contains(key))
                throw WebError{
                    400, QStringLiteral("O parâmetro \"%1\" foi repetido no endereço.").arg(key.left(40))};
            params.insert(key, value);
        }
        return params;
    }
};

struct WebServer::Impl {
    // A route: the method, the path (or its start) and what answers. A quick route answers on the
    // network thread itself (it reads no ledger and hashes no password).
    using Handler = std::function<Reply(Impl&, const Request&)>;
    struct Route {
        const char* method;
        const char* path;
        bool prefix;
        bool quick;
        Handler handler;
    };

    WebConfig config;
    std::unique_ptr<Authenticator> authenticator;
    SessionStore sessions;
    SignInThrottle throttle;
    std::vector<Route> routes;
    // Signs the sign-in forms' tokens; new at every start.
    unsigned char formKey[crypto_auth_hmacsha256_KEYBYTES];
    BankLineNotes bankLines;
    // Sign-ins check a password hash or open a ledger connection; one at a time keeps a flood of
    // them from taking every request thread's memory.
    std::mutex signInMutex;
    // Ends idle sessions on time, whether or not anyone signs in.
    std::mutex purgeMutex;
    std::condition_variable purgeStop;
    bool stopping = false;
    std::thread purger;

    std::atomic<int> connections{0};
    std::atomic<int> queued{0};
    std::optional<asio::ssl::context> tls;
    std::once_flag stopOnce;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    // After the network: destroyed first, with the connections its pending work holds, while their
    // sockets' context still exists.
    asio::thread_pool workers;

    Impl(WebConfig c, std::unique_ptr<Authenticator> a)
        : config(std::move(c)), authenticator(std::move(a)), sessions(config.idle),
          workers(size_t(std::max(1, config.threads))) {
        if (sodium_init() < 0)
            throw WebStartError{QStringLiteral("A biblioteca de criptografia não iniciou.")};
        crypto_auth_hmacsha256_keygen(formKey);
        purger = std::thread([this] {
            std::unique_lock lock(purgeMutex);
            while (!purgeStop.wait_for(lock, kPurgeEvery, [this] { return stopping; })) {
                lock.unlock();
                sessions.purgeExpired();
                lock.lock();
            }
        });
    }
    ~Impl() {
        {
            const std::lock_guard lock(purgeMutex);
            stopping = true;
        }
        purgeStop.notify_all();
        purger.join();
        sodium_memzero(formKey, sizeof formKey);
    }

    std::string cookieAttributes(const Request& req) const {
        return std::string("; Path=/; HttpOnly; SameSite=Strict") +
               (config.secureCookie || req.tls ? "; Secure" : "");
    }

    // The sign-in form's token: the time it was issued and a signature of it with the form's
    // cookie, so that nothing but this server's own form, sent with its cookie, is accepted.
    std::string signInToken(const std::string& entry, std::int64_t issued) const {
        char stamp[17];
        std::snprintf(stamp, sizeof stamp, "%016llx", static_cast<unsigned long long>(issued));
        const std::string message = std::string("entrada:") + stamp + ":" + entry;
        unsigned char mac[crypto_auth_hmacsha256_BYTES];
        crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                               formKey);
        char hex[sizeof mac * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
        return stamp + std::string(hex);
    }
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    bool validSignInToken(const std::string& entry, const std::string& token) const {
        if (!isHexToken(entry, 64) || !isHexToken(token, 16 + 64)) return false;
        const std::int64_t issued = std::int64_t(std::stoull(token.substr(0, 16), nullptr, 16));
        const std::int64_t age = now() - issued;
        if (age < 0 || age > std::chrono::seconds(kSignInFormLife).count()) return false;
        return sameToken(signInToken(entry, issued), token);
    }

    Reply signInPage(const Request& req, int status, const QString& target, const QString& user,
                     const QString& error) {
        // The cookie is kept only when it is one this server could have issued: the form of
        // another tab stays valid, and nothing else reaches the page.
        std::string entry = req.cookie(kSignInCookie);
        if (!isHexToken(entry, 64)) entry = randomToken();
        const std::string token = signInToken(entry, now());
        Reply r;
        r.status = status;
        r.body = htmlPage(
            QStringLiteral("Entrar"),
            QStringLiteral(
                "<h1>Entrar</h1>%1<form method=\"post\" action=\"/entrar\">"
                "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                "<input type=\"hidden\" name=\"volta\" value=\"%3\">"
                "<p><label>Usuário<br><input name=\"usuario\" autocomplete=\"username\" value=\"%4\" "
                "maxlength=\"%5\" autofocus></label></p>"
                "<p><label>Senha<br><input name=\"senha\" type=\"password\" "
                "autocomplete=\"current-password\"></label></p>"
                "<p><button type=\"submit\">Entrar</button></p></form>")
                .arg(error.isEmpty() ? QString() : QStringLiteral("<p class=\"erro\">%1</p>").arg(esc(error)),
                     esc(QString::fromStdString(token)), esc(target), esc(user),
                     QString::number(kMaxUserName)),
            {});
        r.headers.push_back({"Set-Cookie", std::string(kSignInCookie) + "=" + entry + cookieAttributes(req)});
        return r;
    }

    Reply getSignIn(const Request& req) {
        const Params p = req.params();
        return signInPage(req, 200, localTarget(p.value(QStringLiteral("volta"))), {}, {});
    }

    Reply postSignIn(const Request& req) {
        const Params p = req.params();
        const QString target = localTarget(p.value(QStringLiteral("volta")));
        if (!validSignInToken(req.cookie(kSignInCookie), p.value(QStringLiteral("token")).toStdString())) {
            logLine("entrada recusada sem o código do formulário (" + req.client + ")");
            return signInPage(
                req, 403, target, {},
                QStringLiteral("O formulário de entrada não trouxe o seu código de segurança (ou "
                               "ele expirou). Entre novamente por esta página."));
        }
        const QString user = p.value(QStringLiteral("usuario")).trimmed();
        QByteArray password = p.value(QStringLiteral("senha")).toUtf8();
        if (user.isEmpty() || password.isEmpty() || user.size() > kMaxUserName ||
            password.size() > kMaxPassword)
            return signInPage(req, 400, target, user.left(kMaxUserName),
                              QStringLiteral("Informe o usuário e a senha."));
        if (const int wait = throttle.attempt(req.client, user); wait > 0) {
            logLine("entrada de " + loggable(user) + " (" + req.client + ") adiada por " +
                    std::to_string(wait) + " s");
            Reply r = signInPage(
                req, 429, target, user,
                QStringLiteral("Muitas tentativas de entrada sem sucesso. Aguarde %1 segundo(s) e tente "
                               "novamente.")
                    .arg(wait));
            r.headers.push_back({"Retry-After", std::to_string(wait)});
            return r;
        }
        SignIn signedIn;
        {
            const std::lock_guard lock(signInMutex);
            signedIn = authenticator->signIn(user, password);
        }
        password.fill(0);
        if (signedIn.outcome != SignIn::Outcome::Accepted) {
            if (signedIn.outcome == SignIn::Outcome::Unavailable) {
                // The driver's reason names the server's paths: for the administrator's log, not for
                // someone who has not signed in.
                const std::string id = incidentId();
                logLine("erro " + id + ": o razão não pôde ser aberto na entrada de " + loggable(user) +
                        " (" + req.client + "): " + signedIn.reason.toUtf8().toStdString());
                return signInPage(
                    req, 503, target, user,
                    QStringLiteral("Não foi possível abrir o razão no servidor agora. Tente "
                                   "novamente em instantes; se persistir, avise o administrador "
                                   "(código %1).")
                        .arg(QString::fromStdString(id)));
            }
            logLine("entrada recusada para " + loggable(user) + " (" + req.client + ")");
            return signInPage(req, 401, target, user, QStringLiteral("Usuário ou senha incorretos."));
        }
        throttle.succeeded(req.client, user);
        const std::string session = sessions.create(user, std::move(signedIn.ledger));
        Reply r;
        r.status = 303;
        r.headers.push_back({"Location", target.toStdString()});
        r.headers.push_back(
            {"Set-Cookie", std::string(kSessionCookie) + "=" + session + cookieAttributes(req)});
        logLine(loggable(user) + " entrou (" + req.client + ")");
        return r;
    }

    static Reply redirect(const std::string& location) {
        Reply r;
        r.status = 303;
        r.headers.push_back({"Location", location});
        return r;
    }

    // The signed-in session of the request, when it is still valid: its user still may sign in.
    std::optional<Session> session(const std::string& token) {
        std::optional<Session> s = sessions.touch(token);
        if (s && !authenticator->mayStay(s->user)) {
            logLine("sessão de " + loggable(s->user) + " encerrada: o usuário não pode mais entrar");
            sessions.endUser(s->user);
            return std::nullopt;
        }
        return s;
    }

    Reply signOut(const Request& req) {
        const std::string token = req.cookie(kSessionCookie);
        const std::optional<Session> s = session(token);
        if (!s) return redirect("/entrar");
        const PageUser user{s->user, s->formToken, {}};
        if (req.method != "POST") {
            Reply r;
            r.body =
                htmlPage(QStringLiteral("Sair"),
                         QStringLiteral("<h1>Sair</h1><p>Use o botão Sair no alto da página.</p>"), user);
            return r;
        }
        const Params p = req.params();
        if (!sameToken(s->formToken, p.value(QStringLiteral("token")).toStdString())) {
            logLine("saída de " + loggable(s->user) + " recusada sem o código da página (" + req.client +
                    ")");
            return errorReply(
                WebError{403, QStringLiteral("O pedido de saída não trouxe o código de segurança "
                                             "da página; use o botão Sair.")},
                user);
        }
        if (p.contains(QStringLiteral("todas")))
            sessions.endUser(s->user);
        else
            sessions.end(token);
        Reply r = redirect("/entrar");
        r.headers.push_back(
            {"Set-Cookie", std::string(kSessionCookie) + "=" + cookieAttributes(req) + "; Max-Age=0"});
        return r;
    }

    // A failure whose words are the engine's or the driver's: they go to the log under an id,
    // the page shows the id.
    Reply incident(int status, const QString& text, const std::string& detail, const Request& req,
                   const PageUser& user) {
        const std::string id = incidentId();
        logLine("erro " + id + " em " + loggable(req.path) + " (" + loggable(user.name) + ", " + req.client +
                "): " + detail);
        return errorReply(
            WebError{status, QStringLiteral("%1 (código %2)").arg(text, QString::fromStdString(id))}, user);
    }

    // A signed-in page: without a session, the sign-in page, which comes back here. A posted form
    // is refused without the session's form token before the route sees it.
    template <class Route> Reply page(const Request& req, Route route) {
        const std::string token = req.cookie(kSessionCookie);
        const std::optional<Session> s = session(token);
        if (!s)
            return redirect("/entrar?volta=" +
                            QUrl::toPercentEncoding(QString::fromStdString(req.target)).toStdString());
        const PageUser pageUser{s->user, s->formToken, {}};
        // With a ledger server the session's own connection, taken when the route first reads;
        // with a local file the request thread's.
        std::optional<SessionLedger::Lease> lease;
        const std::shared_ptr<SessionLedger> own = s->ledger;
        auto ledger = [&]() -> Tdm& {
            if (!own) return threadLedger(config.settings);
            if (!lease) lease.emplace(own, kConnectionWait);
            return lease->ledger();
        };
        RouteContext context{config.settings, pageUser,
                             [this, token](const QString& text) { sessions.setProgress(token, text); },
                             ledger, &bankLines};
        Reply reply;
        try {
            const Params params = req.params();
            if (req.method == "POST" &&
                !sameToken(s->formToken, params.value(QStringLiteral("token")).toStdString())) {
                logLine("pedido de " + loggable(s->user) + " em " + loggable(req.path) +
                        " recusado sem o código da página (" + req.client + ")");
                throw WebError{403,
                               QStringLiteral("O pedido não trouxe o código de segurança da página; volte à "
                                              "página e tente novamente.")};
            }
            context.user.frame = pageFrame(config.settings, ledger());
            reply = route(params, context);
        } catch (const WebError& e) {
            reply = errorReply(e, context.user);
        } catch (const SessionLedger::Busy&) {
            reply =
                errorReply(WebError{503, QStringLiteral("As conexões desta sessão com o razão estão ocupadas "
                                                        "com outros pedidos. Tente novamente em instantes.")},
                           context.user);
        } catch (const SessionLedger::Lost&) {
            sessions.end(token);
            reply = errorReply(WebError{503, QStringLiteral("A conexão desta sessão com o razão foi perdida. "
                                                            "Entre novamente.")},
                               {});
        } catch (const LedgerNotFound& e) {
            dropThreadLedger();
            reply = incident(503, QString::fromUtf8(kLedgerNotFound),
                             e.reason().simplified().toUtf8().toStdString(), req, context.user);
        } catch (const DbError& e) {
            if (permissionRefused(e.text())) {
                logLine("leitura de " + loggable(s->user) + " em " + loggable(req.path) +
                        " recusada pelo servidor: " + e.text().simplified().toUtf8().toStdString());
                reply = errorReply(
                    WebError{403,
                             QStringLiteral("O usuário %1 não tem permissão no servidor do razão para %2, "
                                            "que esta página usa.")
                                 .arg(s->user, refusedOperation(e.text()))},
                    context.user);
            } else {
                if (lease)
                    lease->discard();
                else if (!own)
                    dropThreadLedger();
                reply = incident(500, QStringLiteral("O razão não pôde atender este pedido."),
                                 e.text().simplified().toUtf8().toStdString(), req, context.user);
            }
        }
        lease.reset();
        sessions.setProgress(token, QString());
        return reply;
    }

    // A signed-in page route that takes only its parameters and context.
    template <class F> static Handler pageRoute(F f) {
        return [f](Impl& s, const Request& r) { return s.page(r, f); };
    }

    Reply progress(const Request& req) {
        const std::string token = req.cookie(kSessionCookie);
        if (!session(token)) {
            Reply r;
            r.status = 401;
            r.contentType = "text/plain; charset=utf-8";
            return r;
        }
        Reply r;
        r.contentType = "text/plain; charset=utf-8";
        r.body = sessions.progress(token).toUtf8();
        return r;
    }

    static Handler staticFile(const char* contentType, QByteArray (*contents)()) {
        return [contentType, contents](Impl&, const Request&) {
            Reply r;
            r.contentType = contentType;
            r.body = contents();
            r.headers.push_back({"Cache-Control", "max-age=300"});
            return r;
        };
    }

    void addRoutes() {
        routes = {
            {"GET", "/entrar", false, true, [](Impl& s, const Request& r) { return s.getSignIn(r); }},
            {"POST", "/entrar", false, false, [](Impl& s, const Request& r) { return s.postSignIn(r); }},
            {"GET", "/sair", false, false, [](Impl& s, const Request& r) { return s.signOut(r); }},
            {"POST", "/sair", false, false, [](Impl& s, const Request& r) { return s.signOut(r); }},
            {"GET", "/progresso", false, true, [](Impl& s, const Request& r) { return s.progress(r); }},
            {"GET", "/estilo.css", false, true, staticFile("text/css; charset=utf-8", pageStyle)},
            {"GET", "/tesmira.js", false, true, staticFile("text/javascript; charset=utf-8", pageScript)},
            {"GET", "/", false, false, pageRoute(tableListPage)},
            {"GET", "/quadros/", true, false,
             [](Impl& s, const Request& r) {
                 const QString name = r.path.mid(qsizetype(std::strlen("/quadros/")));
                 if (name.isEmpty() || name.contains(QLatin1Char('/')))
                     throw WebError{404, QStringLiteral("Este endereço não existe.")};
                 return s.page(
                     r, [&name](const Params& p, const RouteContext& c) { return tableRoute(name, p, c); });
             }},
            {"GET", "/minimos", false, false, pageRoute(complianceRoute)},
            {"GET", "/origem", false, false, pageRoute(originRoute)},
            {"GET", "/consulta", false, false,
             pageRoute([](const Params& p, const RouteContext& c) { return consultRoute(false, p, c); })},
            {"GET", "/consulta.csv", false, false,
             pageRoute([](const Params& p, const RouteContext& c) { return consultRoute(true, p, c); })},
            {"GET", "/configuracao", false, false, pageRoute(configurationPage)},
            {"POST", "/configuracao", false, false, pageRoute(saveConfiguration)},
            {"GET", "/assinaturas", false, false, pageRoute(signaturesPage)},
            {"POST", "/assinaturas", false, false, pageRoute(saveSignatures)},
            {"POST", "/contas-bancarias", false, false, pageRoute(bankAccountsRoute)},
            {"GET", "/ajuda", false, true, [](Impl&, const Request&) { return redirect("/ajuda/"); }},
            {"GET", "/ajuda/", true, true,
             [](Impl&, const Request& r) {
                 return guideRoute(r.path.mid(qsizetype(std::strlen("/ajuda/"))), webGuideDirectory());
             }},
        };
    }

    const Route* route(const Request& req) const {
        for (const Route& r : routes) {
            const bool pathMatches =
                r.prefix ? req.path.startsWith(QLatin1String(r.path)) : req.path == QLatin1String(r.path);
            if (pathMatches && req.method == r.method) return &r;
        }
        return nullptr;
    }

    // The route's answer; an uncaught failure is logged without the request's contents.
    Reply answer(const Route* route, const Request& req) {
        try {
            if (!route) throw WebError{404, QStringLiteral("Este endereço não existe.")};
            return route->handler(*this, req);
        } catch (const WebError& e) {
            return errorReply(e, {});
        } catch (const std::exception& e) {
            dropThreadLedger();
            return incident(500, QStringLiteral("Falha interna ao atender o pedido."), e.what(), req, {});
        }
    }

    // The headers every answer carries.
    http::response<http::string_body> response(const Reply& reply, const Request* req, unsigned version) {
        http::response<http::string_body> res{http::status(reply.status), version};
        bool cacheSet = false;
        for (const auto& [name, value] : reply.headers) {
            res.insert(name, value);
            cacheSet = cacheSet || beast::iequals(name, "Cache-Control");
        }
        if (!cacheSet) res.set(http::field::cache_control, "no-store");
        if (!reply.body.isEmpty() || reply.status != 303)
            res.set(http::field::content_type, reply.contentType);
        res.set("X-Content-Type-Options", "nosniff");
        res.set("Referrer-Policy", "same-origin");
        if (reply.contentType.rfind("text/html", 0) == 0)
            res.set("Content-Security-Policy",
                    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                    "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
        if (req && req->tls) res.set("Strict-Transport-Security", "max-age=31536000");
        res.body().assign(reply.body.constData(), size_t(reply.body.size()));
        res.prepare_payload();
        return res;
    }

    void stop() {
        std::call_once(stopOnce, [this] {
            asio::post(io, [this] {
                beast::error_code ignored;
                acceptor.close(ignored);
            });
            // The requests under way are answered before the network stops.
            workers.join();
            io.stop();
        });
    }

    void accept();
};

namespace {

// One client's connection: requests read under a deadline for each whole request, answered on
// a request thread (or at once for a quick route), one at a time.
template <class Server, class Stream>
class Connection : public std::enable_shared_from_this<Connection<Server, Stream>> {
  public:
    template <class... Args>
    Connection(Server& server, std::string peer, Args&&... args)
        : server_(server), stream_(std::forward<Args>(args)...), peer_(std::move(peer)) {
        ++server_.connections;
    }
    ~Connection() { --server_.connections; }

    void start() {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(server_.config.requestDeadline);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->read();
                                    });
        } else {
            read();
        }
    }

  private:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    void read() {
        parser_.emplace();
        parser_->header_limit(kMaxHeaderBytes);
        parser_->body_limit(kMaxBody);
        // One deadline for the whole request, headers and body: a client that dribbles is cut.
        beast::get_lowest_layer(stream_).expires_after(server_.config.requestDeadline);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec == http::error::header_limit) {
            // Not even the request line ended within the limit: the address is what is too long.
            const std::string_view read(static_cast<const char*>(buffer_.data().data()), buffer_.size());
            if (read.find("\r\n") == std::string_view::npos) return refuse(414, "O endereço é longo demais.");
            return refuse(431, "Os cabeçalhos do pedido são grandes demais.");
        }
        // A declared length beyond the limit is refused here, before any of the body is read.
        if (ec == http::error::body_limit) return refuse(413, "O pedido é grande demais.");
        if (ec) return failed(ec);
        const auto& message = parser_->get();
        if (std::distance(message.begin(), message.end()) > std::ptrdiff_t(kMaxHeaderFields))
            return refuse(431, "O pedido tem cabeçalhos demais.");
        // Only "chunked" framing is understood; a body of any other (or of both) is refused, since
        // a proxy in front could frame it otherwise.
        if (message.count(http::field::transfer_encoding) && !parser_->chunked())
            return refuse(400, "O pedido está malformado.");
        if (parser_->content_length() && *parser_->content_length() > kMaxBody)
            return refuse(413, "O pedido é grande demais.");
        if (parser_->is_done()) return dispatch();
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuse(413, "O pedido é grande demais.");
        if (ec) return failed(ec);
        dispatch();
    }

    // A request the parser refused is answered; one cut short (the deadline, the client gone)
    // only ends the connection.
    void failed(beast::error_code ec) {
        const bool malformed = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                               ec != http::error::end_of_stream && ec != http::error::partial_message;
        if (malformed) return refuse(400, "O pedido está malformado.");
        close();
    }

    void dispatch() {
        beast::get_lowest_layer(stream_).expires_never();
        const auto& message = parser_->get();
        request_.emplace(Request{message,
                                 std::string(message.method_string()),
                                 std::string(message.target()),
                                 {},
                                 {},
                                 peer_,
                                 kTls});
        Request& req = *request_;
        const size_t q = req.target.find('?');
        req.path = QUrl::fromPercentEncoding(QByteArray::fromStdString(req.target.substr(0, q)));
        if (q != std::string::npos) req.query = req.target.substr(q + 1);
        if (!server_.config.proxy.empty() && peer_ == server_.config.proxy) {
            // The proxy appends the address it saw; what comes before came from the client.
            const std::string forwarded = std::string(message["X-Forwarded-For"]);
            const size_t comma = forwarded.rfind(',');
            std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
            last.erase(0, last.find_first_not_of(' '));
            last.erase(last.find_last_not_of(' ') + 1);
            if (!last.empty()) req.client = last;
            std::string proto(message["X-Forwarded-Proto"]);
            req.tls = kTls || beast::iequals(proto, "https");
        }
        const typename Server::Route* route = server_.route(req);
        if (route && route->quick) return respond(server_.answer(route, req));
        if (++server_.queued > kMaxQueued) {
            --server_.queued;
            logLine("pedido de " + req.client + " recusado: fila cheia");
            return respond(
                errorReply(WebError{503, QStringLiteral("O serviço está ocupado agora. Tente novamente "
                                                        "em instantes.")},
                           {}));
        }
        asio::post(server_.workers, [self = this->shared_from_this(), route] {
            Reply reply = self->server_.answer(route, *self->request_);
            --self->server_.queued;
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply)] { self->respond(reply); });
        });
    }

    void respond(const Reply& reply) {
        const auto& message = parser_->get();
        auto res = std::make_shared<http::response<http::string_body>>(
            server_.response(reply, request_ ? &*request_ : nullptr, message.version()));
        res->keep_alive(message.keep_alive());
        write(res, !res->keep_alive());
    }

    // A request refused before it was read whole: answered, then the connection ends.
    void refuse(int status, const char* text) {
        logLine("pedido de " + peer_ + " recusado (" + std::to_string(status) + ")");
        auto res = std::make_shared<http::response<http::string_body>>(
            server_.response(errorReply(WebError{status, QString::fromUtf8(text)}, {}), nullptr, 11));
        res->keep_alive(false);
        write(res, true);
    }

    void write(std::shared_ptr<http::response<http::string_body>> res, bool last) {
        beast::get_lowest_layer(stream_).expires_after(kWriteDeadline);
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res, last](beast::error_code ec, size_t) {
                              self->request_.reset();
                              if (ec) return;
                              if (last) return self->close();
                              self->read();
                          });
    }

    void close() {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        // What the client still sends is read and dropped for a moment, so that the answer reaches
        // it before the connection ends (closing with unread data would reset it).
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
        drain();
    }
    void drain() {
        if (drained_ > 1024 * 1024) return;
        beast::get_lowest_layer(stream_).async_read_some(
            asio::buffer(scratch_), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                self->drained_ += n;
                if (!ec) self->drain();
            });
    }

    Server& server_;
    Stream stream_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<Request> request_;
    char scratch_[4096];
    size_t drained_ = 0;
};

} // namespace

void WebServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            beast::error_code peerError;
            const tcp::endpoint peer = socket.remote_endpoint(peerError);
            if (connections >= kMaxConnections || peerError) {
                socket.close(peerError);
            } else {
                const std::string address = peer.address().to_string();
                if (tls)
                    std::make_shared<Connection<Impl, beast::ssl_stream<beast::tcp_stream>>>(
                        *this, address, std::move(socket), *tls)
                        ->start();
                else
                    std::make_shared<Connection<Impl, beast::tcp_stream>>(*this, address, std::move(socket))
                        ->start();
            }
        }
        accept();
    });
}

WebServer::WebServer(WebConfig config, std::unique_ptr<Authenticator> authenticator)
    : d(std::make_unique<Impl>(std::move(config), std::move(authenticator))) {
    d->addRoutes();
    if (!d->config.tlsCert.isEmpty()) {
        asio::ssl::context& tls = d->tls.emplace(asio::ssl::context::tls_server);
        tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                        asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        SSL_CTX* native = tls.native_handle();
        SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
        // TLS 1.2 with ephemeral keys only (TLS 1.3's suites all are).
        SSL_CTX_set_cipher_list(native, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                        "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                        "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305");
        SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
        try {
            tls.use_certificate_chain_file(d->config.tlsCert.toLocal8Bit().toStdString());
            tls.use_private_key_file(d->config.tlsKey.toLocal8Bit().toStdString(), asio::ssl::context::pem);
        } catch (const boost::system::system_error&) {
            throw WebStartError{
                QStringLiteral("O certificado (%1) ou a chave (%2) TLS não puderam ser lidos.")
                    .arg(d->config.tlsCert, d->config.tlsKey)};
        }
    }
}

WebServer::~WebServer() {
    stop();
}

int WebServer::bind() {
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(d->config.address.toStdString()),
                                     static_cast<unsigned short>(d->config.port));
        d->acceptor.open(endpoint.protocol());
        d->acceptor.set_option(asio::socket_base::reuse_address(true));
        d->acceptor.bind(endpoint);
        d->acceptor.listen(asio::socket_base::max_listen_connections);
        return d->acceptor.local_endpoint().port();
    } catch (const boost::system::system_error&) {
        throw WebStartError{QStringLiteral("Não foi possível atender em %1:%2 (endereço em uso ou inválido).")
                                .arg(d->config.address)
                                .arg(d->config.port)};
    }
}

bool WebServer::run() {
    if (!d->acceptor.is_open()) return false;
    d->accept();
    // A second network thread: a TLS handshake or a large answer never holds up the others.
    std::thread second([this] { d->io.run(); });
    d->io.run();
    second.join();
    return true;
}

void WebServer::stop() {
    d->stop();
}

SessionStore& WebServer::sessions() {
    return d->sessions;
}

} // namespace tesmira::web
