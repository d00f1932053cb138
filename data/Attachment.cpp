#include "data/Attachment.h"

#include <QSqlDriver>
#include <QVariant>

namespace tesmira {

isc_db_handle attachmentHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || v.metaType().sizeOf() != sizeof(isc_db_handle)) return 0;
    return *static_cast<const isc_db_handle*>(v.constData());
}

} // namespace tesmira
