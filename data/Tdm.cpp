/*
 * Keeps one named Qt SQL connection per module and runs every select and write through it.
 * `select` goes through `run`, which reads all rows into memory, strips fixed-width text padding
 * and rewrites scaled integers with their decimals. While a snapshot is open, answers are kept in
 * `answers_` under each statement's identity and cleared when the outermost snapshot ends.
 * `execute` commits each statement on its own unless a `Transaction` is open, and it is refused
 * while a snapshot is open. `Snapshot` and `Transaction` are scope guards that share the module's
 * depth and flag fields.
 */
#include "data/Tdm.h"

#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/ReadOnlySnapshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tesmira {

// Set by the first module built on the thread and cleared only by that module's destructor.
thread_local Tdm* dm = nullptr;

namespace {
const char* const kConnectionName = "FBConnection";
// The client library's type codes (the lowest bit only says whether nulls are allowed).
const int kFixedText = 452; // CHAR(n)
const int kShort = 500;
const int kLong = 496;
const int kInt64 = 580;

// Where each select's time and text go when TESMIRA_SQL_LOG names a file: the way to see which
// statements of a print cost what on a customer's ledger. Values bound to a statement are not
// written.
void logStatement(const QString& sql, qint64 nanoseconds, int rows) {
    // Read on every select; when the variable is unset or the file cannot be opened, nothing is
    // logged.
    const QString path = qEnvironmentVariable("TESMIRA_SQL_LOG");
    if (path.isEmpty()) return;
    QFile log(path);
    if (!log.open(QIODevice::Append | QIODevice::Text)) return;
    // 1234567 ns is written as "1.2 ms". Newlines in the statement become spaces, so each
    // statement takes one line.
    log.write(QStringLiteral("%1 ms\t%2 rows\t%3\n")
                  .arg(double(nanoseconds) / 1e6, 0, 'f', 1)
                  .arg(rows)
                  .arg(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                  .toUtf8());
}

QString errorText(const QSqlError& e) {
    // The server's own text is preferred; Qt's composed text is used only when the server gave
    // none.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

Tdm::Tdm() : Tdm(InstallSettings::read()) {}

Tdm::Tdm(const InstallSettings& settings)
    : settings_(settings), connectionName_(uniqueConnectionName(QLatin1String(kConnectionName))) {
    const QString fileName = settings_.databaseFileName();
    const ConnectionParams params = ConnectionParams::fromSettings(settings_, fileName);
    QString reason;
    if (!TestaConexao(fileName, settings_, &reason)) throw LedgerNotFound(params.database, reason);
    if (!openConnection(connectionName_, params, &reason)) {
        // Drops the registration of the failed connection so its name does not linger.
        QSqlDatabase::removeDatabase(connectionName_);
        throw LedgerNotFound(params.database, reason);
    }
    if (!dm) dm = this;
}

Tdm::~Tdm() {
    {
        // The handle lives in an inner scope so it is gone before `removeDatabase`, which Qt
        // expects of a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    if (dm == this) dm = nullptr;
}

QSqlDatabase Tdm::Conexao() const {
    return QSqlDatabase::database(connectionName_, false);
}

void Tdm::forgetPassword() {
    // The characters are overwritten with zeros before the string is emptied.
    settings_.dbPassword.fill(QChar(0));
    settings_.dbPassword.clear();
    Conexao().setPassword(QString());
}

int Tdm::bytesPerChar() {
    // Zero means not asked yet. CAST to CHAR(1) reports the byte length of one character in the
    // connection's character set, for example 4 under UTF8. `max` keeps the divisor at least 1.
    if (bytesPerChar_ == 0) {
        QSqlQuery q(Conexao());
        if (!q.exec(QStringLiteral("SELECT CAST('' AS CHAR(1)) FROM RDB$DATABASE")))
            throw DbError(errorText(q.lastError()));
        bytesPerChar_ = std::max(1, q.record().field(0).length());
    }
    return bytesPerChar_;
}

Tdm::Snapshot::Snapshot(Tdm& dm) : dm_(dm) {
    // The depth is counted even for nested snapshots and in StatementByStatement mode, where
    // nothing is opened; only the outermost snapshot in a snapshot mode begins a transaction.
    if (dm_.snapshotDepth_++ > 0 || dm_.queryMode == QueryMode::StatementByStatement) return;
    // Every statement until the commit reads the ledger as it was at the start. The driver's own
    // transaction would do that too, but writing and waiting for locks without limit: it serves
    // only where a read-only one cannot be handed to the driver.
    QSqlDatabase db = dm_.Conexao();
    try {
        // The outer optional means the driver has been looked at, the inner one that its
        // transaction was found. The lookup is skipped while a `Transaction` is open.
        if (!dm_.driverTransaction_ && !dm_.inTransaction_)
            dm_.driverTransaction_ = locateDriverTransaction(db);
        // The snapshot is read-only in the server only when the driver's transaction was found and
        // `beginReadOnlySnapshot` succeeded; otherwise the driver's ordinary transaction is begun
        // below.
        dm_.snapshotReadOnly_ = dm_.driverTransaction_ && *dm_.driverTransaction_ &&
                                beginReadOnlySnapshot(db, **dm_.driverTransaction_);
    } catch (const DbError&) {
        // Undoes the count so a failed snapshot does not leave `inSnapshot()` true.
        --dm_.snapshotDepth_;
        throw;
    }
    if (!dm_.snapshotReadOnly_ && !db.transaction()) {
        --dm_.snapshotDepth_;
        throw DbError(errorText(db.lastError()));
    }
    // Only an opened snapshot enables the answer cache in `select` and the refusal in `execute`.
    dm_.snapshotOpen_ = true;
    outermost_ = true;
}

Tdm::Snapshot::~Snapshot() {
    --dm_.snapshotDepth_;
    if (!outermost_) return;
    // Cached answers are dropped so the next snapshot reads the ledger afresh.
    dm_.answers_.clear();
    dm_.snapshotOpen_ = false;
    dm_.snapshotReadOnly_ = false;
    // Nothing was written: ending it either way only releases the snapshot.
    QSqlDatabase db = dm_.Conexao();
    if (!db.commit()) db.rollback();
}

void Tdm::remember(const Statement& statement, QueryResult result) {
    // Outside a snapshot nothing is kept. A later `remember` of the same statement replaces the
    // earlier answer.
    if (inSnapshot()) answers_.insert(statement.identity(), std::move(result));
}

QueryResult Tdm::select(const QString& sql, const QVariantList& params) {
    // The depth can be counted without an opened snapshot, for instance when `queryMode` changed
    // after it began; such selects go straight to the server.
    if (!inSnapshot() || !snapshotOpen_) return run(sql, params);
    const QString key = Statement(sql, params).identity();
    const auto it = answers_.constFind(key);
    if (it != answers_.cend()) return *it;
    QueryResult r = run(sql, params);
    // Answers stored by `remember` are found by the same key.
    answers_.insert(key, r);
    return r;
}

QueryResult Tdm::run(const QString& sql, const QVariantList& params) {
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(Conexao());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw DbError(errorText(q.lastError()));
    for (const QVariant& p : params)
        q.addBindValue(p);
    // Both hooks run after binding and before execution, and the count includes statements that
    // then fail.
    if (beforeStatement) beforeStatement(sql);
    if (beforeBoundStatement) beforeBoundStatement(Statement(sql, params));
    ++statements_;
    if (!q.exec()) throw DbError(errorText(q.lastError()));
    const QSqlRecord rec = q.record();
    QStringList columns;
    // A fixed-length text comes padded to its length in bytes of the connection's character
    // set; the ledger's value is padded to its length in characters.
    std::vector<int> charWidth(size_t(rec.count()), -1);
    // The driver scales exact decimals through a double and prints the noise ("0.35000000000000003",
    // "2480"): write them back with the column's own number of decimals.
    std::vector<int> scale(size_t(rec.count()), -1);
    for (int i = 0; i < rec.count(); ++i) {
        columns << rec.fieldName(i);
        // Clearing the lowest bit folds the nullable code into the plain one, so 453 is treated as
        // 452.
        const int type = rec.field(i).typeID() & ~1;
        if (type == kFixedText)
            charWidth[size_t(i)] = rec.field(i).length() / bytesPerChar();
        else if ((type == kShort || type == kLong || type == kInt64) && rec.field(i).precision() > 0)
            scale[size_t(i)] = rec.field(i).precision();
    }
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(rec.count()));
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            const int width = charWidth[size_t(i)];
            if (scale[size_t(i)] > 0 && !v.isNull()) {
                bool ok = false;
                const double d = v.toString().toDouble(&ok);
                // "0.35000000000000003" with two decimals becomes "0.35". Text that does not parse
                // is kept as it came.
                if (ok) v = QString::number(d, 'f', scale[size_t(i)]);
            } else if (width >= 0 && !v.isNull()) {
                QString text = v.toString();
                // Only the padding beyond the character width goes: "ab" padded to 12 characters
                // in a width of 3 becomes "ab ".
                while (text.size() > width && text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                v = text;
            }
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    // A failure while fetching shows only after the loop ends.
    if (q.lastError().isValid()) throw DbError(errorText(q.lastError()));
    // The time covers prepare, execution and fetch; failed selects are not logged.
    logStatement(sql, clock.nsecsElapsed(), int(rows.size()));
    return QueryResult(std::move(columns), std::move(rows));
}

int Tdm::execute(const QString& sql, const QVariantList& params) {
    if (snapshotOpen_)
        throw DbError(QStringLiteral("Alteração recusada: o cálculo em andamento só lê o diário."));
    QSqlDatabase db = Conexao();
    // Without an enclosing `Transaction`, the statement gets a transaction of its own.
    const bool own = !inTransaction_;
    if (own && !db.transaction()) throw DbError(errorText(db.lastError()));
    int affected = 0;
    {
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& p : params)
                q.addBindValue(p);
            if (beforeStatement) beforeStatement(sql);
            ++statements_;
            ok = q.exec();
        }
        if (!ok) {
            const QString reason = errorText(q.lastError());
            // The query is finished before the rollback so it no longer holds the transaction.
            q.finish();
            // An enclosing transaction is rolled back by its owner as a whole.
            if (own) db.rollback();
            throw DbError(reason);
        }
        // Read while the query still exists; the query is destroyed before the commit.
        affected = q.numRowsAffected();
    }
    if (own && !db.commit()) {
        const QString reason = errorText(db.lastError());
        db.rollback();
        throw DbError(reason);
    }
    return affected;
}

Tdm::Transaction::Transaction(Tdm& tdm) : tdm_(tdm) {
    if (tdm_.inTransaction_) throw DbError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    QSqlDatabase db = tdm_.Conexao();
    if (!db.transaction()) throw DbError(errorText(db.lastError()));
    open_ = true;
    // Set only once the begin succeeded, so a failed begin leaves the module free.
    tdm_.inTransaction_ = true;
}

Tdm::Transaction::~Transaction() {
    // After `commit()` has run, the destructor does nothing.
    if (!open_) return;
    tdm_.Conexao().rollback();
    tdm_.inTransaction_ = false;
}

void Tdm::Transaction::commit() {
    if (!open_) throw DbError(QStringLiteral("A transação já foi encerrada."));
    QSqlDatabase db = tdm_.Conexao();
    // The flags are cleared before committing, so a failed commit leaves no open transaction and
    // the destructor does not roll back a second time.
    open_ = false;
    tdm_.inTransaction_ = false;
    if (!db.commit()) {
        const QString reason = errorText(db.lastError());
        db.rollback();
        throw DbError(reason);
    }
}

ClientRecord Tdm::cliente() {
    // Goes through `select`, so inside a snapshot the answer is cached. Only the first row is
    // read.
    const QueryResult r = select(QStringLiteral("select * from CADCLI"));
    ClientRecord c;
    if (r.isEmpty()) return c;
    auto field = [&](const char* name) {
        for (const QString& col : r.columns())
            if (col.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return r.text(0, col);
        return QString();
    };
    c.CLNT1 = field("CLNT1");
    c.CGC = field("CGC");
    c.ENDERE = field("ENDERE");
    c.MEXER = field("MEXER");
    c.EMPRESA = field("EMPRESA");
    return c;
}

} // namespace tesmira
