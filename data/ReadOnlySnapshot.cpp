#include "data/ReadOnlySnapshot.h"

#include "data/Attachment.h"
#include "data/DbError.h"

#include <QObject>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>

namespace tesmira {

namespace {

static_assert(sizeof(isc_tr_handle) == sizeof(isc_db_handle));

// How far into the driver's private data the attachment and transaction handles are looked for: they
// come right after the common driver data, well inside the object.
constexpr std::size_t kSearched = 256;

// The driver's private data, through the pointer every object keeps to it.
struct PrivateData : QObject {
    static unsigned char* of(QSqlDriver* driver) {
        constexpr auto member = &PrivateData::d_ptr;
        return reinterpret_cast<unsigned char*>((driver->*member).data());
    }
};

isc_tr_handle handleAt(const unsigned char* data, std::size_t offset) {
    isc_tr_handle h = 0;
    std::memcpy(&h, data + offset, sizeof h);
    return h;
}

// The server's number of the transaction behind a handle; -1 for a handle that is not one.
qint64 transactionNumber(isc_tr_handle handle) {
    ISC_STATUS_ARRAY status;
    char item = isc_info_tra_id;
    char buffer[32] = {};
    if (isc_transaction_info(status, &handle, 1, &item, sizeof buffer, buffer) ||
        buffer[0] != isc_info_tra_id)
        return -1;
    const short length = short(isc_vax_integer(buffer + 1, 2));
    return isc_vax_integer(buffer + 3, length);
}

QString statusText(const ISC_STATUS* status) {
    char text[512];
    QString out;
    const ISC_STATUS* vector = status;
    while (fb_interpret(text, sizeof text, &vector)) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += QString::fromLocal8Bit(text);
    }
    return out;
}

} // namespace

std::optional<std::size_t> locateDriverTransaction(QSqlDatabase& db) {
    const isc_db_handle attachment = attachmentHandle(db);
    QSqlDriver* driver = db.driver();
    if (attachment == 0 || !driver || !db.transaction()) return std::nullopt;
    std::optional<std::size_t> found;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) && q.next()) {
            const qint64 current = q.value(0).toLongLong();
            const unsigned char* data = PrivateData::of(driver);
            for (std::size_t at = 0; at + 2 * sizeof(isc_tr_handle) <= kSearched;
                 at += sizeof(isc_tr_handle)) {
                if (handleAt(data, at) != attachment) continue;
                const isc_tr_handle next = handleAt(data, at + sizeof(isc_tr_handle));
                if (next != 0 && transactionNumber(next) == current) {
                    found = at + sizeof(isc_tr_handle);
                    break;
                }
            }
        }
    }
    db.rollback();
    // Ending the transaction clears the driver's handle: anything else was not it.
    if (found && handleAt(PrivateData::of(driver), *found) != 0) found.reset();
    return found;
}

bool beginReadOnlySnapshot(QSqlDatabase& db, std::size_t driverTransaction) {
    unsigned char* data = PrivateData::of(db.driver());
    if (handleAt(data, driverTransaction) != 0) return false;
    isc_db_handle attachment = attachmentHandle(db);
    isc_tr_handle transaction = 0;
    static const char kParameters[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &transaction, 1, &attachment, short(sizeof kParameters), kParameters))
        throw DbError(statusText(status));
    std::memcpy(data + driverTransaction, &transaction, sizeof transaction);
    return true;
}

} // namespace tesmira
