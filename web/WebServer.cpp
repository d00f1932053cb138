#include "web/WebServer.h"

#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/Tdm.h"
#include "web/Routes.h"
#include "web/SessionLedger.h"
#include "web/SignInThrottle.h"
#include "web/ThreadLedger.h"

#include <QUrl>
#include <condition_variable>
#include <cstdio>
#include <httplib.h>
#include <thread>

namespace tesmira::web {

namespace {

constexpr const char* kSessionCookie = "tesmira_sessao";
// The sign-in form's token travels in this cookie too: a page of another site can neither read
// it nor, with SameSite=Strict, send it.
constexpr const char* kSignInCookie = "tesmira_entrada";
constexpr size_t kMaxBody = 64 * 1024;
constexpr qsizetype kMaxUserName = 128;
constexpr qsizetype kMaxPassword = 1024;
// How long a request waits for one of its session's connections while the others serve the
// session's other requests (a long print in another tab).
constexpr std::chrono::seconds kConnectionWait{60};
// How often the sessions left idle are ended, their connections closed.
constexpr std::chrono::seconds kPurgeEvery{30};

// The server refused a statement for the user's grants: the answer to that user, not a failure.
bool permissionRefused(const QString& reason) {
    return reason.contains(QLatin1String("no permission for"), Qt::CaseInsensitive);
}

std::string cookie(const httplib::Request& req, const char* name) {
    const std::string header = req.get_header_value("Cookie");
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

// Each parameter at most once: "trimestre=1&trimestre=4" names no period.
Params paramsOf(const httplib::Request& req) {
    Params params;
    for (const auto& [name, value] : req.params) {
        const QString key = QString::fromStdString(name);
        if (params.contains(key))
            throw WebError{400,
                           QStringLiteral("O parâmetro \"%1\" foi repetido no endereço.").arg(key.left(40))};
        params.insert(key, QString::fromStdString(value));
    }
    return params;
}

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body.constData(), size_t(reply.body.size()), reply.contentType.c_str());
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

QString signInForm(const std::string& token, const QString& target, const QString& user,
                   const QString& error) {
    return QStringLiteral(
               "<h1>Entrar</h1>%1<form method=\"post\" action=\"/entrar\">"
               "<input type=\"hidden\" name=\"token\" value=\"%2\">"
               "<input type=\"hidden\" name=\"volta\" value=\"%3\">"
               "<p><label>Usuário<br><input name=\"usuario\" autocomplete=\"username\" value=\"%4\" "
               "maxlength=\"%6\" autofocus></label></p>"
               "<p><label>Senha<br><input name=\"senha\" type=\"password\" "
               "autocomplete=\"current-password\"></label></p>"
               "<p><button type=\"submit\">Entrar</button></p></form>")
        .arg(error.isEmpty() ? QString() : QStringLiteral("<p class=\"erro\">%1</p>").arg(esc(error)),
             QString::fromStdString(token), esc(target), esc(user), QString::number(kMaxUserName));
}

} // namespace

struct WebServer::Impl {
    WebConfig config;
    std::unique_ptr<Authenticator> authenticator;
    SessionStore sessions;
    SignInThrottle throttle;
    std::unique_ptr<httplib::Server> server;
    // Sign-ins check a password hash or open a ledger connection; one at a time keeps a flood of
    // them from taking every request thread's memory.
    std::mutex signInMutex;
    // Ends idle sessions on time, whether or not anyone signs in.
    std::mutex purgeMutex;
    std::condition_variable purgeStop;
    bool stopping = false;
    std::thread purger;

    Impl(WebConfig c, std::unique_ptr<Authenticator> a)
        : config(std::move(c)), authenticator(std::move(a)), sessions(config.idle) {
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
    }

    std::string cookieAttributes() const {
        return std::string("; Path=/; HttpOnly; SameSite=Strict") + (config.secureCookie ? "; Secure" : "");
    }

    void signInPage(httplib::Response& res, int status, const std::string& token, const QString& target,
                    const QString& user, const QString& error) {
        Reply r;
        r.status = status;
        r.body = htmlPage(QStringLiteral("Entrar"), signInForm(token, target, user, error), {});
        r.headers.push_back({"Set-Cookie", std::string(kSignInCookie) + "=" + token + cookieAttributes()});
        send(res, r);
    }

    void getSignIn(const httplib::Request& req, httplib::Response& res) {
        const QString target = localTarget(QString::fromStdString(req.get_param_value("volta")));
        std::string token = cookie(req, kSignInCookie);
        if (token.size() != 64) token = randomToken();
        signInPage(res, 200, token, target, {}, {});
    }

    void postSignIn(const httplib::Request& req, httplib::Response& res) {
        const std::string token = cookie(req, kSignInCookie);
        const QString target = localTarget(QString::fromStdString(req.get_param_value("volta")));
        if (!sameToken(token, req.get_param_value("token"))) {
            // The cookie's token stays: the user's own form, open in another tab, still carries it.
            signInPage(res, 403, token.size() == 64 ? token : randomToken(), target, {},
                       QStringLiteral("O formulário de entrada não trouxe o seu código de segurança (ou ele "
                                      "expirou). Entre novamente por esta página."));
            return;
        }
        const QString user = QString::fromStdString(req.get_param_value("usuario")).trimmed();
        QByteArray password = QByteArray::fromStdString(req.get_param_value("senha"));
        if (user.isEmpty() || password.isEmpty() || user.size() > kMaxUserName ||
            password.size() > kMaxPassword) {
            signInPage(res, 400, token, target, user.left(kMaxUserName),
                       QStringLiteral("Informe o usuário e a senha."));
            return;
        }
        const std::string address = req.remote_addr;
        if (const int wait = throttle.waitSeconds(address, user); wait > 0) {
            signInPage(
                res, 429, token, target, user,
                QStringLiteral("Muitas tentativas de entrada sem sucesso. Aguarde %1 segundo(s) e tente "
                               "novamente.")
                    .arg(wait));
            res.set_header("Retry-After", std::to_string(wait));
            return;
        }
        SignIn signedIn;
        {
            const std::lock_guard lock(signInMutex);
            signedIn = authenticator->signIn(user, password);
        }
        password.fill(0);
        if (signedIn.outcome != SignIn::Outcome::Accepted) {
            // Counted either way: an answer the server words unexpectedly must not lift the limit.
            throttle.failed(address, user);
            if (signedIn.outcome == SignIn::Outcome::Unavailable) {
                // The driver's reason names the server's paths: for the administrator's log, not for
                // someone who has not signed in.
                std::fprintf(stderr, "tesmira-web: o razão não pôde ser aberto na entrada (%s): %s\n",
                             address.c_str(), signedIn.reason.toLocal8Bit().constData());
                signInPage(res, 503, token, target, user,
                           QStringLiteral("Não foi possível abrir o razão no servidor agora. Tente novamente "
                                          "em instantes; se persistir, avise o administrador."));
            } else
                signInPage(res, 401, token, target, user, QStringLiteral("Usuário ou senha incorretos."));
            return;
        }
        throttle.succeeded(address, user);
        const std::string session = sessions.create(user, std::move(signedIn.ledger));
        res.status = 303;
        res.set_header("Location", target.toStdString());
        res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session + cookieAttributes());
        std::fprintf(stderr, "tesmira-web: %s entrou (%s)\n", user.toUtf8().constData(), address.c_str());
    }

    void signOut(const httplib::Request& req, httplib::Response& res) {
        const std::string token = cookie(req, kSessionCookie);
        const std::optional<Session> session = sessions.touch(token);
        if (!session) {
            res.status = 303;
            res.set_header("Location", "/entrar");
            return;
        }
        const PageUser user{session->user, session->formToken};
        if (req.method != "POST") {
            Reply r;
            r.body =
                htmlPage(QStringLiteral("Sair"),
                         QStringLiteral("<h1>Sair</h1><p>Use o botão Sair no alto da página.</p>"), user);
            send(res, r);
            return;
        }
        if (!sameToken(session->formToken, req.get_param_value("token"))) {
            send(res, errorReply(WebError{403, QStringLiteral(
                                                   "O pedido de saída não trouxe o código de segurança da "
                                                   "página; use o botão Sair.")},
                                 user));
            return;
        }
        sessions.end(token);
        res.status = 303;
        res.set_header("Location", "/entrar");
        res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + cookieAttributes() + "; Max-Age=0");
    }

    // A signed-in page: without a session, the sign-in page, which comes back here.
    template <class Route> void page(const httplib::Request& req, httplib::Response& res, Route route) {
        const std::string token = cookie(req, kSessionCookie);
        const std::optional<Session> session = sessions.touch(token);
        if (!session) {
            QString target = QString::fromStdString(req.path);
            const size_t query = req.target.find('?');
            if (query != std::string::npos) target += QString::fromStdString(req.target.substr(query));
            res.status = 303;
            res.set_header("Location", "/entrar?volta=" + QUrl::toPercentEncoding(target).toStdString());
            return;
        }
        // With a ledger server the session's own connection, taken when the route first reads;
        // with a local file the request thread's.
        std::optional<SessionLedger::Lease> lease;
        const std::shared_ptr<SessionLedger> own = session->ledger;
        auto ledger = [&]() -> Tdm& {
            if (!own) return threadLedger(config.settings);
            if (!lease) lease.emplace(own, kConnectionWait);
            return lease->ledger();
        };
        const RouteContext context{config.settings, PageUser{session->user, session->formToken},
                                   [this, token](const QString& text) { sessions.setProgress(token, text); },
                                   ledger};
        Reply reply;
        try {
            reply = route(paramsOf(req), context);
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
            reply = errorReply(WebError{503, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLedgerNotFound),
                                                                           e.reason().simplified())},
                               context.user);
        } catch (const DbError& e) {
            if (permissionRefused(e.text())) {
                reply = errorReply(
                    WebError{403,
                             QStringLiteral("O usuário %1 não tem permissão no servidor do razão para ler o "
                                            "que esta página mostra (%2).")
                                 .arg(session->user, e.text().simplified())},
                    context.user);
            } else {
                if (lease)
                    lease->discard();
                else if (!own)
                    dropThreadLedger();
                reply = errorReply(WebError{500, e.text().simplified()}, context.user);
            }
        }
        lease.reset();
        sessions.setProgress(token, QString());
        send(res, reply);
    }
};

WebServer::WebServer(WebConfig config, std::unique_ptr<Authenticator> authenticator)
    : d(std::make_unique<Impl>(std::move(config), std::move(authenticator))) {
    if (!d->config.tlsCert.isEmpty()) {
        auto tls = std::make_unique<httplib::SSLServer>(d->config.tlsCert.toLocal8Bit().constData(),
                                                        d->config.tlsKey.toLocal8Bit().constData());
        if (!tls->is_valid())
            throw WebStartError{
                QStringLiteral("O certificado (%1) ou a chave (%2) TLS não puderam ser lidos.")
                    .arg(d->config.tlsCert, d->config.tlsKey)};
        d->server = std::move(tls);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *d->server;
    const int threads = d->config.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    s.set_payload_max_length(kMaxBody);
    // An idle browser connection holds a request thread while it is kept alive: briefly, so that
    // a few open browsers do not take the whole pool.
    s.set_keep_alive_timeout(2);
    Impl* impl = d.get();
    s.Get("/entrar",
          [impl](const httplib::Request& req, httplib::Response& res) { impl->getSignIn(req, res); });
    s.Post("/entrar",
           [impl](const httplib::Request& req, httplib::Response& res) { impl->postSignIn(req, res); });
    s.Get("/sair", [impl](const httplib::Request& req, httplib::Response& res) { impl->signOut(req, res); });
    s.Post("/sair", [impl](const httplib::Request& req, httplib::Response& res) { impl->signOut(req, res); });
    s.Get("/", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->page(req, res, [](const Params& p, const RouteContext& c) { return tableListPage(p, c); });
    });
    s.Get(R"(/quadros/([^/]+))", [impl](const httplib::Request& req, httplib::Response& res) {
        const QString name = QString::fromStdString(req.matches[1].str());
        impl->page(req, res,
                   [&name](const Params& p, const RouteContext& c) { return tableRoute(name, p, c); });
    });
    s.Get("/minimos", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->page(req, res, [](const Params& p, const RouteContext& c) { return complianceRoute(p, c); });
    });
    s.Get("/origem", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->page(req, res, [](const Params& p, const RouteContext& c) { return originRoute(p, c); });
    });
    s.Get("/consulta", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->page(req, res,
                   [](const Params& p, const RouteContext& c) { return consultRoute(false, p, c); });
    });
    s.Get("/consulta.csv", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->page(req, res, [](const Params& p, const RouteContext& c) { return consultRoute(true, p, c); });
    });
    s.Get("/progresso", [impl](const httplib::Request& req, httplib::Response& res) {
        const std::string token = cookie(req, kSessionCookie);
        if (!impl->sessions.touch(token)) {
            res.status = 401;
            return;
        }
        const QByteArray text = impl->sessions.progress(token).toUtf8();
        res.set_header("Cache-Control", "no-store");
        res.set_content(text.constData(), size_t(text.size()), "text/plain; charset=utf-8");
    });
    // Other addresses and refusals of the library itself (an address too long, a body too big)
    // get a page that says so; an uncaught failure is logged without the request's contents.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const WebError e{res.status, res.status == 404   ? QStringLiteral("Este endereço não existe.")
                                     : res.status == 414 ? QStringLiteral("O endereço é longo demais.")
                                     : res.status == 413 ? QStringLiteral("O pedido é grande demais.")
                                                         : QStringLiteral("O pedido não pôde ser atendido.")};
        const Reply r = errorReply(e, {});
        res.set_content(r.body.constData(), size_t(r.body.size()), r.contentType.c_str());
    });
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        QString what;
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = QString::fromLocal8Bit(e.what());
        } catch (...) {
            what = QStringLiteral("?");
        }
        dropThreadLedger();
        std::fprintf(stderr, "tesmira-web: falha em %s: %s\n", req.path.c_str(),
                     what.toLocal8Bit().constData());
        res.status = 500;
        const Reply r = errorReply(WebError{500, QStringLiteral("Falha interna ao atender o pedido.")}, {});
        res.set_content(r.body.constData(), size_t(r.body.size()), r.contentType.c_str());
    });
}

WebServer::~WebServer() {
    stop();
}

int WebServer::bind() {
    httplib::Server& s = *d->server;
    const std::string host = d->config.address.toStdString();
    int port = d->config.port;
    if (port == 0) {
        port = s.bind_to_any_port(host);
    } else if (!s.bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0)
        throw WebStartError{QStringLiteral("Não foi possível atender em %1:%2 (endereço em uso ou inválido).")
                                .arg(d->config.address)
                                .arg(d->config.port)};
    return port;
}

bool WebServer::run() {
    return d->server->listen_after_bind();
}

void WebServer::stop() {
    if (d->server) d->server->stop();
}

SessionStore& WebServer::sessions() {
    return d->sessions;
}

} // namespace tesmira::web
