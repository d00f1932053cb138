#pragma once

#include <QString>
#include <QStringList>

namespace tesmira::demo {

// The part of the suite's ledger that this program reads and writes: the AUDESP journal,
// its classification tables, the entities, the bank accounts, the client record, the logo and
// the stored documents, with their keys and the indexes the queries lean on.

// Tables, then keys and indexes, then the role, in an order the engine accepts.
QStringList ledgerSchemaStatements();

// What the program's connection user (and the suite's role, which the connection asks for)
// may do: everything on every table.
QStringList ledgerGrantStatements(const QString& user);

// The journal indexes a bulk load may switch off and rebuild afterwards.
QStringList journalIndexNames();

// Every table of the schema.
QStringList ledgerTableNames();

// The role the connection asks for ("RoleName" in the connection settings); role names
// outside double quotes are upper-cased by the engine.
inline constexpr const char* kLedgerRole = "ROLENAME";

} // namespace tesmira::demo
