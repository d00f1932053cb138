#pragma once

#include "tables/TEnsinoQ3.h"
#include "tables/TableContext.h"
#include "tables/TableId.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace tesmira {

// A request that names no figure of the table (unknown table, line, column or key shape).
class TraceRequestError : public std::runtime_error {
  public:
    explicit TraceRequestError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// One journal line behind a figure.
struct TracedPosting {
    QDate date;
    QString account; // BALCO
    qint64 debitCents = 0;
    qint64 creditCents = 0;
    qint64 cents = 0; // signed contribution to the figure, in cents of R$1
    QString step;     // caption of the line builder step that selected it
    QString codre, fongrupo, vingrupo, vincodigo, conta;
    QString ug;
    QString ie;
};

// One step of the line builder as it reaches the figure: its postings' sum, and the rounded
// amount in the unit with the sign it is combined with.
struct TracedStep {
    QString caption;
    qint64 cents = 0;
    int postings = 0;
    double amount = 0; // Arredonda(sum / unit)
    int sign = 1;      // +1 added, -1 subtracted
};

struct FigureTrace {
    TableId table = TableId::Q1;
    int seq = 0;
    QStringList key;
    QString column;
    int divisor = 1;
    std::vector<TracedPosting> postings; // by date, then account
    std::vector<TracedStep> steps;       // the steps that make the column, in the builder's order
    bool rowExists = false;              // some step of the line returned the key
    double figure = 0;                   // the value the engine stores in the row, in the unit
    qint64 postingCents() const;         // plain sum of the signed postings
};

// The data lines of a data table (isDataTable: SEQ values) and, for one line, the row key fields
// after QUADRO and SEQ (the key a row is merged on) and the value columns. Throws
// TraceRequestError for another table.
QList<int> traceLines(TableId table);
QStringList traceKeyFields(TableId table, int seq);
QStringList traceColumns(TableId table);

// The postings behind one figure of a data row of Tables 1 to 4, selected with the engine's own
// line filters for the context's period (end date and unit), read from its ledger, the key
// values bound as parameters. `key` holds the values of traceKeyFields in order; missing
// trailing values are empty texts. Throws TraceRequestError for a request naming no figure,
// DbError for database failures. Table 3 is traced as its own report prints it unless `table3`
// asks for the rows the other engines read (without the report's exclusions).
FigureTrace traceFigure(const TableContext& context, TableId table, int seq, const QStringList& key,
                        const QString& column, Table3Kind table3 = Table3Kind::Report);

} // namespace tesmira
