/*
 * Creates and attaches Firebird ledger files through the client library's C API, and runs owner
 * statements on them. create runs CREATE DATABASE with the owner's credentials, drops that first
 * attachment, and reopens the file through attach with forced writes off. attach builds a database
 * parameter buffer out of tag, length and value clusters. The only state is handle_, which passes
 * between owners on a move and is detached by whichever owner holds it last.
 */
#include "demo/FirebirdCreate.h"

#include "data/DbError.h"

#include <QFile>
#include <ibase.h>
#include <optional>
#include <type_traits>
#include <utility>

namespace tesmira::demo {

// The header keeps the handle as a plain unsigned int without including the client library, so
// this check keeps the two types in step.
static_assert(std::is_same_v<isc_db_handle, unsigned int>, "the handle is kept as unsigned int");

namespace {

constexpr unsigned short kDialect = SQL_DIALECT_V6;

// The engine's messages for a failed call, joined on one line.
QString statusText(const ISC_STATUS* status) {
    QStringList parts;
    const ISC_STATUS* vector = status;
    // Each call to fb_interpret writes one message and moves `vector` on to the next one,
    // returning 0 once the vector is used up, so the loop gathers every message in order.
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        parts << QString::fromLocal8Bit(buffer).trimmed();
    return parts.isEmpty() ? QStringLiteral("erro desconhecido do Firebird")
                           : parts.join(QStringLiteral(" - "));
}

void check(const ISC_STATUS* status, const QString& what) {
    // A status vector that starts with 1 and has a nonzero code marks a failed call; anything else
    // counts as success.
    if (status[0] == 1 && status[1] != 0) throw DbError(what + QStringLiteral(": ") + statusText(status));
}

// Doubles each apostrophe so the text stays a single SQL literal: C:\dados\d'oeste.fdb becomes
// 'C:\dados\d''oeste.fdb'.
QString quotedLiteral(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A cluster is the tag, then one byte of length, then the bytes, so the value's length must fit in
// that one byte.
void appendDpbText(QByteArray& dpb, char tag, const QByteArray& value) {
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

} // namespace

QString ownerUser() {
    return qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
}

QString ownerPassword() {
    return qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("masterkey"));
}

FirebirdOwner FirebirdOwner::create(const QString& fdbPath, int pageSize) {
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 "
                                       "DEFAULT CHARACTER SET WIN1252")
                            .arg(quotedLiteral(fdbPath), quotedLiteral(ownerUser()),
                                 quotedLiteral(ownerPassword()), QString::number(pageSize));
    // The path travels in the file system's encoding; the rest of the statement is ASCII.
    const QByteArray text = QFile::encodeName(sql);
    FirebirdOwner owner;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY status;
    // With db and tr both zero, the statement creates the file and fills db with an attachment to
    // it.
    isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), kDialect, nullptr);
    check(status, QStringLiteral("Não foi possível criar a base de dados %1").arg(fdbPath));
    // That first attachment is taken over only so it can be detached, which lets attach open the
    // file again with its own parameter buffer.
    owner.handle_ = db;
    owner.detach();
    // Demo and test ledgers skip the flush after every write: building one takes a fraction
    // of the time, and a file lost in a crash is simply made again.
    return attach(fdbPath, false);
}

FirebirdOwner FirebirdOwner::attach(const QString& fdbPath, std::optional<bool> forcedWrites) {
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // With no value given, no force_write cluster is sent and the setting stored in the file stays
    // as it is.
    if (forcedWrites) {
        dpb.append(char(isc_dpb_force_write));
        dpb.append(char(1));
        dpb.append(char(*forcedWrites ? 1 : 0));
    }
    appendDpbText(dpb, char(isc_dpb_user_name), ownerUser().toUtf8());
    appendDpbText(dpb, char(isc_dpb_password), ownerPassword().toUtf8());
    // lc_ctype makes this attachment exchange text in code page 1252, the character set the file
    // is created with.
    appendDpbText(dpb, char(isc_dpb_lc_ctype), QByteArrayLiteral("WIN1252"));
    const QByteArray path = QFile::encodeName(fdbPath);
    FirebirdOwner owner;
    isc_db_handle db = 0;
    ISC_STATUS_ARRAY status;
    isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData());
    check(status, QStringLiteral("Não foi possível abrir a base de dados %1").arg(fdbPath));
    owner.handle_ = db;
    return owner;
}

// The moved-from owner is left at 0, so its destructor detaches nothing.
FirebirdOwner::FirebirdOwner(FirebirdOwner&& other) noexcept : handle_(std::exchange(other.handle_, 0u)) {}

FirebirdOwner& FirebirdOwner::operator=(FirebirdOwner&& other) noexcept {
    if (this != &other) {
        // The current attachment is released before the other's is taken; the self-check stops a
        // self-move from detaching the handle it would then keep.
        detach();
        handle_ = std::exchange(other.handle_, 0u);
    }
    return *this;
}

FirebirdOwner::~FirebirdOwner() {
    detach();
}

void FirebirdOwner::detach() {
    if (!handle_) return;
    ISC_STATUS_ARRAY status;
    // The library takes a pointer to the handle, so a local copy is passed; handle_ is zeroed
    // afterwards, which makes a later detach return at once.
    isc_db_handle db = handle_;
    isc_detach_database(status, &db);
    handle_ = 0;
}

void FirebirdOwner::execute(const QString& statement) {
    if (!handle_) throw DbError(QStringLiteral("Base de dados não está aberta para: %1").arg(statement));
    isc_db_handle db = handle_;
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
    check(status, QStringLiteral("Não foi possível iniciar uma transação"));
    // toLatin1 turns characters outside Latin-1 into question marks.
    const QByteArray text = statement.toLatin1();
    isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), kDialect, nullptr);
    if (status[0] == 1 && status[1] != 0) {
        const QString reason = statusText(status);
        // reason has already been read, and the rollback's own status goes into a separate array.
        ISC_STATUS_ARRAY ignored;
        isc_rollback_transaction(ignored, &tr);
        throw DbError(QStringLiteral("%1 (%2)").arg(reason, statement.simplified().left(120)));
    }
    isc_commit_transaction(status, &tr);
    check(status, QStringLiteral("Não foi possível confirmar: %1").arg(statement.simplified().left(120)));
}

void FirebirdOwner::execute(const QStringList& statements) {
    // Each statement commits before the next one runs, so a throw stops the loop and leaves the
    // earlier statements committed.
    for (const QString& s : statements)
        execute(s);
}

} // namespace tesmira::demo
