#pragma once

#include "data/Settings.h"

#include <QSqlDatabase>
#include <QString>

namespace tesmira {

inline constexpr const char* kLedgerNotFound =
    "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";

// Whether a failed opening's reason says another program holds the database file (the embedded
// engine opens a file for one process at a time), rather than that the file is missing.
bool ledgerInUse(const QString& reason);
// What the user is told when the ledger does not open: the file in use by another program, or
// the program's own "not found" message.
QString ledgerOpenFailure(const QString& database, const QString& reason);

// The ledger connection settings: the year's database through the Firebird driver, text in
// code page 1252, the suite's role and the installation's credentials.
struct ConnectionParams {
    QString database; // "host:path" with a server, a local path without one
    QString user;
    QString password;
    QString role = QStringLiteral("RoleName");
    QString charset = QStringLiteral("WIN1252");

    static ConnectionParams fromSettings(const InstallSettings& s, const QString& fileName);
};

// Opens a connection under `connectionName`; on failure returns false and leaves the
// driver's reason in `error` (never the credentials).
bool openConnection(const QString& connectionName, const ConnectionParams& p, QString* error = nullptr);

// `base` the first time, then `base` with a number: each thread's connection needs a name of
// its own.
QString uniqueConnectionName(const QString& base);

// True when a trial connection to the year's database can be opened and closed; otherwise
// the driver's reason goes to `error`.
bool TestaConexao(const QString& fileName, const InstallSettings& s, QString* error = nullptr);

} // namespace tesmira
