#include "web/Authenticator.h"

#include "data/Tdm.h"

#include <vector>

namespace tesmira::web {

namespace {

void wipe(QString& secret) {
    secret.fill(QChar(0));
    secret.clear();
}

// The server's answer to a user or password it does not accept, as opposed to a server or
// ledger it cannot reach.
bool credentialsRefused(const QString& reason) {
    return reason.contains(QLatin1String("user name and password"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("no permission for CONNECT"), Qt::CaseInsensitive);
}

} // namespace

SignIn LedgerServerAuthenticator::signIn(const QString& user, const QByteArray& password) {
    SignIn result;
    if (user.isEmpty() || password.isEmpty()) return result;
    InstallSettings asUser = settings_;
    asUser.dbUser = user;
    asUser.dbPassword = QString::fromUtf8(password);
    // The connections opened here must not stay this thread's main module.
    Tdm* const main = dm;
    std::vector<std::unique_ptr<Tdm>> connections;
    try {
        for (int i = 0; i < connectionsPerSession_; ++i) {
            connections.push_back(std::make_unique<Tdm>(asUser));
            connections.back()->forgetPassword();
        }
    } catch (const LedgerNotFound& e) {
        wipe(asUser.dbPassword);
        connections.clear();
        dm = main;
        if (!credentialsRefused(e.reason())) {
            result.outcome = SignIn::Outcome::Unavailable;
            result.reason = e.reason().simplified();
        }
        return result;
    }
    wipe(asUser.dbPassword);
    result.ledger = std::make_shared<SessionLedger>(std::move(connections));
    dm = main;
    result.outcome = SignIn::Outcome::Accepted;
    return result;
}

SignIn LocalUserAuthenticator::signIn(const QString& user, const QByteArray& password) {
    SignIn result;
    // verify() pays one hash for every name, known or not: the answer's time tells nothing.
    if (!password.isEmpty() && store_.verify(user, password)) result.outcome = SignIn::Outcome::Accepted;
    return result;
}

} // namespace tesmira::web
