#pragma once

#include "data/Settings.h"
#include "web/WebPage.h"

#include <QString>
#include <functional>

namespace tesmira {
class Tdm;
}

namespace tesmira::web {

class BankLineNotes;

// What a route needs beyond its parameters: the installation, the page's user, the session's
// progress line for long prints and the connection to read the ledger with.
struct RouteContext {
    const InstallSettings& settings;
    PageUser user;
    std::function<void(const QString&)> progress;
    // The connection this request reads with, taken at the first call: the signed-in user's own
    // with a ledger server.
    std::function<Tdm&()> ledger;
    // The sessions' counts of journal lines waiting for their bank-account code.
    BankLineNotes* bankLines = nullptr;
};

// The routes below read the ledger on the context's connection and throw WebError for a request
// they refuse; a ledger failure propagates as DbError or LedgerNotFound.

// "/": the table list with the period choice.
Reply tableListPage(const Params& params, const RouteContext& context);
// "/quadros/<name>[.pdf|.xlsx|.csv]".
Reply tableRoute(const QString& name, const Params& params, const RouteContext& context);
// "/minimos": the minimum check.
Reply complianceRoute(const Params& params, const RouteContext& context);
// "/origem": the postings or rows behind one figure.
Reply originRoute(const Params& params, const RouteContext& context);
// "/consulta" and "/consulta.csv": the account consultation.
Reply consultRoute(bool csv, const Params& params, const RouteContext& context);

// The line where the pages' script shows the session's progress while a link or form of class
// "longo" waits for its answer.
QString progressScript();

} // namespace tesmira::web
