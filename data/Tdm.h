#pragma once

#include "data/QueryResult.h"
#include "data/Settings.h"
#include "data/SignatureSet.h"
#include "data/Statement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <cstddef>
#include <functional>
#include <optional>

namespace tesmira {

// The ledger could not be reached: the program ends after showing kLedgerNotFound.
class LedgerNotFound : public std::runtime_error {
  public:
    LedgerNotFound(const QString& database, const QString& reason)
        : std::runtime_error(reason.toStdString()), database_(database), reason_(reason) {}
    const QString& database() const { return database_; }
    // The driver's reason, for a diagnostic line; never holds the credentials.
    const QString& reason() const { return reason_; }

  private:
    QString database_;
    QString reason_;
};

// The client (municipality) record fields every report and the print flow read.
struct ClientRecord {
    QString CLNT1;   // municipality name
    QString CGC;     // taxpayer number
    QString ENDERE;  // address
    QString MEXER;   // exercise year
    QString EMPRESA; // entity code
};

// How a print talks to the server.
enum class QueryMode {
    // Every statement sent as the engines describe it, each in a transaction of its own.
    StatementByStatement,
    // A print reads one snapshot of the ledger and sends no statement twice in it.
    Snapshot,
    // As Snapshot, and the line statements of a table that share their shape go to the
    // server as one statement with a conditional sum per line step.
    Combined,
};

// The main data module: the one ledger connection and the statements everyone runs through
// it, one at a time. Created first; lives until the program ends.
class Tdm {
  public:
    // Locates the settings, checks the ledger with a trial connection and opens it.
    // Throws LedgerNotFound when the trial fails.
    explicit Tdm(const InstallSettings& settings);
    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    QSqlDatabase Conexao() const;
    const InstallSettings& settings() const { return settings_; }
    // An open connection needs its password no more: one kept open for a signed-in user holds
    // it nowhere after this (it cannot be reopened).
    void forgetPassword();

    // A select read wholly into memory, exact decimals as decimal text. Throws DbError.
    QueryResult select(const QString& sql, const QVariantList& params = {});
    QueryResult select(const Statement& statement) { return select(statement.text(), statement.values()); }
    // One statement (update, insert, delete) committed on success; returns the rows
    // affected. Throws DbError and leaves nothing half-done. Inside a Transaction the
    // statement joins it and is committed with it.
    int execute(const QString& sql, const QVariantList& params = {});

    // Statements that must be kept all or not at all: while one lives, execute() and select()
    // run inside it. commit() keeps them; leaving the scope without committing (an exception
    // on the way) rolls every one of them back. One at a time per module.
    class Transaction {
      public:
        explicit Transaction(Tdm& tdm); // throws DbError when it cannot begin
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit(); // throws DbError; everything is rolled back then

      private:
        Tdm& tdm_;
        bool open_ = false;
    };
    bool inTransaction() const { return inTransaction_; }

    // Re-reads CADCLI; an empty record when the table has no row.
    ClientRecord cliente();

    // Program-wide values the windows set and read.
    QString forecastSetting = QStringLiteral("O");
    QString footerVersionSuffix;
    // The report signatures of every entity (the signature window and the report check).
    SignatureSet CdsAssinatura;

    // Statements sent to the server since the module was created.
    qint64 statementCount() const { return statements_; }

    // How prints talk to the server; Combined unless a caller (a comparison, a benchmark)
    // wants another path. Every mode gives the same rows.
    QueryMode queryMode = QueryMode::Combined;

    // While one is alive (and the mode is not StatementByStatement) every select reads the
    // same snapshot of the ledger and a statement already answered is answered again from
    // memory. Snapshots nest: the outermost one decides, so that a command or a window action
    // that holds one answers from one ledger state whatever it computes inside. The snapshot is a
    // read-only transaction that never waits for locks: statements that write are refused here
    // and, where the driver lets the transaction be chosen, by the server too.
    class Snapshot {
      public:
        explicit Snapshot(Tdm& dm);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

      private:
        Tdm& dm_;
        bool outermost_ = false;
    };
    bool inSnapshot() const { return snapshotDepth_ > 0 && queryMode != QueryMode::StatementByStatement; }
    // Whether the open snapshot is read-only in the server, not only here.
    bool snapshotReadOnly() const { return snapshotOpen_ && snapshotReadOnly_; }
    // Results that a select of `statement` (its text and values) is to return inside the current
    // snapshot, fetched by other means; ignored outside a snapshot.
    void remember(const Statement& statement, QueryResult result);
    bool remembers(const Statement& statement) const {
        return inSnapshot() && answers_.contains(statement.identity());
    }

    // Called with each statement just before it goes to the server: for diagnostics and for
    // tests that change the ledger between two statements of one answer.
    std::function<void(const QString& sql)> beforeStatement;
    // The same, with the values bound to the statement.
    std::function<void(const Statement& statement)> beforeBoundStatement;

  private:
    int bytesPerChar();
    QueryResult run(const QString& sql, const QVariantList& params);

    InstallSettings settings_;
    QString connectionName_;
    int bytesPerChar_ = 0;
    qint64 statements_ = 0;
    bool inTransaction_ = false;
    int snapshotDepth_ = 0;
    bool snapshotOpen_ = false;
    bool snapshotReadOnly_ = false;
    // Where the driver keeps its transaction: unknown until the first snapshot looks.
    std::optional<std::optional<std::size_t>> driverTransaction_;
    QHash<QString, QueryResult> answers_;
};

// The thread's main data module (the first one the thread created), or null before it is
// created. Per thread: a connection serves only the thread that opened it, and the web
// program's request threads each hold their own.
extern thread_local Tdm* dm;

} // namespace tesmira
