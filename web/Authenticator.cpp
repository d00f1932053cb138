#include "web/Authenticator.h"

#include "data/Conexao.h"

namespace tesmira::web {

bool LedgerServerAuthenticator::signIn(const QString& user, const QByteArray& password) {
    if (user.isEmpty() || password.isEmpty()) return false;
    InstallSettings asUser = settings_;
    asUser.dbUser = user;
    asUser.dbPassword = QString::fromUtf8(password);
    return TestaConexao(asUser.databaseFileName(), asUser);
}

bool LocalUserAuthenticator::signIn(const QString& user, const QByteArray& password) {
    return UserStore::validName(user) && !password.isEmpty() && store_.verify(user, password);
}

} // namespace tesmira::web
