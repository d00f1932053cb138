#include "tools/BankReconciliation.h"

#include "data/DbError.h"
#include "data/LockWaitLimit.h"
#include "data/Tdm.h"
#include "reports/WaitScreen.h"

#include <QScopeGuard>
#include <QSet>

namespace tesmira {

const char* const kEntityRecordsBusy =
    "Outro programa está alterando os registros das entidades; nada foi alterado. Tente novamente em "
    "instantes.";

namespace {
// The driver binds a null text as SQL null, which equals nothing: an empty value of the
// register must compare as the empty text it is.
QVariant text(const QString& s) {
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}
} // namespace

BankFileForm bankFileForm(const QString& conta, const QString& contaXml, const QString& dvContaXml) {
    if (conta.trimmed().isEmpty()) return {};
    if (!contaXml.trimmed().isEmpty())
        return {contaXml, dvContaXml.trimmed().isEmpty() ? QString() : dvContaXml};
    BankFileForm form;
    for (const QChar c : conta.left(conta.size() - 1))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) form.number += c;
    const QChar last = conta.back();
    if (last != QLatin1Char(' ')) form.digit = QString(last).toUpper();
    return form;
}

bool isCancellation(const DbError& e) {
    // The engine's own words for a statement cancelled from outside; the driver passes on no
    // finer code than the message.
    return e.text().contains(QLatin1String("operation was cancelled"), Qt::CaseInsensitive);
}

DbError fillInFailure(const DbError& e, bool waitExpired) {
    if (waitExpired && isCancellation(e)) return DbError(QString::fromUtf8(kEntityRecordsBusy));
    return e;
}

qint64 pendingBankAccountLines(Tdm& tdm) {
    const QueryResult r = tdm.select(QStringLiteral(
        "SELECT COUNT(*) AS TOT FROM CONDIA_TCE P LEFT JOIN TABEMPRESA E ON E.EMPRESA = P.UG WHERE (NOT "
        "P.CONTA_XML IS NULL) AND (P.CONTA IS NULL) AND COALESCE(E.INCORPORADO,'N') = 'N'"));
    return r.isEmpty() ? 0 : r.value(0, QStringLiteral("TOT")).toLongLong();
}

BankLineCounts bankAccountLineCounts(Tdm& tdm) {
    // The fill-in compares with SQL's "=", for which trailing blanks do not count and a null
    // check digit equals nothing.
    auto key = [](const QVariant& number, const QVariant& digit) {
        QString n = number.toString(), d = digit.toString();
        while (n.endsWith(QLatin1Char(' ')))
            n.chop(1);
        while (d.endsWith(QLatin1Char(' ')))
            d.chop(1);
        return n + QLatin1Char('\n') + d;
    };
    QSet<QString> register_;
    const QueryResult descon =
        tdm.select(QStringLiteral("SELECT CONTA, CONTA_XML, DV_CONTA_XML FROM DESCON"));
    for (int i = 0; i < descon.size(); ++i) {
        const BankFileForm form = bankFileForm(descon.value(i, QStringLiteral("CONTA")).toString(),
                                               descon.value(i, QStringLiteral("CONTA_XML")).toString(),
                                               descon.value(i, QStringLiteral("DV_CONTA_XML")).toString());
        register_.insert(key(form.number, form.digit));
    }
    const QueryResult waiting = tdm.select(QStringLiteral(
        "SELECT P.CONTA_XML, P.DVCONTA_XML, COUNT(*) AS TOT FROM CONDIA_TCE P LEFT JOIN TABEMPRESA E ON "
        "E.EMPRESA = P.UG WHERE (NOT P.CONTA_XML IS NULL) AND (P.CONTA IS NULL) AND "
        "COALESCE(E.INCORPORADO,'N') = 'N' GROUP BY P.CONTA_XML, P.DVCONTA_XML"));
    BankLineCounts counts;
    for (int i = 0; i < waiting.size(); ++i) {
        const qint64 n = waiting.value(i, QStringLiteral("TOT")).toLongLong();
        counts.pending += n;
        const QVariant digit = waiting.value(i, QStringLiteral("DVCONTA_XML"));
        if (digit.isNull() || !register_.contains(key(waiting.value(i, QStringLiteral("CONTA_XML")), digit)))
            counts.unmatched += n;
    }
    return counts;
}

int ACERTA_CONTAS_BANCARIA(Tdm& tdm, WaitScreen* wait, std::chrono::milliseconds lockWait) {
    WaitGuard guard(wait);
    guard.show(QStringLiteral("Acertando as contas bancárias do diário..."));
    // The locks are lifted and restored inside the same transaction as the fill-in, so that
    // a failure anywhere (or a crash) can never leave an entity's journal unlocked or its
    // saved lock overwritten.
    Tdm::Transaction transaction(tdm);
    // Another program editing an entity or the journal holds its rows until it commits: each
    // statement waits for them a bounded time, and the whole fill-in is then given up.
    LockWaitLimit limit(tdm.Conexao(), lockWait);
    auto execute = [&](const QString& sql, const QVariantList& params = {}) {
        limit.arm();
        const auto disarm = qScopeGuard([&] { limit.disarm(); });
        try {
            return tdm.execute(sql, params);
        } catch (const DbError& e) {
            throw fillInFailure(e, limit.expired());
        }
    };
    execute(QStringLiteral("UPDATE TABEMPRESA SET BKP_TRAVADIARIO = TRAVADIARIO;"));
    execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = NULL;"));
    const QueryResult descon = tdm.select(QStringLiteral("select * from descon order by conta"));
    const int cConta = descon.column(QStringLiteral("CONTA"));
    const int cContaXml = descon.column(QStringLiteral("CONTA_XML"));
    const int cDv = descon.column(QStringLiteral("DV_CONTA_XML"));
    const QString update = QStringLiteral(
        "update condia_tce set conta = ? where CONTA_XML = ? and DVCONTA_XML = ? and conta is null");
    int filled = 0;
    for (int i = 0; i < descon.size(); ++i) {
        const QString conta = descon.value(i, cConta).toString();
        const BankFileForm form =
            bankFileForm(conta, descon.value(i, cContaXml).toString(), descon.value(i, cDv).toString());
        filled += execute(update, {text(conta), text(form.number), text(form.digit)});
    }
    execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = BKP_TRAVADIARIO;"));
    transaction.commit();
    return filled;
}

int reconcilePendingBankAccounts(Tdm& tdm, WaitScreen* wait, std::chrono::milliseconds lockWait) {
    return pendingBankAccountLines(tdm) > 0 ? ACERTA_CONTAS_BANCARIA(tdm, wait, lockWait) : 0;
}

} // namespace tesmira
