#pragma once

#include "data/Settings.h"
#include "web/UserStore.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tesmira::web {

// Who may sign in.
class Authenticator {
  public:
    virtual ~Authenticator() = default;
    virtual bool signIn(const QString& user, const QByteArray& password) = 0;
};

// With a ledger server: the server's own users and grants, checked by opening a connection to
// the year's ledger as that user. Nothing is stored.
class LedgerServerAuthenticator : public Authenticator {
  public:
    explicit LedgerServerAuthenticator(InstallSettings settings) : settings_(std::move(settings)) {}
    bool signIn(const QString& user, const QByteArray& password) override;

  private:
    InstallSettings settings_;
};

// With a local ledger file: the users added with "tesmira-web user add".
class LocalUserAuthenticator : public Authenticator {
  public:
    explicit LocalUserAuthenticator(UserStore store) : store_(std::move(store)) {}
    bool signIn(const QString& user, const QByteArray& password) override;

  private:
    UserStore store_;
};

} // namespace tesmira::web
