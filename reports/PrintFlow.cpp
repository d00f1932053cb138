#include "reports/PrintFlow.h"

#include "data/Tdm.h"

#include <mutex>

namespace tesmira {

namespace {

QVariant lastJournalDate(Tdm& db) {
    const QueryResult r = db.select(QStringLiteral("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA_TCE"));
    return r.isEmpty() ? QVariant() : r.value(0, QStringLiteral("DATA"));
}

// A period is printable when a posting lies on or after the first of its last month. The
// ascending date index answers that from its first entry there, where MAX(DATAE) would read
// every line after it.
bool postedSince(Tdm& db, const QDate& date) {
    const QueryResult r = db.select(
        QStringLiteral("SELECT FIRST 1 DATAE AS \"DATA\" FROM CONDIA_TCE WHERE DATAE >= ? ORDER BY DATAE"),
        {date});
    return !r.isEmpty() && !r.value(0, QStringLiteral("DATA")).isNull();
}

} // namespace

bool checkLastJournalDate(const QDate& dataFim, TdmBase& msgs) {
    return checkLastJournalDate(*dm, dataFim, msgs);
}

bool checkLastJournalDate(Tdm& db, const QDate& dataFim, TdmBase& msgs) {
    bool refused = false;
    if (dataFim.isValid()) {
        // By month, and the year with it: a period in a later year is after the last posting too.
        refused = !postedSince(db, QDate(dataFim.year(), dataFim.month(), 1));
    } else {
        const QVariant last = lastJournalDate(db);
        refused = last.isNull() || !last.toDate().isValid();
    }
    if (!refused) return true;
    msgs.refuse(QString::fromUtf8(kPeriodRefused), InputField::EndDate);
    return false;
}

std::optional<int> exerciseYearOf(const QString& mexer) {
    bool ok = false;
    const int year = mexer.trimmed().toInt(&ok);
    if (!ok || year < 1900 || year > 9999) return std::nullopt;
    return year;
}

QString periodOutsideExercise(const QDate& dataIni, const QDate& dataFim, int year) {
    return QStringLiteral("O período informado (%1 até %2) está fora do exercício de %3 da base de dados. "
                          "Informe datas de %3.")
        .arg(dataIni.toString(QStringLiteral("dd/MM/yyyy")), dataFim.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(year);
}

bool checkPrintPeriod(TableId table, const QString& exerciseYear, const QDate& dataIni, const QDate& dataFim,
                      TdmBase& msgs) {
    if (dataIni > dataFim) {
        msgs.refuse(QString::fromUtf8(kPeriodReversed), InputField::StartDate);
        return false;
    }
    const std::optional<int> year = exerciseYearOf(exerciseYear);
    if (year) {
        // The ledger holds one exercise: another year's period would print zeros under its heading.
        const bool startOutside = dataIni.year() != *year;
        if (startOutside || dataFim.year() != *year) {
            msgs.refuse(periodOutsideExercise(dataIni, dataFim, *year),
                        startOutside ? InputField::StartDate : InputField::EndDate);
            return false;
        }
        return true;
    }
    if (!readsExerciseYear(table)) return true;
    msgs.refuse(QStringLiteral("Ano do exercício inválido no cadastro do cliente (CADCLI.MEXER = '%1'): o "
                               "quadro %2 precisa dele para o saldo de exercícios anteriores.")
                    .arg(exerciseYear, tableName(table)));
    return false;
}

void normaliseRevenueCodes() {
    // Every print of Table 1 rewrites the same rows: two at once on two connections of this
    // process (the web program's request threads) failed with an update conflict. One at a
    // time, each statement's transaction starts after the last one committed.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    dm->execute(
        QStringLiteral("UPDATE RECTAB SET RECTAB.CODRENUMERO = CAST(SUBSTRING(RECTAB.CODRE FROM 1 FOR 4)||  "
                       "SUBSTRING(RECTAB.CODRE FROM 6 FOR 2)||  SUBSTRING(RECTAB.CODRE FROM 9 FOR 2)||  "
                       "SUBSTRING(RECTAB.CODRE FROM 12 FOR 2) AS VARCHAR(13))"));
}

std::pair<QDate, QDate> quarterDates(int quarter, int year) {
    if (quarter < 1 || quarter > 4) return {};
    const int firstMonth = (quarter - 1) * 3 + 1;
    const QDate first(year, firstMonth, 1);
    const QDate third(year, firstMonth + 2, 1);
    return {first, QDate(year, firstMonth + 2, third.daysInMonth())};
}

QString periodText(const QString& dataIniText, const QString& dataFimText) {
    return QStringLiteral("Período: ") + dataIniText + QStringLiteral("  até  ") + dataFimText;
}

} // namespace tesmira
