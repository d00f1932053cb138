#include "tables/TEnsinoQ3.h"

#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

const Column kFunction = Column::of(Expr::Function);
const Column kSubfunction = Column::of(Expr::Subfunction);

StepShape shape() {
    using L = Lookup;
    return {{{kFunction, QStringLiteral("FUNCAO")},
             {kSubfunction, QStringLiteral("SUBFUNCAO")},
             {Column::of(L::Subfunction, "NOME"), QStringLiteral("FUNCAONOME")},
             {Column::line("FONGRUPO"), {}},
             {Column::of(L::SourceGroup, "FONGRUPODESC"), {}},
             {Column::of(Expr::GroupOrNone), QStringLiteral("VINGRUPO")},
             {Column::of(Expr::CodeOrNone), QStringLiteral("VINCODIGO")},
             {Column::of(L::ApplicationCode, "VINCODIGONOME"), {}},
             {Column::of(Expr::Category), QStringLiteral("CATEC")},
             {Column::of(L::Category, "NOME"), {}}},
            {},
            {L::SourceGroup, L::ApplicationCode, L::Allocation, L::Commitment, L::Category, L::Subfunction},
            {1, 2, 3, 5, 6, 8},
            // Each expense line would otherwise look up its allocation and commitment; summed by
            // commitment first, the lookups are made once per commitment.
            true};
}

Condition like(const char* pattern) {
    return term(Column::line("BALCO"), Op::Like, text(QLatin1String(pattern)));
}

// Account conditions by step.
Condition initial() {
    return like("522110100");
}
Condition updated() {
    return allOf({like("5221%"), term(Column::line("BALCO"), Op::NotLike, text(QStringLiteral("52213%")))});
}
Condition committed() {
    return anyOf(
        {like("62213%"), like("853210000"), like("853220000"), like("853230000"), like("853240000")});
}
Condition liquidated() {
    return anyOf({like("622130300"), like("622130400"), like("853230000"), like("853240000")});
}
Condition paid() {
    return anyOf({like("622130400"), like("853240000")});
}

// The subfunction is compared as a number: the database converts the expression's text.
Condition typicalSubfunctions() {
    return allOf({term(kSubfunction, Op::Ge, 361), term(kSubfunction, Op::Le, 368)});
}

Condition atypicalSubfunctions() {
    return anyOf(
        {term(kSubfunction, Op::Eq, 122), term(kSubfunction, Op::Eq, 128), term(kSubfunction, Op::Eq, 306)});
}

// Ends the committed, liquidated and paid conditions. Table 3's own report leaves out category
// 3.3.90.47.12 and budget modalities 71, 73 and 74 from the execution columns; a posting without
// a budget allocation fails the modality test.
std::vector<Condition> extraCommitmentConditions(Table3Kind kind) {
    if (kind != Table3Kind::Report) return {};
    const Column modality = Column::of(Lookup::Allocation, "MODALIDADE");
    return {term(Column::of(Expr::Category), Op::NotLike, text(QStringLiteral("3.3.90.47.12%"))),
            allOf({term(modality, Op::Ne, 71), term(modality, Op::Ne, 73), term(modality, Op::Ne, 74)})};
}

LineStep step(const PeriodBounds& period, const char* caption, Condition accounts,
              const Condition& subfunctions, bool execution, const std::vector<Condition>& extra,
              Amount amount, const char* column) {
    LineStep s;
    s.caption = QString::fromUtf8(caption);
    s.shape = shape();
    s.accounts = std::move(accounts);
    s.conditions = {term(Column::line("DATAE"), Op::Le, period.DataFim), term(kFunction, Op::Eq, 12),
                    subfunctions};
    if (execution)
        s.conditions.push_back(term(Column::line("VINGRUPO"), Op::Like, text(QStringLiteral("2%"))));
    s.conditions.push_back(term(Column::line("IE"), Op::Ne, 34));
    if (execution) s.conditions.insert(s.conditions.end(), extra.begin(), extra.end());
    s.amount = amount;
    s.column = QLatin1String(column);
    s.target = QLatin1String(column);
    return s;
}

const std::vector<std::pair<QString, QString>> kKey{
    {QStringLiteral("FUNCAO"), QStringLiteral("FUNCAO")},
    {QStringLiteral("SUBFUNCAO"), QStringLiteral("SUBFUNCAO")},
    {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO")},
    {QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPO")},
    {QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGO")},
    {QStringLiteral("CATEC"), QStringLiteral("CATEC")}};

const char* const kDescriptive[] = {"FUNCAO",   "SUBFUNCAO", "FUNCAONOME",    "FONGRUPO", "FONGRUPODESC",
                                    "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CATEC",    "NOME"};

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = {QStringLiteral("INICIAL"), QStringLiteral("ATUALIZADO"), QStringLiteral("EMPENHADO"),
                     QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")};
    for (const auto& [field, column] : kKey)
        f.key.push_back({field, column, std::nullopt});
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("TITULO"), title);
        for (const char* c : kDescriptive)
            rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
    };
    return f;
}

} // namespace

void TEnsinoQ3::AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows) {
    if (line.quadro < 1 || line.quadro > 4) return;
    addLineRows(context.ledger, rows, family(line.quadro, line.seq, line.title), line.quadro, line.steps,
                context.period.Divisor);
}

std::vector<LineSteps> TEnsinoQ3::DataLines(const PeriodBounds& period, Table3Kind kind) {
    const std::vector<Condition> extra = extraCommitmentConditions(kind);
    const auto line = [&](int quadro, int seq, const char* title, const Condition& subfunctions) {
        const auto at = [&](const char* caption, Condition accounts, bool execution, Amount amount,
                            const char* column) {
            return step(period, caption, std::move(accounts), subfunctions, execution, extra, amount, column);
        };
        return LineSteps{quadro,
                         seq,
                         QString(),
                         QString::fromUtf8(title),
                         {at("Dotação inicial", initial(), false, Amount::DebitMinusCredit, "INICIAL"),
                          at("Dotação atualizada", updated(), false, Amount::DebitMinusCredit, "ATUALIZADO"),
                          at("Empenhado", committed(), true, Amount::CreditMinusDebit, "EMPENHADO"),
                          at("Liquidado", liquidated(), true, Amount::CreditMinusDebit, "LIQUIDADO"),
                          at("Pago", paid(), true, Amount::CreditMinusDebit, "PAGO")},
                         kKey};
    };
    return {line(1, 1, "FUNÇÃO: 12 - EDUCAÇÃO / SUBFUNÇÕES TÍPICAS DE EDUCAÇÃO", typicalSubfunctions()),
            line(2, 3, "FUNÇÃO: 12 - EDUCAÇÃO / SUBFUNÇÕES ATÍPICAS DE EDUCAÇÃO", atypicalSubfunctions())};
}

void TEnsinoQ3::GeraQuadro(const TableContext& context, RowSet& rows, Table3Kind kind) {
    const std::vector<LineSteps> lines = DataLines(context.period, kind);
    generateLines(context, rows, {TableId::Q3, int(kind)}, lines, [&lines](const TableContext& c, RowSet& r) {
        prepareRowSet(r, Layout::Q3);
        for (const LineSteps& l : lines)
            AdicionaLinha(c, l, r);
        finishRowSet(r, Layout::Q3);
    });
}

} // namespace tesmira
