#pragma once

#include "data/Settings.h"
#include "web/Authenticator.h"
#include "web/Sessions.h"

#include <QString>
#include <chrono>
#include <memory>

namespace tesmira::web {

struct WebConfig {
    InstallSettings settings;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8080; // 0: any free port
    QString tlsCert, tlsKey;
    // The cookie only travels over TLS: set with TLS here or in a proxy in front.
    bool secureCookie = false;
    // Request threads, each with its own ledger connection once it serves a page.
    int threads = 8;
    std::chrono::seconds idle{30 * 60};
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
