#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tesmira::web {

// Why the user file could not be read or changed, in Portuguese.
struct UserStoreError {
    QString message;
};

// The web program's own users for a local ledger file, whose embedded engine checks no
// password: one "name:hash" line each in a file beside KORA.INI that only its owner may read,
// the password hashed with Argon2id. Read again at every sign-in, so that a removal takes
// effect without a restart.
class UserStore {
  public:
    explicit UserStore(QString path) : path_(std::move(path)) {}
    // tesmira-web-usuarios in the program's folder (beside KORA.INI).
    static QString defaultPath();
    const QString& path() const { return path_; }

    // Adds the user or replaces the password. Throws UserStoreError for a name that is not
    // letters, digits, ".", "_" or "-" (1 to 64), an empty password, or a file that cannot be
    // written.
    void add(const QString& name, const QByteArray& password);
    // False when there was no such user.
    bool remove(const QString& name);
    QStringList names() const;
    bool contains(const QString& name) const;
    // One password hash is checked whatever the name: an unknown one against a hash of no user.
    bool verify(const QString& name, const QByteArray& password) const;
    // How many password hashes were checked so far (for tests).
    static int hashChecks();

    static bool validName(const QString& name);

  private:
    struct Entry {
        QString name;
        QByteArray hash;
    };
    std::vector<Entry> read() const;
    void write(const std::vector<Entry>& entries) const;

    QString path_;
};

} // namespace tesmira::web
