#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tesmira::demo {

// An attachment to a ledger file as its owner, through the Firebird client library: the SQL
// driver can neither create a database nor run the owner's DDL. Detaches when destroyed.
// Every failure throws DbError with the engine's message.
class FirebirdOwner {
  public:
    // Creates the file (dialect 3, text in code page 1252) and stays attached to it.
    // `pageSize` in bytes: 4096, 8192 or 16384.
    static FirebirdOwner create(const QString& fdbPath, int pageSize = 16384);
    // Attaches to an existing file; `forcedWrites`, when given, changes whether the engine
    // flushes every write to disk (a setting stored in the file).
    static FirebirdOwner attach(const QString& fdbPath, std::optional<bool> forcedWrites = std::nullopt);

    FirebirdOwner(FirebirdOwner&& other) noexcept;
    FirebirdOwner& operator=(FirebirdOwner&& other) noexcept;
    FirebirdOwner(const FirebirdOwner&) = delete;
    FirebirdOwner& operator=(const FirebirdOwner&) = delete;
    ~FirebirdOwner();

    // Runs one statement in a transaction of its own, committed at once, so that a later
    // statement sees the metadata an earlier one created.
    void execute(const QString& statement);
    void execute(const QStringList& statements);

    // Detaches now; further statements throw.
    void detach();

  private:
    FirebirdOwner() = default;
    unsigned int handle_ = 0; // isc_db_handle
};

// The owner's credentials in the statements and attachments above: the client library's own
// ISC_USER and ISC_PASSWORD when set, else the engine's defaults. The embedded engine takes
// the name without checking the password.
QString ownerUser();
QString ownerPassword();

} // namespace tesmira::demo
