#pragma once

#include "data/Settings.h"
#include "web/Authenticator.h"
#include "web/Sessions.h"

#include <QString>
#include <chrono>
#include <memory>
#include <string>

namespace tesmira::web {

struct WebConfig {
    InstallSettings settings;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080; // 0: any free port
    QString tlsCert, tlsKey;
    // The cookie only travels over TLS: set for a TLS proxy in front that is not named below.
    // With the program's own TLS, or a request the named proxy received over TLS, it always is.
    bool secureCookie = false;
    // The reverse proxy in front (its address as the socket sees it): only from it are
    // X-Forwarded-For and X-Forwarded-Proto believed. Empty: from nobody.
    std::string proxy;
    // Request threads, each with its own ledger connection once it serves a page.
    int threads = 8;
    std::chrono::seconds idle{30 * 60};
    // A request's headers and body must arrive within this, however the client sends them.
    std::chrono::milliseconds requestDeadline{10'000};
};

// Why the server could not start, in Portuguese.
struct WebStartError {
    QString message;
};

// The web program's server: sign-in, sessions and the pages, on a pool of request threads.
class WebServer {
  public:
    WebServer(WebConfig config, std::unique_ptr<Authenticator> authenticator);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds the address; returns the port. Throws WebStartError.
    int bind();
    // Serves until stop(); returns false when the server failed.
    bool run();
    void stop();

    SessionStore& sessions();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tesmira::web
