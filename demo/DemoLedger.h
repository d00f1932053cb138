#pragma once

#include <QString>
#include <functional>

namespace tesmira::demo {

inline constexpr const char* kDemoMarker = "TESMIRA_DEMONSTRACAO.TXT";

struct DemoOptions {
    int year = 2020;
    qint64 lines = 20000; // journal lines (CONDIA_TCE rows), about
    quint64 seed = 1;
    bool force = false; // replace an existing installation in the folder
};

// Creates a demo installation in `dir`: `dir/KORA.INI` (base folder = dir, the year, a local
// database) and `dir/ARQ<year>/KORA<year>.FDB` with the full ledger schema and a deterministic
// year of postings, and `dir/<kDemoMarker>`, which names the folder a demo installation.
// Refuses (DbError) when the folder already holds an installation (a KORA.INI or an ARQ
// folder) and `force` is off, and even with `force` unless the marker is there: a real
// installation's ledger is never replaced. `progress` receives short Portuguese status lines.
void createDemoInstallation(const QString& dir, const DemoOptions& options,
                            const std::function<void(const QString&)>& progress = {});

// Creates an empty ledger database at `fdbPath` with every table, index and grant the
// program needs (grants to `user`, the connection's user), and the client record and logo
// rows left empty. For tests that fill their own few rows.
void createLedgerDatabase(const QString& fdbPath, const QString& user);

} // namespace tesmira::demo
