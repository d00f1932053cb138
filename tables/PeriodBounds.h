#pragma once

#include <QDate>

namespace tesmira {

// The period a table is computed for: the exercise year, the period's first and last day, and
// the money unit (1 or 1000). Values only: statements bind them, reports format them.
struct PeriodBounds {
    int AnoExercicio = 0;
    QDate DataIni;
    QDate DataFim;
    int Divisor = 1;
};

} // namespace tesmira
