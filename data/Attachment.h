#pragma once

#include <QSqlDatabase>

#include <ibase.h>

namespace tesmira {

// The client library's handle of the connection's attachment, for the calls the driver does not
// offer (cancelling a statement); 0 without one (another driver, a closed connection).
isc_db_handle attachmentHandle(const QSqlDatabase& db);

} // namespace tesmira
