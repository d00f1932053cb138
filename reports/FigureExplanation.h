#pragma once

#include "reports/AuditReport.h"
#include "tables/TableId.h"

#include <QString>
#include <QStringList>

namespace tesmira {

class Tdm;

// What the explain command prints for one figure: the text, or the refusal when the request
// names no figure that can be traced (an unknown line, key or column, a row absent in the
// period, a derived figure the program cannot take apart).
struct FigureExplanation {
    QString text;
    QString refusal;
};

// The journal lines behind a figure of Tables 1 to 4 (`seq` the line, `key` the row key), or the
// rows of Tables 1 to 4 behind a figure of Tables 5 to 9 (`key` its part, `seq` the row's
// position in it). Throws DbError when the ledger fails.
FigureExplanation explainFigure(Tdm& ledger, const AuditPeriod& period, int unit, TableId table, int seq,
                                const QStringList& key, const QString& column);

} // namespace tesmira
