#pragma once

#include <QDate>
#include <QString>

namespace tesmira {

// The period a table is computed for: exercise year, the period's first and last day as quoted
// date literals ('dd.mm.yyyy' with the apostrophes), and the money unit.
struct PeriodBounds {
    QString AnoExercicio;
    QString DataIni;
    QString DataFim;
    int Divisor = 1;
};

// 'dd.mm.yyyy' with its apostrophes, ready to paste into a statement.
QString dateLiteral(const QDate& date);

} // namespace tesmira
