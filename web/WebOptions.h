#pragma once

#include <QString>
#include <QStringList>

namespace tesmira::web {

// A command line the program cannot run, in Portuguese.
struct WebUsageError {
    QString message;
};

struct WebOptions {
    enum class Command { Serve, UserAdd, UserRemove, UserGrant, UserRevoke };
    Command command = Command::Serve;
    QString userName; // user add / remove / grant / revoke
    QString home;     // --home DIR; empty: the program's own folder
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString tlsCert, tlsKey;
    bool insecureHttp = false;
    // --proxy ADDR: the reverse proxy in front, the only one whose forwarded headers are believed.
    QString proxy;
};

// Reads the program's arguments (without its name). Throws WebUsageError; listening on
// anything but loopback needs --tls-cert and --tls-key, or --insecure-http for a TLS proxy in
// front.
WebOptions parseWebOptions(const QStringList& args);

bool isLoopbackAddress(const QString& address);

extern const char* const kWebUsage;

} // namespace tesmira::web
