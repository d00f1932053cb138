/*
 * Builds the Q1 revenue table from header rows, data rows and total rows. DataLines describes each
 * data line as steps over the journal: initial forecast, updated forecast, collection and, for
 * part A only, a deduction taken off the collection. The steps are grouped by revenue code and
 * joined to the revenue lookup for its name. generate lays the rows out in display order, adding
 * headers and data through AdicionaLinha and totals through SomaLinhas. Each total comes after the
 * rows its formula names, and when figure terms are being recorded it also records where each
 * total came from.
 */
#include "tables/TEnsinoQ1.h"

#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

// The three value fields of every row. Steps write into them by their target, and totals sum each
// of them.
const QStringList kValues{QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                          QStringLiteral("ACUMULADO")};

// Groups lines by the line's CODRE and the joined revenue name NOMRE, so each revenue code found
// gives its own row.
StepShape shape() {
    return {{{Column::line("CODRE"), {}}, {Column::of(Lookup::Revenue, "NOMRE"), {}}},
            {},
            {Lookup::Revenue},
            {},
            false};
}

Condition like(const char* pattern) {
    return term(Column::line("BALCO"), Op::Like, text(QLatin1String(pattern)));
}
Condition notLike(const char* pattern) {
    return term(Column::line("BALCO"), Op::NotLike, text(QLatin1String(pattern)));
}

// Account conditions by group and step.
Condition aInitial() {
    // Accounts under 5211 except 521120101, which part B's initial forecast takes alone, so no
    // account feeds both parts.
    return allOf({like("5211%"), notLike("521120101")});
}
Condition aUpdated() {
    // Accounts under 521 except the two accounts that part B's updated forecast takes.
    return allOf({like("521%"), notLike("521120101"), notLike("521210301")});
}
Condition aRealised() {
    return like("621200000");
}
Condition aDeduction() {
    return anyOf({like("621320000"), like("621390000")});
}
Condition bInitial() {
    return like("521120101");
}
Condition bUpdated() {
    return anyOf({like("521120101"), like("521210301")});
}
Condition bRealised() {
    return like("621310100");
}

// Revenue code lists: a pattern ending in % is a prefix, any other an exact code.
const QStringList C_IMP{"11130311%", "11130341%", "11180111%", "11180141%", "11180231%"};
// Mixes exact codes with prefixes, so 11130313 matches only itself while 11180143% matches every
// code under it.
const QStringList C_DAT{"11130313", "11130319",  "11130343",  "11130349",  "11180113",
                        "11180119", "11180143%", "11180149%", "11180233%", "11180239%"};
const QStringList C_JUR{"11130312%", "11130314%", "11130315%", "11130316%", "11130317%", "11130318%",
                        "11130342%", "11130344%", "11130345%", "11130346%", "11130347%", "11130348%",
                        "11180112%", "11180114%", "11180115%", "11180116%", "11180117%", "11180118%",
                        "11180142%", "11180144%", "11180145%", "11180146%", "11180147%", "11180148%",
                        "11180232%", "11180234%", "11180235%", "11180236%", "11180237%", "11180238%"};
const QStringList C_FED{"171801%", "171806%"};
const QStringList C_EST{"17280111%", "17280121%", "17280131%"};
const QStringList C_EST_EXACT{"17280111", "17280121", "17280131"};

// A step of a line: the accounts, the revenue codes, up to the period's end, the entry kinds
// of the year.
LineStep step(const PeriodBounds& period, const char* caption, Condition accounts,
              const QStringList& codeList, Amount amount, const char* column, const char* target,
              bool subtract = false) {
    LineStep s;
    s.caption = QString::fromUtf8(caption);
    s.shape = shape();
    s.accounts = std::move(accounts);
    // Every step also keeps only lines dated up to the period's end and with IE at most 32, beside
    // its revenue codes.
    s.conditions = {revenueCodes(codeList), term(Column::line("DATAE"), Op::Le, period.DataFim),
                    term(Column::line("IE"), Op::Le, 32)};
    s.amount = amount;
    s.column = QLatin1String(column);
    s.target = QLatin1String(target);
    s.subtract = subtract;
    return s;
}

const QString kData = QString(11, QLatin1Char(' '));
// The row field RECEITA takes the result column CODRE; family turns each pair into a key entry
// with no third value.
const std::vector<std::pair<QString, QString>> kKey{{QStringLiteral("RECEITA"), QStringLiteral("CODRE")}};

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = kValues;
    for (const auto& [field, column] : kKey)
        f.key.push_back({field, column, std::nullopt});
    // Fills each data row. The title is prefixed to the code and name: DataLines passes an empty
    // title, so code 11130311 named N gives "11130311 - N".
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        const QString code = r.text(rec, QStringLiteral("CODRE"));
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("RECEITA"), code);
        rows.set(row, QStringLiteral("TITULO"),
                 title + code + QStringLiteral(" - ") + r.text(rec, QStringLiteral("NOMRE")));
    };
    return f;
}

} // namespace

void TEnsinoQ1::AdicionaLinha(int quadro, int seq, const QString& title, RowSet& rows) {
    // Only parts 1 and 2 get rows; any other part is ignored.
    if (quadro != 1 && quadro != 2) return;
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
    rows.set(row, QStringLiteral("SEQ"), qint32(seq));
    // Header rows carry an empty code, and their value fields are left unset.
    rows.set(row, QStringLiteral("RECEITA"), QString(QLatin1String("")));
    rows.set(row, QStringLiteral("TITULO"), title);
}

void TEnsinoQ1::AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows) {
    if (line.quadro != 1 && line.quadro != 2) return;
    // Runs the line's steps over the ledger and adds one row per group, described by family,
    // scaled by the period's divisor.
    addLineRows(context.ledger, rows, family(line.quadro, line.seq, line.title), line.quadro, line.steps,
                context.period.Divisor);
}

void TEnsinoQ1::SomaLinhas(const QString& keyField, int target, const QString& formula, RowSet& rows,
                           FigureTerms* terms) {
    std::vector<std::pair<int, int>> added;
    // Added rows and their signs are only collected when terms are being recorded.
    const std::optional<int> row =
        tesmira::SomaLinhas(rows, keyField, target, formula, kValues, terms ? &added : nullptr);
    // Nothing to record when no row was written or no row was summed into it.
    if (!terms || !row || added.empty()) return;
    for (const QString& field : kValues) {
        std::vector<TermSource> sources;
        // Every summed row contributes its sources for this field with its sign, and the total's
        // term is labelled with its line.
        for (const auto& [r, sign] : added)
            for (TermSource& s : terms->row(TableId::Q1, rows, r, field, sign))
                sources.push_back(std::move(s));
        terms->sum(rows, *row, field, QStringLiteral("Quadro 1, linha %1").arg(target), std::move(sources));
    }
}

std::vector<LineSteps> TEnsinoQ1::DataLines(const PeriodBounds& period) {
    // Forecasts count debit minus credit and the collection credit minus debit. The deduction
    // reads the forecast codes and is subtracted from ACUMULADO.
    const auto group1 = [&period](int seq, const QStringList& forecast, const QStringList& realisedCodes) {
        return LineSteps{1,
                         seq,
                         QString(),
                         kData,
                         {step(period, "Previsão inicial", aInitial(), forecast, Amount::DebitMinusCredit,
                               "PREVISAO", "PREV_INICIAL"),
                          step(period, "Previsão atualizada", aUpdated(), forecast, Amount::DebitMinusCredit,
                               "ATUALIZAD0", "PREV_ATUAL"),
                          step(period, "Arrecadação", aRealised(), realisedCodes, Amount::CreditMinusDebit,
                               "ACUMULADO", "ACUMULADO"),
                          step(period, "Dedução", aDeduction(), forecast, Amount::CreditMinusDebit,
                               "ACUMULADO", "ACUMULADO", true)},
                         kKey};
    };
    // Part B has no deduction: its fourth step is LineStep::none(), and one code list serves all
    // three steps.
    const auto group2 = [&period](int seq, const QStringList& list) {
        return LineSteps{2,
                         seq,
                         QString(),
                         kData,
                         {step(period, "Previsão inicial", bInitial(), list, Amount::DebitMinusCredit,
                               "PREVISAO", "PREV_INICIAL"),
                          step(period, "Previsão atualizada", bUpdated(), list, Amount::DebitMinusCredit,
                               "ATUALIZAD0", "PREV_ATUAL"),
                          step(period, "Arrecadação", bRealised(), list, Amount::CreditMinusDebit,
                               "ACUMULADO", "ACUMULADO"),
                          LineStep::none()},
                         kKey};
    };
    // These seq numbers are the ones generate asks for through D.
    return {group1(4, C_IMP, C_IMP),  group1(11, C_DAT, C_DAT),       group1(21, C_JUR, C_JUR),
            group1(32, C_FED, C_FED), group1(41, C_EST, C_EST_EXACT), group2(63, C_FED),
            group2(71, C_EST_EXACT)};
}

void TEnsinoQ1::GeraQuadro(const TableContext& context, RowSet& rows) {
    const std::vector<LineSteps> lines = DataLines(context.period);
    // The same lines built here are handed to generate through the callback, so both see one
    // description.
    generateLines(context, rows, {TableId::Q1, 0}, lines,
                  [&lines](const TableContext& c, RowSet& r) { generate(c, lines, r); });
}

void TEnsinoQ1::generate(const TableContext& context, const std::vector<LineSteps>& lines, RowSet& rows) {
    // The row set is prepared before any row is added and finished after the last total.
    prepareRowSet(rows, Layout::Q1);
    if (context.terms) context.terms->open(rows, TableId::Q1);
    const auto H = [&](int q, int seq, const char* title) {
        AdicionaLinha(q, seq, QString::fromUtf8(title), rows);
    };
    const auto D = [&](int seq) {
        // Adds every described line with that seq; one not described adds nothing.
        for (const LineSteps& l : lines)
            if (l.seq == seq) AdicionaLinha(context, l, rows);
    };
    // The formula lists source rows by SEQ: F(2, "3+10+20+") makes row 2 the sum of rows 3, 10 and
    // 20.
    const auto F = [&](int seq, const char* formula) {
        SomaLinhas(QStringLiteral("SEQ"), seq, QLatin1String(formula), rows, context.terms);
    };

    H(1, 1, "A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS");
    H(1, 2, "    PROPRIOS");
    H(1, 3, "       IMPOSTOS");
    D(4);
    F(3, "4+");
    H(1, 10, "       DÍVIDA ATIVA DE IMPOSTOS");
    D(11);
    F(10, "11+");
    H(1, 20, "       JUROS E MULTAS DE IMPOSTOS E DE DÍVIDA ATIVA DE IMPOSTOS");
    D(21);
    F(20, "21+");
    // Runs after totals 3, 10 and 20 have been written.
    F(2, "3+10+20+");
    H(1, 30, "    TRANSFERÊNCIAS");
    H(1, 31, "       FEDERAIS");
    D(32);
    F(31, "32+");
    H(1, 40, "       ESTADUAIS");
    D(41);
    F(40, "41+");
    F(30, "31+40+");
    H(1, 50, "TOTAL DE RECEITAS");
    // Total revenue is own revenue (row 2) plus transfers (row 30).
    F(50, "2+30+");
    H(2, 60, "B) DEDUÇÕES PARA FORMAÇÃO DO FUNDEB");
    H(2, 61, "    REDUÇÕES DE TRANSFERÊNCIAS");
    H(2, 62, "       FEDERAIS");
    D(63);
    F(62, "63+");
    H(2, 70, "       ESTADUAIS");
    D(71);
    F(70, "71+");
    // Part B's totals stop at row 61; it has no grand total row.
    F(61, "62+70+");
    finishRowSet(rows, Layout::Q1);
}

} // namespace tesmira
