#pragma once

#include <QDate>
#include <QString>

namespace tesmira {

// The four values every engine keeps for itself: exercise year, the period's first and last
// day as quoted date literals ('dd.mm.yyyy' with the apostrophes), and the money unit.
// An engine that needs another table copies its own bounds into that engine first.
struct PeriodBounds {
    QString AnoExercicio;
    QString DataIni;
    QString DataFim;
    int Divisor = 1;
};

// 'dd.mm.yyyy' with its apostrophes, ready to paste into a statement.
QString dateLiteral(const QDate& date);

} // namespace tesmira
