#pragma once

#include <QString>
#include <QStringList>

namespace tesmira::web {

// The users allowed to change anything through the web (signatures, the Table 2 setting, the
// bank-account fill-in, a print's own revenue-code rewrite): one name a line in a file beside
// KORA.INI. Read at every question, so that a grant or a revocation counts at the next
// request. Names compare without regard to case, as the ledger server compares its users'.
class GrantStore {
  public:
    explicit GrantStore(QString path) : path_(std::move(path)) {}
    // tesmira-web-permissoes in the program's folder (beside KORA.INI).
    static QString defaultPath();
    const QString& path() const { return path_; }

    bool allows(const QString& name) const;
    // False when the name already had (grant) or did not have (revoke) the grant. Throw
    // UserStoreError for a name the user file would refuse or a file that cannot be written.
    bool grant(const QString& name);
    bool revoke(const QString& name);
    QStringList names() const;

  private:
    void write(const QStringList& names) const;
    QString path_;
};

} // namespace tesmira::web
