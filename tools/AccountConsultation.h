#pragma once

#include "data/TdmBase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace tesmira {

class Tdm;
class WaitScreen;

// The committed amounts of the journal grouped by account, date and expense classification,
// filtered by what the user typed, with the total of the listed amounts. Only reads.
class AccountConsultation : public TdmBase {
  public:
    // What the user typed. An empty text or a missing date filters nothing. The window's control
    // of each field is named beside it.
    struct Filter {
        QString conta;     // edConta: accounts beginning with it
        QDate dataIni;     // evDtINI and EvDtFIM: both needed; one alone is ignored
        QDate dataFim;     //
        QString funcao;    // edFuncao: a number, compared as a number
        QString sub1;      // edSub1 and edSub2: numbers; both needed for the range
        QString sub2;      //
        QString fon;       // edFon: prefix of the resource source
        QString catec;     // edCatec: prefix of the commitment's category
        QString vinGrupo;  // edVinGrupo: prefix of the application group
        QString vinCodigo; // edVinGodigo: prefix of the application code
    };

    // One grid line.
    struct Row {
        QString BALCO;
        QDate DATAE;
        QString FUNCAO;
        QString SUBFUNCAO;
        QString FONGRUPO;
        QString VINGRUPO;
        QString VINCODIGO;
        QString CATEC;
        QString NOME;
        qint64 EMPENHADO = 0; // in cents: credit minus debit of the group
    };

    // The grid's column names, in order.
    static QStringList columnNames();

    // Leaving the first subfunction field: an empty second field receives the first one's text.
    static void edSub1Exit(Filter& f);

    // The statement and its parameters for a filter, or an empty text when a numeric field
    // holds something that is not a whole number (the refusal is left in MsgErro and
    // ComponenteFocus). Typed values only ever travel as parameters.
    QString statement(const Filter& f, QVariantList* params);

    // "Pesquisa": runs the query behind the wait screen (may be null) and replaces the
    // result. Returns false, with the result emptied and nothing run, when the filter is
    // refused. Throws DbError on a database failure, the result then stays empty.
    bool pesquisa(Tdm& tdm, const Filter& f, WaitScreen* wait);

    const std::vector<Row>& rows() const { return rows_; }
    qint64 totalCents() const { return total_; }

    // The status bar: " Registros Encontrados" before a search, "  N  Registros Encontrados..."
    // after one.
    static QString initialStatusText();
    static QString statusText(int count);

  private:
    std::vector<Row> rows_;
    qint64 total_ = 0;
};

// An amount in cents as exact decimal text with two places ("-1234.05").
QString centsText(qint64 cents);

} // namespace tesmira
