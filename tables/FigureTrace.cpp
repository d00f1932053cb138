#include "tables/FigureTrace.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"

#include <QMap>
#include <QVariantList>
#include <map>

namespace tesmira {

namespace {

// How one posting line counts in a step, as the step's aggregate column sums it.
enum class Amount { DebitMinusCredit, CreditMinusDebit, Debit, Credit };

struct StepDef {
    const char* caption;
    int filter; // index into the line's filters
    Amount amount;
};

// A column of the row: the steps that make it and the sign each is combined with. A sign of 0
// marks Table 1/2's deduction: subtracted from a row already there, else appended as it is.
struct ColumnDef {
    const char* name;
    std::vector<std::pair<int, int>> steps; // (step index, sign)
};

struct KeyExpr {
    const char* field;
    const char* sql; // the expression the engine's statement returns for that field
};

// What differs per table. The filters themselves come from the engines (DataLines); the joins
// and key expressions mirror the engines' select lists so that the filters' aliases resolve and
// a row's key selects exactly the postings its aggregate record summed.
struct TableDef {
    const char* joins;
    std::vector<KeyExpr> key;
    std::vector<StepDef> steps;
    std::vector<ColumnDef> columns;
};

const char* const kFunction = "COALESCE(P.CDFUNCAO,    D.FUNCAO,    SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2))";
const char* const kSubfunction = "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3))";
const char* const kCategory = "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)";

const std::vector<StepDef> kRevenueSteps{{"Previsão inicial", 0, Amount::DebitMinusCredit},
                                         {"Previsão atualizada", 1, Amount::DebitMinusCredit},
                                         {"Arrecadação", 2, Amount::CreditMinusDebit},
                                         {"Dedução", 3, Amount::CreditMinusDebit}};
const std::vector<ColumnDef> kRevenueColumns{
    {"PREV_INICIAL", {{0, 1}}}, {"PREV_ATUAL", {{1, 1}}}, {"ACUMULADO", {{2, 1}, {3, 0}}}};

TableDef table1() {
    return {"FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') ",
            {{"RECEITA", "P.CODRE"}},
            kRevenueSteps,
            kRevenueColumns};
}

TableDef table2() {
    return {"FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ON F.FONGRUPO  = P.FONGRUPO "
            "LEFT JOIN VINCODIGO V ON V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
            "LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') "
            "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA_DES LEFT JOIN DESPES E ON E.PKEMP = P.PKEMP "
            "LEFT JOIN TABCATEC T ON T.CATEC = COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) ",
            {{"FONGRUPO", "P.FONGRUPO"},
             {"VINGRUPO", "P.VINGRUPO"},
             {"VINCODIGO", "P.VINCODIGO"},
             {"CODRE", "P.CODRE"},
             {"CATEC", "T.CATEC"}},
            kRevenueSteps,
            kRevenueColumns};
}

TableDef table3() {
    return {"FROM CONDIA_TCE P LEFT JOIN FONGRUPO F ON F.FONGRUPO = P.FONGRUPO "
            "LEFT JOIN VINCODIGO V ON V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
            "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA_DES LEFT JOIN DESPES E ON E.PKEMP = P.PKEMP "
            "LEFT JOIN TABCATEC T ON T.CATEC = COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) "
            "LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = "
            "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)) ",
            {{"FUNCAO", kFunction},
             {"SUBFUNCAO", kSubfunction},
             {"FONGRUPO", "P.FONGRUPO"},
             {"VINGRUPO", "COALESCE(P.VINGRUPO,'000')"},
             {"VINCODIGO", "COALESCE(P.VINCODIGO,'000')"},
             {"CATEC", kCategory}},
            {{"Dotação inicial", 0, Amount::DebitMinusCredit},
             {"Dotação atualizada", 1, Amount::DebitMinusCredit},
             {"Empenhado", 2, Amount::CreditMinusDebit},
             {"Liquidado", 3, Amount::CreditMinusDebit},
             {"Pago", 4, Amount::CreditMinusDebit}},
            {{"INICIAL", {{0, 1}}},
             {"ATUALIZADO", {{1, 1}}},
             {"EMPENHADO", {{2, 1}}},
             {"LIQUIDADO", {{3, 1}}},
             {"PAGO", {{4, 1}}}}};
}

// Group 1 (cash and banks): debits are entries, the opening balance is debit minus credit.
// Group 2 (control accounts): credits are entries; line 6 opens credit minus debit.
TableDef table4(int seq) {
    const bool control = seq >= 6;
    std::vector<KeyExpr> key{{"UG", "CAST(P.UG AS VARCHAR(11))"}, {"ADM", "E.ADM"}};
    if (control) key.push_back({"FONGRUPO", "P.FONGRUPO"});
    key.push_back({"VINGRUPO", "COALESCE(P.VINGRUPO, C.VINGRUPO,'000')"});
    key.push_back({"VINCODIGO", "COALESCE(P.VINCODIGO, C.VINCODIGO,'000')"});
    key.push_back({"CONTA", "P.CONTA"});
    return {"FROM CONDIA_TCE P LEFT JOIN DESCON C ON C.CONTA = P.CONTA "
            "LEFT JOIN FONGRUPO F ON F.FONGRUPO = P.FONGRUPO "
            "LEFT JOIN VINCODIGO V ON V.VINGRUPO = COALESCE(P.VINGRUPO, C.VINGRUPO,'000') "
            "AND V.VINCODIGO = COALESCE(P.VINCODIGO, C.VINCODIGO,'000') "
            "LEFT JOIN TABEMPRESA E ON E.EMPRESA = P.UG ",
            key,
            {{"Saldo anterior", 0, seq == 6 ? Amount::CreditMinusDebit : Amount::DebitMinusCredit},
             {"Entradas", 1, control ? Amount::Credit : Amount::Debit},
             {"Saídas", 1, control ? Amount::Debit : Amount::Credit}},
            {{"SALDO_ANT", {{0, 1}}},
             {"ENTRADAS", {{1, 1}}},
             {"SAIDAS", {{2, 1}}},
             {"SALDO", {{0, 1}, {1, 1}, {2, -1}}}}};
}

std::vector<LineFilters> dataLines(TableId table, const PeriodBounds& period = {},
                                   Table3Kind table3 = Table3Kind::Report) {
    switch (table) {
    case TableId::Q1:
        return TEnsinoQ1::DataLines(period);
    case TableId::Q2:
        return TEnsinoQ2::DataLines(period);
    case TableId::Q3:
        return TEnsinoQ3::DataLines(period, table3);
    case TableId::Q4:
        return TEnsinoQ4::DataLines(period);
    default:
        throw TraceRequestError(
            QStringLiteral("O quadro %1 não tem lançamentos próprios; só os quadros 1 a 4 são listados.")
                .arg(tableName(table)));
    }
}

TableDef tableDef(TableId table, int seq) {
    switch (table) {
    case TableId::Q1:
        return table1();
    case TableId::Q2:
        return table2();
    case TableId::Q3:
        return table3();
    default:
        return table4(seq);
    }
}

// Exact cents of a NUMERIC read as decimal text ("1334.57", "-0.5"); null is 0.
qint64 centsOf(const QVariant& v) {
    if (v.isNull()) return 0;
    QString t = v.toString().trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = true;
    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 100;
    if (!ok) throw DbError(QStringLiteral("Valor inválido no diário: %1").arg(v.toString()));
    // The ledger keeps two decimals; a third would be a schema change, rounded half away.
    fraction = (fraction + QStringLiteral("000")).left(3);
    const int f = fraction.toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("Valor inválido no diário: %1").arg(v.toString()));
    cents += f / 10 + (f % 10 >= 5 ? 1 : 0);
    return negative ? -cents : cents;
}

qint64 contribution(Amount a, qint64 debit, qint64 credit) {
    switch (a) {
    case Amount::DebitMinusCredit:
        return debit - credit;
    case Amount::CreditMinusDebit:
        return credit - debit;
    case Amount::Debit:
        return debit;
    case Amount::Credit:
        return credit;
    }
    return 0;
}

QString withoutWhere(const QString& filter) {
    QString f = filter.trimmed();
    if (f.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive)) f = f.mid(5);
    return f;
}

struct Line {
    QDate date;
    QString account;
    qint64 debit = 0;
    qint64 credit = 0;
    QString codre, fongrupo, vingrupo, vincodigo, conta, ug, ie;
};

std::vector<Line> listPostings(Tdm& db, const TableDef& def, const QString& filter, const QStringList& key) {
    QStringList conditions;
    QVariantList params;
    for (size_t i = 0; i < def.key.size(); ++i) {
        conditions << QStringLiteral("(COALESCE(%1, '') = ?)").arg(QLatin1String(def.key[i].sql));
        // An empty part is the empty text, never null: null would compare as unknown.
        const QString value = key.value(qsizetype(i));
        params << (value.isNull() ? QString(QLatin1String("")) : value);
    }
    const QString sql = QStringLiteral("SELECT P.DATAE, P.BALCO, P.DEBIT, P.CREDI, P.CODRE, P.FONGRUPO, "
                                       "P.VINGRUPO, P.VINCODIGO, P.CONTA, P.UG, P.IE ") +
                        QLatin1String(def.joins) + QStringLiteral(" WHERE (") + withoutWhere(filter) +
                        QStringLiteral(") AND ") + conditions.join(QStringLiteral(" AND ")) +
                        QStringLiteral(" ORDER BY P.DATAE, P.BALCO");
    const QueryResult r = db.select(sql, params);
    std::vector<Line> lines;
    for (int rec = 0; rec < r.size(); ++rec) {
        Line l;
        l.date = r.value(rec, QStringLiteral("DATAE")).toDate();
        l.account = r.text(rec, QStringLiteral("BALCO"));
        l.debit = centsOf(r.value(rec, QStringLiteral("DEBIT")));
        l.credit = centsOf(r.value(rec, QStringLiteral("CREDI")));
        l.codre = r.text(rec, QStringLiteral("CODRE"));
        l.fongrupo = r.text(rec, QStringLiteral("FONGRUPO"));
        l.vingrupo = r.text(rec, QStringLiteral("VINGRUPO"));
        l.vincodigo = r.text(rec, QStringLiteral("VINCODIGO"));
        l.conta = r.text(rec, QStringLiteral("CONTA"));
        l.ug = r.text(rec, QStringLiteral("UG"));
        l.ie = r.text(rec, QStringLiteral("IE"));
        lines.push_back(std::move(l));
    }
    return lines;
}

const LineFilters& findLine(const std::vector<LineFilters>& lines, TableId table, int seq) {
    for (const LineFilters& l : lines)
        if (l.seq == seq) return l;
    QStringList known;
    for (const LineFilters& l : lines)
        known << QString::number(l.seq);
    throw TraceRequestError(QStringLiteral("O quadro %1 não tem linha de dados %2 (linhas de dados: %3).")
                                .arg(tableName(table))
                                .arg(seq)
                                .arg(known.join(QStringLiteral(", "))));
}

} // namespace

qint64 FigureTrace::postingCents() const {
    qint64 sum = 0;
    for (const TracedPosting& p : postings)
        sum += p.cents;
    return sum;
}

QList<int> traceLines(TableId table) {
    QList<int> seqs;
    for (const LineFilters& l : dataLines(table))
        seqs << l.seq;
    return seqs;
}

QStringList traceKeyFields(TableId table, int seq) {
    if (!isDataTable(table)) dataLines(table); // throws the reason
    QStringList fields;
    for (const KeyExpr& k : tableDef(table, seq).key)
        fields << QLatin1String(k.field);
    return fields;
}

QStringList traceColumns(TableId table) {
    if (!isDataTable(table)) dataLines(table);
    QStringList columns;
    for (const ColumnDef& c : tableDef(table, 0).columns)
        columns << QLatin1String(c.name);
    return columns;
}

FigureTrace traceFigure(const TableContext& context, TableId table, int seq, const QStringList& key,
                        const QString& column, Table3Kind table3) {
    const PeriodBounds& bounds = context.period;
    // The line filters are built for the period as the engine's generation builds them.
    const std::vector<LineFilters> lines = dataLines(table, bounds, table3);
    const LineFilters& line = findLine(lines, table, seq);
    const TableDef def = tableDef(table, seq);
    if (key.size() > qsizetype(def.key.size())) {
        QStringList names;
        for (const KeyExpr& k : def.key)
            names << QLatin1String(k.field);
        throw TraceRequestError(QStringLiteral("A chave do quadro %1, linha %2, tem %3 partes (%4), não %5.")
                                    .arg(tableName(table))
                                    .arg(seq)
                                    .arg(def.key.size())
                                    .arg(names.join(QLatin1Char('/')))
                                    .arg(key.size()));
    }
    const ColumnDef* col = nullptr;
    for (const ColumnDef& c : def.columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) col = &c;
    if (!col) {
        throw TraceRequestError(
            QStringLiteral("Coluna desconhecida no quadro %1: %2 (colunas: %3).")
                .arg(tableName(table), column, traceColumns(table).join(QStringLiteral(", "))));
    }

    FigureTrace trace;
    trace.table = table;
    trace.seq = seq;
    trace.key = key;
    while (trace.key.size() < qsizetype(def.key.size()))
        trace.key << QString();
    trace.column = QLatin1String(col->name);
    trace.divisor = bounds.Divisor;

    // Every filter of the line once: the row exists when any step returned its key, and
    // Table 1/2's deduction sign depends on the steps before it.
    std::map<int, std::vector<Line>> byFilter;
    for (const StepDef& s : def.steps) {
        const QString& filter = line.filters.value(s.filter);
        if (!filter.isEmpty() && !byFilter.count(s.filter))
            byFilter[s.filter] = listPostings(context.ledger.db, def, filter, trace.key);
    }
    const auto stepLines = [&](int step) -> const std::vector<Line>* {
        const auto it = byFilter.find(def.steps[size_t(step)].filter);
        return it == byFilter.end() ? nullptr : &it->second;
    };
    for (size_t s = 0; s < def.steps.size(); ++s)
        if (const auto* l = stepLines(int(s)); l && !l->empty()) trace.rowExists = true;

    // Postings keyed by (filter, position) so that a line two steps share is listed once.
    std::map<std::pair<int, size_t>, TracedPosting> merged;
    double figure = 0;
    for (const auto& [stepIndex, signIn] : col->steps) {
        const StepDef& s = def.steps[size_t(stepIndex)];
        const std::vector<Line>* lines = stepLines(stepIndex);
        if (!lines || lines->empty()) continue;
        int sign = signIn;
        if (sign == 0) {
            // A deduction whose key no earlier step returned appends its row with the sum as it is.
            bool earlier = false;
            for (int e = 0; e < stepIndex; ++e)
                if (const auto* l = stepLines(e); l && !l->empty()) earlier = true;
            sign = earlier ? -1 : 1;
        }
        TracedStep step;
        step.caption = QString::fromUtf8(s.caption);
        step.sign = sign;
        for (size_t i = 0; i < lines->size(); ++i) {
            const Line& l = (*lines)[i];
            const qint64 c = contribution(s.amount, l.debit, l.credit);
            step.cents += c;
            ++step.postings;
            TracedPosting& p = merged[{s.filter, i}];
            if (p.step.isEmpty()) {
                p.date = l.date;
                p.account = l.account;
                p.debitCents = l.debit;
                p.creditCents = l.credit;
                p.codre = l.codre;
                p.fongrupo = l.fongrupo;
                p.vingrupo = l.vingrupo;
                p.vincodigo = l.vincodigo;
                p.conta = l.conta;
                p.ug = l.ug;
                p.ie = l.ie;
                p.step = step.caption;
            } else {
                p.step += QStringLiteral(" / ") + step.caption;
            }
            p.cents += sign * c;
        }
        step.amount = Arredonda(2, double(step.cents) / 100.0 / bounds.Divisor);
        figure += sign * step.amount;
        trace.steps.push_back(step);
    }
    trace.figure = Arredonda(2, figure);
    for (auto& [pos, p] : merged)
        trace.postings.push_back(std::move(p));
    std::stable_sort(trace.postings.begin(), trace.postings.end(),
                     [](const TracedPosting& a, const TracedPosting& b) {
                         return a.date != b.date ? a.date < b.date : a.account < b.account;
                     });
    return trace;
}

} // namespace tesmira
