#pragma once

#include "data/Settings.h"
#include "web/SessionLedger.h"
#include "web/UserStore.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tesmira::web {

struct SignIn {
    enum class Outcome { Accepted, Refused, Unavailable };
    Outcome outcome = Outcome::Refused;
    // With a ledger server: the user's own connections, which the session's pages read with.
    std::shared_ptr<SessionLedger> ledger;
    // Unavailable: why the ledger could not be reached (the driver's words, no credentials).
    QString reason;
};

// Who may sign in.
class Authenticator {
  public:
    virtual ~Authenticator() = default;
    virtual SignIn signIn(const QString& user, const QByteArray& password) = 0;
    // Whether a signed-in user may go on: false once the user was removed.
    virtual bool mayStay(const QString& /*user*/) { return true; }
};

// With a ledger server: the server's own users and grants. The sign-in opens the session's
// connections to the year's ledger as that user; the password is kept by none of them and
// Tesmira stores nothing.
class LedgerServerAuthenticator : public Authenticator {
  public:
    explicit LedgerServerAuthenticator(InstallSettings settings, int connectionsPerSession = 2)
        : settings_(std::move(settings)), connectionsPerSession_(connectionsPerSession) {}
    SignIn signIn(const QString& user, const QByteArray& password) override;

  private:
    InstallSettings settings_;
    int connectionsPerSession_;
};

// With a local ledger file: the users added with "tesmira-web user add"; pages read with the
// installation's own connection.
class LocalUserAuthenticator : public Authenticator {
  public:
    explicit LocalUserAuthenticator(UserStore store) : store_(std::move(store)) {}
    SignIn signIn(const QString& user, const QByteArray& password) override;
    bool mayStay(const QString& user) override { return store_.contains(user); }

  private:
    UserStore store_;
};

} // namespace tesmira::web
