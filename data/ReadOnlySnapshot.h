#pragma once

#include <QSqlDatabase>

#include <cstddef>
#include <optional>

namespace tesmira {

// Where the driver keeps its transaction, so that a transaction the driver cannot start itself (read
// only, a snapshot, never waiting for locks) can be handed to it: the driver starts every transaction
// read-write and waiting without limit, and has no way to be asked otherwise. The place is found by
// starting a driver transaction and matching the server's own number for it; nothing when it is not
// found (another driver, another layout), and the caller then uses the driver's transaction.
std::optional<std::size_t> locateDriverTransaction(QSqlDatabase& db);

// Starts a read-only snapshot transaction that never waits for locks and makes it the driver's
// transaction (at the place located above), so that every statement runs in it and db.commit() ends
// it. False when the driver already has a transaction. Throws DbError when the server refuses.
bool beginReadOnlySnapshot(QSqlDatabase& db, std::size_t driverTransaction);

} // namespace tesmira
