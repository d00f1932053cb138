#include "web/PageFrame.h"

#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Tdm.h"

namespace tesmira::web {

QString pageFrame(const InstallSettings& settings, Tdm& ledger) {
    ClientRecord client;
    try {
        client = ledger.cliente();
    } catch (const DbError&) {
        // The page says what it can; the route reports a ledger it cannot read.
    }
    QStringList parts;
    if (!client.CLNT1.trimmed().isEmpty()) parts << client.CLNT1.trimmed();
    if (!client.MEXER.trimmed().isEmpty()) parts << QStringLiteral("Exercício ") + client.MEXER.trimmed();
    parts << (settings.servidor.trimmed().isEmpty() ? QStringLiteral("razão local")
                                                    : QStringLiteral("razão no servidor"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace tesmira::web
