#include "tables/TEnsinoQ4.h"

#include "tables/Arredonda.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

const char* const APPLICATION_GROUP = "COALESCE(P.VINGRUPO, C.VINGRUPO,'000') AS \"VINGRUPO\", "
                                      "COALESCE(P.VINCODIGO, C.VINCODIGO,'000') AS \"VINCODIGO\", ";
const char* const JOIN_DESCON = "LEFT JOIN DESCON C       ON C.CONTA     = P.CONTA ";
const char* const JOIN_FONGRUPO = "LEFT JOIN FONGRUPO F     ON F.FONGRUPO  = P.FONGRUPO ";
const char* const JOIN_REST =
    "LEFT JOIN VINCODIGO V    ON V.VINGRUPO  = COALESCE(P.VINGRUPO, C.VINGRUPO,'000') "
    "AND V.VINCODIGO = COALESCE(P.VINCODIGO, C.VINCODIGO,'000') "
    "LEFT JOIN TABEMPRESA E   ON E.EMPRESA   = P.UG ";

const char* const COLUMNS_AFTER_GROUP = "V.VINCODIGONOME, C.BANCO, C.AGENCIA, P.CONTA, C.RECUR, ";

// The rows are ordered by every column they are grouped by: accounts of one bank, application
// and entity would otherwise tie, and ties come back in whatever order the server's sort leaves
// them, which changes with the statement's form.
// Group 1 (cash and banks) has no source; the entries and exits statements join FONGRUPO
// all the same.
AggregateParts statementGroup1(const char* value, bool joinSource, const QString& filter) {
    return {QStringLiteral("SELECT P.UG, E.NOME, E.ADM, ") + QLatin1String(APPLICATION_GROUP) +
                QLatin1String(COLUMNS_AFTER_GROUP),
            QLatin1String(value),
            QStringLiteral(" FROM CONDIA_TCE P ") + QLatin1String(JOIN_DESCON) +
                (joinSource ? QLatin1String(JOIN_FONGRUPO) : QLatin1String("")) + QLatin1String(JOIN_REST),
            filter, QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8,9,10 ORDER BY 1,3,4,5,7,8,9,2,6,10")};
}

AggregateParts statementGroup2(const char* value, const QString& filter) {
    return {QStringLiteral("SELECT P.UG, E.NOME, E.ADM, P.FONGRUPO, F.FONGRUPODESC, ") +
                QLatin1String(APPLICATION_GROUP) + QLatin1String(COLUMNS_AFTER_GROUP),
            QLatin1String(value),
            QStringLiteral(" FROM CONDIA_TCE P   ") + QLatin1String(JOIN_DESCON) + QStringLiteral("  ") +
                QLatin1String(JOIN_FONGRUPO) + QStringLiteral("  ") + QLatin1String(JOIN_REST),
            filter,
            QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12 ORDER BY 1,3,4,5,6,7,9,10,11,2,8,12")};
}

// A side left null on every line counts as zero, so the other side is not lost.
const char* const DEBIT_MINUS_CREDIT =
    "CAST(COALESCE(SUM(P.DEBIT),0)-COALESCE(SUM(P.CREDI),0) AS NUMERIC(14,2))";
const char* const CREDIT_MINUS_DEBIT =
    "CAST(COALESCE(SUM(P.CREDI),0)-COALESCE(SUM(P.DEBIT),0) AS NUMERIC(14,2))";
const char* const DEBITS = "CAST(COALESCE(SUM(P.DEBIT),0) AS NUMERIC(14,2))";
const char* const CREDITS = "CAST(COALESCE(SUM(P.CREDI),0) AS NUMERIC(14,2))";

QString side(double balance) {
    return balance > 0 ? QStringLiteral("D") : QStringLiteral("C");
}

LineFamily family(int quadro, int seq, const QString& grupo, const QString& titulo) {
    const bool control = quadro == 2;
    LineFamily f;
    f.valueFields = {QStringLiteral("SALDO_ANT"), QStringLiteral("ENTRADAS"), QStringLiteral("SAIDAS"),
                     QStringLiteral("SALDO")};
    f.key = {{QStringLiteral("GRUPO"), {}, grupo},
             {QStringLiteral("TITULO"), {}, titulo},
             {QStringLiteral("UG"), QStringLiteral("UG"), std::nullopt},
             {QStringLiteral("ADM"), QStringLiteral("ADM"), std::nullopt}};
    if (control) f.key.push_back({QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"), std::nullopt});
    for (const char* k : {"VINGRUPO", "VINCODIGO", "CONTA"})
        f.key.push_back({QLatin1String(k), QLatin1String(k), std::nullopt});

    f.describe = [=](RowSet& rows, int row, const QueryResult& r, int rec) {
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("GRUPO"), grupo);
        rows.set(row, QStringLiteral("TITULO"), titulo);
        // UG is an integer field: a posting without an entity leaves it null.
        rows.set(row, QStringLiteral("UG"),
                 r.isNull(rec, QStringLiteral("UG")) ? Value() : Value(r.text(rec, QStringLiteral("UG"))));
        rows.set(row, QStringLiteral("NOMEEMPRESA"), r.text(rec, QStringLiteral("NOME")));
        rows.set(row, QStringLiteral("CONTANOME"), r.text(rec, QStringLiteral("RECUR")));
        for (const char* c : {"ADM", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "BANCO", "AGENCIA", "CONTA"})
            rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
        if (control)
            for (const char* c : {"FONGRUPO", "FONGRUPODESC"})
                rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
    };
    f.appended = [control](RowSet& rows, int row, const QueryResult& r, int rec, int step) {
        if (step == 0) {
            rows.set(row, QStringLiteral("TIPO"), QString(QLatin1String("")));
            rows.set(row, QStringLiteral("TIPOANT"), side(r.number(rec, QStringLiteral("SALDO"))));
            return;
        }
        rows.set(row, QStringLiteral("TIPOANT"), QStringLiteral("C"));
        if (step == 1 && control) rows.set(row, QStringLiteral("TIPO"), QStringLiteral("C"));
    };
    return f;
}

// The current balance of every row: the parts are already in the unit, so only rounded.
void balance(RowSet& rows) {
    for (int row = 0; row < rows.rowCount(); ++row) {
        const double saldo = Arredonda(2, rows.asFloat(row, QStringLiteral("SALDO_ANT")) +
                                              rows.asFloat(row, QStringLiteral("ENTRADAS")) -
                                              rows.asFloat(row, QStringLiteral("SAIDAS")));
        rows.set(row, QStringLiteral("SALDO"), saldo);
        rows.set(row, QStringLiteral("TIPO"), side(saldo));
    }
}

// " WHERE <account> AND <IE> AND (P.DATAE <= …) <further conditions> "
QString where(const PeriodBounds& period, const char* account, const char* ie, const QString& further) {
    return QStringLiteral(" WHERE ") + QLatin1String(account) + QStringLiteral(" AND ") + QLatin1String(ie) +
           QStringLiteral(" AND (P.DATAE <= ") + period.DataFim + QStringLiteral(") ") + further;
}

} // namespace

void TEnsinoQ4::AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& grupo,
                              const QString& titulo, const QString& opening, const QString& movement,
                              RowSet& rows) {
    if (quadro != 1 && quadro != 2) return;
    if (opening.isEmpty() && movement.isEmpty()) {
        const int row = rows.append();
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("GRUPO"), grupo);
        rows.set(row, QStringLiteral("TITULO"), titulo);
        return;
    }
    // Group 1: debits are entries; group 2: credits are.
    const auto step = [&](const QString& filter, const char* group1Value, const char* group2Value,
                          bool joinSource, const char* column, const char* target,
                          std::initializer_list<const char*> zeroed) {
        if (filter.isEmpty()) return LineStep{};
        AggregateParts parts = quadro == 1 ? statementGroup1(group1Value, joinSource, filter)
                                           : statementGroup2(group2Value, filter);
        QStringList zero;
        for (const char* z : zeroed)
            zero << QLatin1String(z);
        // Summed by bank account first, the account lookups are made once per account instead of
        // once per line.
        parts.preAggregate = true;
        QString sql = parts.sql(QLatin1String(column));
        return LineStep{std::move(sql), QLatin1String(column), QLatin1String(target), false,
                        zero,           std::move(parts)};
    };
    // Control accounts of the year keep credit balances; those of previous years debit ones.
    const char* controlOpening = seq == 6 ? CREDIT_MINUS_DEBIT : DEBIT_MINUS_CREDIT;
    addLineRows(context.ledger, rows, family(quadro, seq, grupo, titulo), quadro,
                {step(opening, DEBIT_MINUS_CREDIT, controlOpening, false, "SALDO", "SALDO_ANT",
                      {"ENTRADAS", "SAIDAS", "SALDO"}),
                 // Exits stay null on the rows entries append: the exits step fills them.
                 step(movement, DEBITS, CREDITS, true, "ENTRADAS", "ENTRADAS", {"SALDO_ANT", "SALDO"}),
                 step(movement, CREDITS, DEBITS, true, "SAIDAS", "SAIDAS", {"SALDO_ANT", "ENTRADAS"})},
                context.period.Divisor);
    balance(rows);
}

std::vector<LineFilters> TEnsinoQ4::DataLines(const PeriodBounds& period) {
    std::vector<LineFilters> lines;
    const auto where = [&period](const char* account, const char* ie, const QString& further) {
        return tesmira::where(period, account, ie, further);
    };
    // The posting's application group, else the bank account's, begins with 2.
    const QString a2 = QStringLiteral(" AND (COALESCE(P.VINGRUPO, C.VINGRUPO) LIKE '2%') ");
    const auto cash = [&](int seq, const char* grupo, const char* titulo, const char* account,
                          const QString& further) {
        lines.push_back(
            {1,
             seq,
             QString::fromUtf8(grupo),
             QString::fromUtf8(titulo),
             {where(account, "(P.IE <= 3)", further), where(account, "(P.IE > 3 AND P.IE < 33)", further)}});
    };
    const auto control = [&](int seq, const char* grupo, const char* account, const char* sources) {
        const QString further = a2 + QLatin1String(sources);
        lines.push_back(
            {2,
             seq,
             QString::fromUtf8(grupo),
             QString(QLatin1String("")),
             {where(account, "(P.IE < 2)", further), where(account, "(P.IE >= 2 AND P.IE < 33)", further)}});
    };
    cash(1, "DISPONIBILIDADES", "CAIXA", "(P.BALCO LIKE '111110100')", a2);
    cash(2, "DISPONIBILIDADES", "BANCOS",
         "((P.BALCO LIKE '111110200') OR (P.BALCO LIKE '1111106%') OR (P.BALCO LIKE '111111900') OR "
         "(P.BALCO LIKE '111113000'))",
         a2 + QStringLiteral(" AND ( NOT ((COALESCE(P.VINGRUPO, C.VINGRUPO) LIKE '200%') and "
                             "(COALESCE(P.VINCODIGO, C.VINCODIGO) LIKE '003%'))) "));
    cash(3, "APLICAÇÕES FINANCEIRAS", "POUPANÇA", "(P.BALCO LIKE '111115002')", a2);
    cash(4, "APLICAÇÕES FINANCEIRAS", "FUNDO DE APLICAÇÃO FINANCEIRA",
         "((P.BALCO LIKE '111115001') OR (P.BALCO LIKE '111115003') OR (P.BALCO LIKE '111115004'))", a2);
    cash(5, "APLICAÇÕES FINANCEIRAS", "OUTRAS APLICAÇÕES", "(P.BALCO LIKE '111115099')", a2);
    control(6, "DO EXERCÍCIO",
            "((P.BALCO LIKE '821110100') OR (P.BALCO LIKE '82112%') OR (P.BALCO LIKE '82113%'))",
            "  AND (P.FONGRUPO IN ('01','02','03','04','05','07')) ");
    control(7, "DE EXERCÍCIOS ANTERIORES", "(P.BALCO LIKE '821110200')",
            "  AND (P.FONGRUPO IN ('91','92','93','94','95','97')) ");
    return lines;
}

void TEnsinoQ4::GeraQuadro(const TableContext& context, RowSet& rows) {
    generateLines(context, rows, generate);
}

void TEnsinoQ4::generate(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q4);
    for (const LineFilters& l : DataLines(context.period))
        AdicionaLinha(context, l.quadro, l.seq, l.grupo, l.title, l.filters.at(0), l.filters.at(1), rows);
    finishRowSet(rows, Layout::Q4);
}

} // namespace tesmira
