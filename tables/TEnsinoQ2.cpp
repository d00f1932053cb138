#include "tables/TEnsinoQ2.h"

#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

StepShape shape() {
    using L = Lookup;
    const auto line = [](const char* c) { return Selected{Column::line(c), {}}; };
    return {{line("FONGRUPO"),
             {Column::of(L::SourceGroup, "FONGRUPODESC"), {}},
             line("VINGRUPO"),
             line("VINCODIGO"),
             {Column::of(L::ApplicationCode, "VINCODIGONOME"), {}},
             line("CODRE"),
             {Column::of(L::Revenue, "NOMRE"), {}}},
            {{Column::of(L::Category, "CATEC"), {}}},
            {L::SourceGroup, L::ApplicationCode, L::Revenue, L::Allocation, L::Commitment, L::Category},
            {1, 2, 3, 4, 5, 6, 7, 8},
            false};
}

Condition like(const char* column, const char* pattern) {
    return term(Column::line(column), Op::Like, text(QLatin1String(pattern)));
}
Condition notLike(const char* column, const char* pattern) {
    return term(Column::line(column), Op::NotLike, text(QLatin1String(pattern)));
}

// Account conditions by step.
Condition forecastInitial() {
    return like("BALCO", "5211%");
}
Condition forecastUpdated() {
    return like("BALCO", "521%");
}
Condition forecastUpdatedYields() {
    return anyOf({like("BALCO", "521%"), like("BALCO", "5212%")});
}
Condition realised() {
    return like("BALCO", "621200000");
}
Condition deduction() {
    return anyOf({like("BALCO", "621320000"), like("BALCO", "621390000")});
}

Condition sourcesTransfers() {
    return inList(Column::line("FONGRUPO"), {QStringLiteral("02"), QStringLiteral("05")});
}
Condition sourcesYields() {
    return inList(Column::line("FONGRUPO"),
                  {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05")});
}

const QStringList L_OUT{"171805%",  "17181021", "17281021", "17381021", "17480121", "17680121",
                        "17780121", "21180111", "21280111", "241805%",  "24181021", "24280511%",
                        "24281021", "24381021", "24480121", "24680121", "24780121"};

// Application groups of the earmarked revenues other than FUNDEB.
Condition groupsOut() {
    const QStringList groups{"200%", "201%", "202%", "203%", "204%", "205%", "206%", "207%", "210%",
                             "212%", "213%", "220%", "230%", "240%", "242%", "243%", "280%", "281%",
                             "282%", "283%", "284%", "285%", "286%", "287%", "288%", "291%", "292%",
                             "293%", "294%", "295%", "296%", "297%", "298%", "299%"};
    std::vector<Condition> parts;
    for (const QString& g : groups)
        parts.push_back(term(Column::line("VINGRUPO"), Op::Like, text(g)));
    return anyOf(std::move(parts));
}

const std::vector<std::pair<QString, QString>> kKey{
    {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO")},
    {QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPO")},
    {QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGO")},
    {QStringLiteral("CODRE"), QStringLiteral("CODRE")},
    {QStringLiteral("CATEC"), QStringLiteral("CATEC")}};

// A step: its accounts and conditions, up to the period's end, the entry kinds of the year.
LineStep step(const PeriodBounds& period, const char* caption, Condition accounts,
              const std::vector<Condition>& conditions, Amount amount, const char* column, const char* target,
              bool subtract = false) {
    LineStep s;
    s.caption = QString::fromUtf8(caption);
    s.shape = shape();
    s.accounts = std::move(accounts);
    s.conditions.push_back(term(Column::line("DATAE"), Op::Le, period.DataFim));
    s.conditions.insert(s.conditions.end(), conditions.begin(), conditions.end());
    s.conditions.push_back(term(Column::line("IE"), Op::Le, 32));
    s.amount = amount;
    s.column = QLatin1String(column);
    s.target = QLatin1String(target);
    s.subtract = subtract;
    return s;
}

const QStringList kValues{QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                          QStringLiteral("ACUMULADO")};

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = kValues;
    for (const auto& [field, column] : kKey)
        f.key.push_back({field, column, std::nullopt});
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("TITULO"), title);
        for (const char* c : {"FONGRUPO", "FONGRUPODESC", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CODRE",
                              "CATEC", "NOMRE"})
            rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
    };
    return f;
}

} // namespace

void TEnsinoQ2::AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows) {
    if (line.quadro != 1 && line.quadro != 2) return;
    addLineRows(context.ledger, rows, family(line.quadro, line.seq, line.title), line.quadro, line.steps,
                context.period.Divisor);
}

std::vector<LineSteps> TEnsinoQ2::DataLines(const PeriodBounds& period) {
    std::vector<LineSteps> lines;
    using Conditions = std::vector<Condition>;
    const auto line = [&](int quadro, int seq, const char* title, Condition updated,
                          const Conditions& forecast, const Conditions& applied) {
        lines.push_back({quadro,
                         seq,
                         QString(),
                         QString::fromUtf8(title),
                         {step(period, "Previsão inicial", forecastInitial(), forecast,
                               Amount::DebitMinusCredit, "PREVISAO", "PREV_INICIAL"),
                          step(period, "Previsão atualizada", std::move(updated), forecast,
                               Amount::DebitMinusCredit, "ATUALIZAD0", "PREV_ATUAL"),
                          step(period, "Arrecadação", realised(), applied, Amount::CreditMinusDebit,
                               "ACUMULADO", "ACUMULADO"),
                          step(period, "Dedução", deduction(), applied, Amount::CreditMinusDebit, "ACUMULADO",
                               "ACUMULADO", true)},
                         kKey});
    };
    const Condition outCodes = revenueCodes(L_OUT);
    const Condition yieldCodes = like("CODRE", "1321%");
    const Condition fundebCodes = anyOf({like("CODRE", "17580111%"), like("CODRE", "17180911%")});
    const Condition fundebYieldCodes =
        anyOf({like("CODRE", "13210011%"), like("CODRE", "13210021%"), like("CODRE", "13210031%")});
    const Condition fundebGroups = anyOf({like("VINGRUPO", "26%"), like("VINGRUPO", "27%")});

    // Forecasts select by revenue code; the realised revenue and its deductions of line 1 by
    // application group, leaving out the yields and application code 000.
    line(1, 1, "TRANSFERÊNCIAS", forecastUpdated(), {sourcesTransfers(), outCodes},
         {sourcesTransfers(), groupsOut(), notLike("VINCODIGO", "000%"), notLike("CODRE", "1321%")});

    const Condition yieldGroups =
        allOf({allOf({notLike("VINGRUPO", "26%"), notLike("VINGRUPO", "27%")}), like("VINGRUPO", "2%")});
    line(1, 2, "APLICAÇÕES FINANCEIRAS", forecastUpdatedYields(), {sourcesYields(), yieldCodes},
         {sourcesYields(), yieldCodes, yieldGroups});

    // VINGRUPO holds three characters: NOT LIKE '263' leaves out exactly group 263.
    const Condition fundebApplied = allOf({fundebGroups, notLike("VINGRUPO", "263")});
    line(2, 3, "TRANSFERÊNCIAS", forecastUpdated(), {sourcesTransfers(), fundebCodes},
         {sourcesTransfers(), fundebCodes, fundebApplied});

    line(2, 4, "APLICAÇÕES FINANCEIRAS", forecastUpdated(), {sourcesTransfers(), fundebYieldCodes},
         {sourcesTransfers(), yieldCodes, fundebGroups});
    return lines;
}

void TEnsinoQ2::GeraQuadro(const TableContext& context, RowSet& rows) {
    const std::vector<LineSteps> lines = DataLines(context.period);
    generateLines(context, rows, {TableId::Q2, 0}, lines, [&lines](const TableContext& c, RowSet& r) {
        prepareRowSet(r, Layout::Q2);
        for (const LineSteps& l : lines)
            AdicionaLinha(c, l, r);
        finishRowSet(r, Layout::Q2);
    });
}

} // namespace tesmira
