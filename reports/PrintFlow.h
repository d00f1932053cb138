#pragma once

#include "data/TdmBase.h"
#include "tables/TableId.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tesmira {

class Tdm;

inline constexpr const char* kPeriodRefused =
    "A data final informada para calculo do relatório é maior que a ultima data encontrada nos \r"
    "lançamentos do Diário AUDESP, esse quadro só poderá ser gerado no período informado após \r"
    "efetuar os lançamentos de rotina para o mesmo período!";

inline constexpr const char* kPeriodReversed = "A data inicial é posterior à data final.";

// The last-journal-date check: refuses an end date in a later month than the journal's last
// posting (month and year; the day does not count), and any date when the journal is empty.
// On refusal sets the message and the end-date field on `msgs` and returns false. Reads `db`
// (in its snapshot when one is open), or the main data module.
bool checkLastJournalDate(Tdm& db, const QDate& dataFim, TdmBase& msgs);
bool checkLastJournalDate(const QDate& dataFim, TdmBase& msgs);

// The client record's exercise year (CADCLI.MEXER) as a year; nothing when it is not one.
std::optional<int> exerciseYearOf(const QString& mexer);
// Why a period is refused that does not lie within the exercise `year`.
QString periodOutsideExercise(const QDate& dataIni, const QDate& dataFim, int year);
// What the window and the tool check before a print: a start after the end (the start-date
// field), a date outside the exercise year (CADCLI.MEXER) of the ledger (the field of the first
// such date), and for the tables that read it an exercise year that is not a year, which would
// give them a zero balance. On refusal sets the message and field on `msgs`.
bool checkPrintPeriod(TableId table, const QString& exerciseYear, const QDate& dataIni, const QDate& dataFim,
                      TdmBase& msgs);

// Refreshes the digits-only revenue code the engines join on. Table 1's print runs it.
void normaliseRevenueCodes();

// First and last day of quarter 1-4 of `year`; an invalid pair for another quarter.
std::pair<QDate, QDate> quarterDates(int quarter, int year);

// "Período: 01/01/2020  até  31/03/2020"
QString periodText(const QString& dataIniText, const QString& dataFimText);

} // namespace tesmira
