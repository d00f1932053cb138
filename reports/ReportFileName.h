#pragma once

#include <QDate>
#include <QString>

namespace tesmira::report {

// The name a saved report is proposed under, without extension: the table and its period,
// "Quadro 5 - 2º trimestre 2020" for a whole quarter, else "Quadro 5 - 01-01-2020 a 15-05-2020"
// (no "/", which no file name may hold). Just "Quadro 5" without a period.
QString reportFileBaseName(const QString& table, const QDate& from, const QDate& to);
// The same for any report named `name` ("Mínimos Legais - 2º trimestre 2020").
QString periodFileBaseName(const QString& name, const QDate& from, const QDate& to);

} // namespace tesmira::report
