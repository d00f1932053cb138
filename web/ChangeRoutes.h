#pragma once

#include "tools/BankReconciliation.h"
#include "web/Routes.h"

#include <QDateTime>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tesmira::web {

// Each session's count of journal lines waiting for their bank-account code: the count scans
// the journal, so it is read at the session's first table list and after each fill-in, not
// at every view. Sessions are keyed by their form token, new at each sign-in.
class BankLineNotes {
  public:
    std::optional<BankLineCounts> get(const std::string& session) const;
    void set(const std::string& session, const BankLineCounts& counts);

  private:
    mutable std::mutex lock_;
    std::map<std::string, std::pair<BankLineCounts, QDateTime>> notes_;
};

// Whether the signed-in user may change the ledger or the settings: allowed with
// `tesmira-web user grant NAME`.
bool mayChange(const RouteContext& context);

// Table 2's forecast setting as the settings file holds it now: a change saved on this page (or
// on the desktop) counts at the next print, as the desktop reads it when a table's window opens.
QString currentForecastSetting();

// The table list's notice of lines waiting for their bank-account code, with the button that
// fills them in; empty when none waits.
QString bankAccountNotice(const RouteContext& context);

// The changes. Each is a POST the server has checked the form token of; each refuses (403)
// a user without the grant, before anything changes, and logs what it changed.
// POST "/contas-bancarias": the fill-in of the bank-account codes.
Reply bankAccountsRoute(const Params& params, const RouteContext& context);
// "/configuracao": the Table 2 forecast setting; POST saves it (field "quadro2": "O" or "C").
Reply configurationPage(const Params& params, const RouteContext& context);
Reply saveConfiguration(const Params& params, const RouteContext& context);
// "/assinaturas?entidade=N": the signatures of each entity; POST saves one entity's.
Reply signaturesPage(const Params& params, const RouteContext& context);
Reply saveSignatures(const Params& params, const RouteContext& context);

} // namespace tesmira::web
