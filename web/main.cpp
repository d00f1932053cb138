/*
 * Entry point of the web program: it reads the command line, then either edits the user or
 * change-grant files or starts the server. For serving, the authenticator depends on the
 * installation settings: with no ledger server named, users from the local user file sign in and
 * the local ledger must open at start; otherwise the ledger server's users sign in. A watcher
 * thread polls for a stop signal and stops the server. The exit code tells a failed run apart from
 * a stop by signal.
 */
#include "data/Conexao.h"
#include "data/Interruption.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "web/Authenticator.h"
#include "web/Grants.h"
#include "web/UserStore.h"
#include "web/WebOptions.h"
#include "web/WebServer.h"

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

using namespace tesmira;
using namespace tesmira::web;

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Qt's own messages are dropped unless they are critical or fatal, or the TESMIRA_QT_MESSAGES
// environment variable is set.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("TESMIRA_QT_MESSAGES"))
        say(text);
}

// One line of standard input, not echoed when it is a terminal.
QByteArray readPassword() {
#ifndef _WIN32
    termios saved{};
    // Echo is turned off only when standard input is a terminal whose settings could be read, so a
    // password piped in is read as it is; the saved settings are put back once the line is read.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "Senha: ");
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    std::getline(std::cin, line);
#ifndef _WIN32
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
#endif
    // A trailing carriage return, as left by CRLF line ends on piped input, is dropped so it does
    // not become part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QByteArray::fromStdString(line);
}

// The change grant, for a local user or a ledger server's user name alike.
int grantCommand(const WebOptions& o) {
    GrantStore grants(GrantStore::defaultPath());
    // Both grant and revoke return 0: granting an existing grant, or revoking one that does not
    // exist, is only reported.
    if (o.command == WebOptions::Command::UserGrant) {
        say(grants.grant(o.userName)
                ? QStringLiteral("Usuário %1 pode alterar (gravado em %2).").arg(o.userName, grants.path())
                : QStringLiteral("Usuário %1 já podia alterar.").arg(o.userName));
        return 0;
    }
    if (!grants.revoke(o.userName)) {
        say(QStringLiteral("O usuário %1 não tinha permissão para alterar.").arg(o.userName));
        return 0;
    }
    say(QStringLiteral("Usuário %1 não pode mais alterar.").arg(o.userName));
    return 0;
}

int userCommand(const WebOptions& o) {
    if (o.command == WebOptions::Command::UserGrant || o.command == WebOptions::Command::UserRevoke)
        return grantCommand(o);
    UserStore store(UserStore::defaultPath());
    if (o.command == WebOptions::Command::UserAdd) {
        store.add(o.userName, readPassword());
        say(QStringLiteral("Usuário %1 gravado em %2.").arg(o.userName, store.path()));
        return 0;
    }
    // Unlike revoking a missing grant, removing an unknown user is an error, with exit code 2.
    if (!store.remove(o.userName)) {
        say(QStringLiteral("Não há o usuário %1 em %2.").arg(o.userName, store.path()));
        return 2;
    }
    say(QStringLiteral("Usuário %1 removido.").arg(o.userName));
    return 0;
}

int serve(const WebOptions& o) {
    const InstallSettings settings = InstallSettings::read();
    // A server setting made only of whitespace counts as empty, so the ledger is a local file.
    const bool localFile = settings.servidor.trimmed().isEmpty();
    std::unique_ptr<Authenticator> authenticator;
    if (localFile) {
        UserStore store(UserStore::defaultPath());
        // With a local file and no users stored, nobody could sign in, so the server does not
        // start, and the exit code is 2.
        if (store.names().isEmpty()) {
            say(QStringLiteral(
                    "Nenhum usuário pode entrar: com o razão num arquivo local, cadastre quem usará a "
                    "web com\n  tesmira-web --home %1 user add NOME\n(a senha é lida da entrada padrão).")
                    .arg(programDirectory()));
            return 2;
        }
        authenticator = std::make_unique<LocalUserAuthenticator>(store);
    } else {
        authenticator = std::make_unique<LedgerServerAuthenticator>(settings);
    }
    // With a local file the pages read with the installation's connection: it must open now. With a
    // server they read with each user's own, opened at the sign-in.
    if (localFile) {
        try {
            // The Tdm is built and dropped at once, only to check that the local ledger opens;
            // LedgerNotFound gives exit code 1.
            const Tdm probe(settings);
        } catch (const LedgerNotFound& e) {
            say(QStringLiteral("%1 (%2: %3)")
                    .arg(QString::fromUtf8(kLedgerNotFound), e.database(), e.reason().simplified()));
            say(QStringLiteral(
                "Com o razão num arquivo local só um programa por vez pode abri-lo: feche o programa "
                "de mesa e a ferramenta de linha de comando que o estiverem usando."));
            return 1;
        }
    }
    WebConfig config;
    config.settings = settings;
    config.address = o.address;
    config.port = o.port;
    config.tlsCert = o.tlsCert;
    config.tlsKey = o.tlsKey;
    // Cookies are marked TLS-only when a certificate is given or when insecureHttp is set.
    config.secureCookie = !o.tlsCert.isEmpty() || o.insecureHttp;
    config.proxy = o.proxy.toStdString();
    WebServer server(config, std::move(authenticator));
    // bind throws WebStartError, which main turns into exit code 1; with port 0 it returns the
    // port actually bound, and that port is printed below.
    const int port = server.bind();
    // SIGTERM (systemd's stop) and Ctrl+C end the server once the requests under way are answered;
    // the embedded engine's own handlers never see them.
    std::atomic<bool> ended{false};
    // The thread wakes every 200 ms and calls stop either on a stop signal or after run returns
    // and sets ended, so the join below always ends.
    std::thread stopper([&server, &ended] {
        while (!ended && !interruption::stopSignalled())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server.stop();
    });
    say(QStringLiteral("Tesmira na web em %1://%2:%3/")
            .arg(o.tlsCert.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"), o.address)
            .arg(port));
    const bool served = server.run();
    ended = true;
    stopper.join();
    // Exit code 0 when run succeeded or a stop signal arrived; 1 only for a failure with no
    // signal.
    return served || interruption::stopSignalled() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    interruption::installWaiter();
    qInstallMessageHandler(qtMessage);
    // Reports need fonts and a painter, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    // The first argument is the program itself.
    args.removeFirst();
    try {
        if (args.contains(QLatin1String("--help"))) {
            std::fputs(kWebUsage, stdout);
            return 0;
        }
        const WebOptions o = parseWebOptions(args);
        // --home is applied before any command runs, so the default paths of the user, grant and
        // settings files are based on it.
        if (!o.home.isEmpty()) setProgramDirectory(o.home);
        if (o.command != WebOptions::Command::Serve) return userCommand(o);
        return serve(o);
    } catch (const WebUsageError& e) {
        say(QStringLiteral("tesmira-web: ") + e.message);
        std::fputs(kWebUsage, stderr);
        return 2;
    } catch (const UserStoreError& e) {
        say(e.message);
        return 1;
    } catch (const WebStartError& e) {
        say(e.message);
        return 1;
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()).simplified());
        return 1;
    }
}
