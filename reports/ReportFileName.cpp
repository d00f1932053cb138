/*
 * Proposes a save name from a report's name and period: a quarter label when the dates are exactly
 * one quarter of the start year, otherwise both dates written with dashes. The quarter test reuses
 * quarterDates, so it matches the first and last days quarterDates computes.
 */
#include "reports/ReportFileName.h"

#include "reports/PrintFlow.h"

namespace tesmira::report {

QString reportFileBaseName(const QString& table, const QDate& from, const QDate& to) {
    return periodFileBaseName(QStringLiteral("Quadro ") + table, from, to);
}

QString periodFileBaseName(const QString& name, const QDate& from, const QDate& to) {
    // Either date invalid gives the bare name.
    if (!from.isValid() || !to.isValid()) return name;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        // Only quarters of the start year are tried: 01/04/2020–30/06/2020 becomes " - 2º
        // trimestre 2020", while a span crossing years never matches.
        if (quarterDates(quarter, from.year()) == std::pair(from, to))
            return name + QStringLiteral(" - %1º trimestre %2").arg(quarter).arg(from.year());
    }
    const QString format = QStringLiteral("dd-MM-yyyy");
    return name + QStringLiteral(" - ") + from.toString(format) + QStringLiteral(" a ") + to.toString(format);
}

} // namespace tesmira::report
