/*
 * Lists the journal postings behind one value of a data row of Tables 1 to 4. It runs again, for
 * that row's key, the steps the table's line definitions hold, and sums them as the line builder
 * does. traceFigure finds the line and maps the requested column to the steps that feed it. It
 * reads each distinct step statement once, decides each deducting step's sign from what earlier
 * steps returned, and rounds each step's sum in the unit before combining. Postings of all steps
 * are merged, so a journal line read by two steps appears once. traceLines, traceKeyFields and
 * traceColumns describe what a request may name.
 */
#include "tables/FigureTrace.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"

#include <QMap>
#include <QVariantList>
#include <algorithm>
#include <map>

namespace tesmira {

namespace {

// The period defaults to a default PeriodBounds for callers that need only the shape of the lines
// (seqs, keys, columns); any table other than 1 to 4 is a request error.
std::vector<LineSteps> dataLines(TableId table, const PeriodBounds& period = {},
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

// A column of the row: the steps that make it and the sign each is combined with. A sign of 0
// marks a step that subtracts from a row already there and appends its row as it is otherwise.
struct ColumnDef {
    QString name;
    std::vector<std::pair<int, int>> steps; // (step index, sign)
};

// Groups the line's steps by the column they write, in order of first appearance. Example: steps 0
// and 1 both write EMPENHADO and the second subtracts, giving one column EMPENHADO with steps (0,
// 1) and (1, 0). A step with an empty target feeds no column.
std::vector<ColumnDef> columnDefs(TableId table, const LineSteps& line) {
    std::vector<ColumnDef> columns;
    for (size_t s = 0; s < line.steps.size(); ++s) {
        const LineStep& step = line.steps[s];
        if (step.target.isEmpty()) continue;
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const ColumnDef& c) { return c.name == step.target; });
        if (it == columns.end()) {
            columns.push_back(ColumnDef{step.target, {}});
            it = columns.end() - 1;
        }
        it->steps.emplace_back(int(s), step.subtract ? 0 : 1);
    }
    // Table 4's current balance: the opening balance plus entries less exits.
    if (table == TableId::Q4) columns.push_back({QStringLiteral("SALDO"), {{0, 1}, {1, 1}, {2, -1}}});
    return columns;
}

// Exact cents of a NUMERIC read as decimal text ("1334.57", "-0.5"); null is 0.
qint64 centsOf(const QVariant& v) {
    if (v.isNull()) return 0;
    // Parsed as text rather than through a double, so no binary rounding touches the cents.
    // Example: "1334.57" gives 1334 → 133400 plus fraction "570" → 57, so 133457; "-0.5" gives 50,
    // negated to -50.
    QString t = v.toString().trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = true;
    // An empty whole part, as in ".5", counts as 0; a whole part that does not parse throws
    // DbError.
    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 100;
    if (!ok) throw DbError(QStringLiteral("Valor inválido no diário: %1").arg(v.toString()));
    // The ledger keeps two decimals; a third would be a schema change, rounded half away.
    fraction = (fraction + QStringLiteral("000")).left(3);
    const int f = fraction.toInt(&ok);
    if (!ok) throw DbError(QStringLiteral("Valor inválido no diário: %1").arg(v.toString()));
    // f holds three digits and the third rounds the magnitude, so "0.125" gives 12 + 1 = 13 cents
    // and "-0.125" gives -13.
    cents += f / 10 + (f % 10 >= 5 ? 1 : 0);
    return negative ? -cents : cents;
}

// A posting's share of a step in cents, by the step's amount rule: both sides netted one way or
// the other, or one side alone.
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

struct Line {
    QDate date;
    QString account;
    qint64 debit = 0;
    qint64 credit = 0;
    QString codre, fongrupo, vingrupo, vincodigo, conta, ug, ie;
};

// Converts debit and credit to exact cents as each record is read, so an amount that does not
// parse aborts the whole listing with DbError.
std::vector<Line> listPostings(Tdm& db, const Statement& statement) {
    const QueryResult r = db.select(statement);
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

// Returns a reference into `lines`, which must outlive its use. An unknown seq throws, and the
// message lists the seqs the table does have.
const LineSteps& findLine(const std::vector<LineSteps>& lines, TableId table, int seq) {
    for (const LineSteps& l : lines)
        if (l.seq == seq) return l;
    QStringList known;
    for (const LineSteps& l : lines)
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
    for (const LineSteps& l : dataLines(table))
        seqs << l.seq;
    return seqs;
}

QStringList traceKeyFields(TableId table, int seq) {
    const std::vector<LineSteps> lines = dataLines(table);
    // A line the table does not have is keyed as its first.
    const LineSteps* line = &lines.front();
    for (const LineSteps& l : lines)
        if (l.seq == seq) line = &l;
    QStringList fields;
    for (const auto& [field, column] : line->key)
        fields << field;
    return fields;
}

// Columns are listed from the table's first line only.
QStringList traceColumns(TableId table) {
    const std::vector<LineSteps> lines = dataLines(table);
    QStringList columns;
    for (const ColumnDef& c : columnDefs(table, lines.front()))
        columns << c.name;
    return columns;
}

FigureTrace traceFigure(const TableContext& context, TableId table, int seq, const QStringList& key,
                        const QString& column, Table3Kind table3) {
    const PeriodBounds& bounds = context.period;
    // The line's steps for the period, as the engine's generation sums them.
    const std::vector<LineSteps> lines = dataLines(table, bounds, table3);
    const LineSteps& line = findLine(lines, table, seq);
    // Fewer key values than key fields are allowed and are padded with empty texts below; more is
    // an error that names the expected fields.
    if (key.size() > qsizetype(line.key.size())) {
        QStringList names;
        for (const auto& [field, c] : line.key)
            names << field;
        throw TraceRequestError(QStringLiteral("A chave do quadro %1, linha %2, tem %3 partes (%4), não %5.")
                                    .arg(tableName(table))
                                    .arg(seq)
                                    .arg(line.key.size())
                                    .arg(names.join(QLatin1Char('/')))
                                    .arg(key.size()));
    }
    const std::vector<ColumnDef> columns = columnDefs(table, line);
    const ColumnDef* col = nullptr;
    for (const ColumnDef& c : columns)
        if (column.compare(c.name, Qt::CaseInsensitive) == 0) col = &c;
    if (!col) {
        throw TraceRequestError(
            QStringLiteral("Coluna desconhecida no quadro %1: %2 (colunas: %3).")
                .arg(tableName(table), column, traceColumns(table).join(QStringLiteral(", "))));
    }

    FigureTrace trace;
    trace.table = table;
    trace.seq = seq;
    trace.key = key;
    while (trace.key.size() < qsizetype(line.key.size()))
        trace.key << QString();
    trace.column = col->name;
    trace.divisor = bounds.Divisor;

    // Every step's lines once (steps reading the same lines share them): the row exists when any
    // step returned its key, and a subtracting step's sign depends on the steps before it.
    QStringList keyColumns;
    for (const auto& [field, c] : line.key)
        keyColumns << c;
    // Steps are told apart by their statement's text and values.
    std::vector<QString> statements(line.steps.size());
    std::map<QString, std::vector<Line>> byStatement;
    // Two steps with equal statement text and bound values run one query and share its lines; an
    // absent step keeps an empty identity and reads nothing.
    for (size_t s = 0; s < line.steps.size(); ++s) {
        if (line.steps[s].absent) continue;
        const Statement statement = sql::postingsStatement(line.steps[s], keyColumns, trace.key);
        statements[s] = statement.identity();
        if (!byStatement.count(statements[s]))
            byStatement[statements[s]] = listPostings(context.ledger.db, statement);
    }
    // Null when nothing was read under that step's identity, as for an absent step.
    const auto stepLines = [&](int step) -> const std::vector<Line>* {
        const auto it = byStatement.find(statements[size_t(step)]);
        return it == byStatement.end() ? nullptr : &it->second;
    };
    for (size_t s = 0; s < line.steps.size(); ++s)
        if (const auto* l = stepLines(int(s)); l && !l->empty()) trace.rowExists = true;

    // Postings keyed by (statement, position) so that a line two steps share is listed once.
    std::map<std::pair<QString, size_t>, TracedPosting> merged;
    double figure = 0;
    for (const auto& [stepIndex, signIn] : col->steps) {
        const LineStep& s = line.steps[size_t(stepIndex)];
        const std::vector<Line>* lines = stepLines(stepIndex);
        if (!lines || lines->empty()) continue;
        int sign = signIn;
        // Example: a column fed by step 0 (+) and step 2 (a deduction). If step 0 or step 1
        // returned postings, the deduction counts -1. Otherwise the engine appended the row with
        // the deducted sum as it is, so it counts +1. A step writing another column also counts,
        // since the row is shared by the whole line.
        if (sign == 0) {
            // A deduction whose key no earlier step returned appends its row with the sum as it is.
            bool earlier = false;
            for (int e = 0; e < stepIndex; ++e)
                if (const auto* l = stepLines(e); l && !l->empty()) earlier = true;
            sign = earlier ? -1 : 1;
        }
        TracedStep step;
        step.caption = s.caption;
        step.sign = sign;
        // Each posting adds its raw contribution to the step's cents and its signed contribution
        // to the merged entry.
        for (size_t i = 0; i < lines->size(); ++i) {
            const Line& l = (*lines)[i];
            const qint64 c = contribution(s.amount, l.debit, l.credit);
            step.cents += c;
            ++step.postings;
            TracedPosting& p = merged[{statements[size_t(stepIndex)], i}];
            // The first step to reach a journal line copies its fields; a later step only appends
            // its caption, and both add to its cents.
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
        // Each step is rounded to the cent in the unit before combining, so the figure is a sum of
        // rounded steps and can differ by cents from postingCents over the unit. Example: 133457
        // cents with divisor 1000 give 1.33457, stored as 1.33.
        step.amount = Arredonda(2, double(step.cents) / 100.0 / bounds.Divisor);
        figure += sign * step.amount;
        trace.steps.push_back(step);
    }
    // Rounding the combination again removes the floating residue of adding rounded steps.
    trace.figure = Arredonda(2, figure);
    for (auto& [pos, p] : merged)
        trace.postings.push_back(std::move(p));
    // Stable, so postings with equal date and account keep the map's order: statement identity,
    // then position in that statement's result.
    std::stable_sort(trace.postings.begin(), trace.postings.end(),
                     [](const TracedPosting& a, const TracedPosting& b) {
                         return a.date != b.date ? a.date < b.date : a.account < b.account;
                     });
    return trace;
}

} // namespace tesmira
