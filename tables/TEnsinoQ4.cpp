#include "tables/TEnsinoQ4.h"

#include "tables/Arredonda.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

// The rows are ordered by every column they are grouped by: accounts of one bank, application
// and entity would otherwise tie, and ties come back in whatever order the server's sort leaves
// them, which changes with the statement's form.
// Group 1 (cash and banks) has no source; the entries and exits statements join FONGRUPO
// all the same. Summed by bank account first, the account lookups are made once per account
// instead of once per line.
StepShape shape(bool control, bool joinSource) {
    using L = Lookup;
    Column ug = Column::line("UG");
    ug.number = true;
    std::vector<Selected> before{
        {ug, {}}, {Column::of(L::Entity, "NOME"), {}}, {Column::of(L::Entity, "ADM"), {}}};
    if (control)
        before.insert(before.end(),
                      {{Column::line("FONGRUPO"), {}}, {Column::of(L::SourceGroup, "FONGRUPODESC"), {}}});
    before.insert(before.end(), {{Column::of(Expr::GroupLineFirstOrNone), QStringLiteral("VINGRUPO")},
                                 {Column::of(Expr::CodeLineFirstOrNone), QStringLiteral("VINCODIGO")},
                                 {Column::of(L::ApplicationCodeLineFirst, "VINCODIGONOME"), {}},
                                 {Column::of(L::BankAccount, "BANCO"), {}},
                                 {Column::of(L::BankAccount, "AGENCIA"), {}},
                                 {Column::line("CONTA"), {}},
                                 {Column::of(L::BankAccount, "RECUR"), {}}});
    std::vector<Lookup> joins{L::BankAccount};
    if (control || joinSource) joins.push_back(L::SourceGroup);
    joins.insert(joins.end(), {L::ApplicationCodeLineFirst, L::Entity});
    return {std::move(before),
            {},
            std::move(joins),
            control ? std::vector<int>{1, 3, 4, 5, 6, 7, 9, 10, 11, 2, 8, 12}
                    : std::vector<int>{1, 3, 4, 5, 7, 8, 9, 2, 6, 10},
            true};
}

QString side(double balance) {
    return balance > 0 ? QStringLiteral("D") : QStringLiteral("C");
}

std::vector<std::pair<QString, QString>> rowKey(bool control) {
    std::vector<std::pair<QString, QString>> key;
    QStringList fields{QStringLiteral("UG"), QStringLiteral("ADM")};
    if (control) fields << QStringLiteral("FONGRUPO");
    fields << QStringLiteral("VINGRUPO") << QStringLiteral("VINCODIGO") << QStringLiteral("CONTA");
    for (const QString& f : fields)
        key.emplace_back(f, f);
    return key;
}

LineFamily family(int quadro, int seq, const QString& grupo, const QString& titulo) {
    const bool control = quadro == 2;
    LineFamily f;
    f.valueFields = {QStringLiteral("SALDO_ANT"), QStringLiteral("ENTRADAS"), QStringLiteral("SAIDAS"),
                     QStringLiteral("SALDO")};
    f.key = {{QStringLiteral("GRUPO"), {}, grupo}, {QStringLiteral("TITULO"), {}, titulo}};
    for (const auto& [field, column] : rowKey(control))
        f.key.push_back({field, column, std::nullopt});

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

Condition like(const char* column, const char* pattern) {
    return term(Column::line(column), Op::Like, text(QLatin1String(pattern)));
}
Condition accounts(std::initializer_list<const char*> patterns) {
    std::vector<Condition> parts;
    for (const char* p : patterns)
        parts.push_back(like("BALCO", p));
    return parts.size() == 1 ? parts.front() : anyOf(std::move(parts));
}
Condition ie(Op op, int value) {
    return term(Column::line("IE"), op, value);
}

} // namespace

void TEnsinoQ4::AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows) {
    if (line.quadro != 1 && line.quadro != 2) return;
    addLineRows(context.ledger, rows, family(line.quadro, line.seq, line.grupo, line.title), line.quadro,
                line.steps, context.period.Divisor);
    balance(rows);
}

std::vector<LineSteps> TEnsinoQ4::DataLines(const PeriodBounds& period) {
    std::vector<LineSteps> lines;
    // The posting's application group, else the bank account's, begins with 2.
    const Condition a2 = term(Column::of(Expr::GroupLineFirst), Op::Like, text(QStringLiteral("2%")));
    const auto add = [&](int quadro, int seq, const char* grupo, const char* titulo, const Condition& account,
                         const Condition& openingIe, const Condition& movementIe,
                         const std::vector<Condition>& further) {
        const bool control = quadro == 2;
        // Group 1: debits are entries; group 2: credits are. Control accounts of the year keep
        // credit balances; those of previous years debit ones.
        const Amount opening = seq == 6 ? Amount::CreditMinusDebit : Amount::DebitMinusCredit;
        const auto step = [&](const char* caption, const Condition& ieCondition, bool joinSource,
                              Amount amount, const char* column, const char* target,
                              const QStringList& zeroed) {
            LineStep s;
            s.caption = QString::fromUtf8(caption);
            s.shape = shape(control, joinSource);
            s.accounts = account;
            s.conditions = {ieCondition, term(Column::line("DATAE"), Op::Le, period.DataFim)};
            s.conditions.insert(s.conditions.end(), further.begin(), further.end());
            s.amount = amount;
            s.column = QLatin1String(column);
            s.target = QLatin1String(target);
            s.zeroed = zeroed;
            return s;
        };
        lines.push_back(
            {quadro,
             seq,
             QString::fromUtf8(grupo),
             QString::fromUtf8(titulo),
             {step("Saldo anterior", openingIe, false, opening, "SALDO", "SALDO_ANT",
                   {QStringLiteral("ENTRADAS"), QStringLiteral("SAIDAS"), QStringLiteral("SALDO")}),
              // Exits stay null on the rows entries append: the exits step fills them.
              step("Entradas", movementIe, true, control ? Amount::Credit : Amount::Debit, "ENTRADAS",
                   "ENTRADAS", {QStringLiteral("SALDO_ANT"), QStringLiteral("SALDO")}),
              step("Saídas", movementIe, true, control ? Amount::Debit : Amount::Credit, "SAIDAS", "SAIDAS",
                   {QStringLiteral("SALDO_ANT"), QStringLiteral("ENTRADAS")})},
             rowKey(control)});
    };
    const Condition cashOpening = ie(Op::Le, 3);
    const Condition cashMovement = allOf({ie(Op::Gt, 3), ie(Op::Lt, 33)});
    const auto cash = [&](int seq, const char* grupo, const char* titulo, const Condition& account,
                          const std::vector<Condition>& further) {
        add(1, seq, grupo, titulo, account, cashOpening, cashMovement, further);
    };
    const auto control = [&](int seq, const char* grupo, const Condition& account,
                             const QStringList& sources) {
        add(2, seq, grupo, "", account, ie(Op::Lt, 2), allOf({ie(Op::Ge, 2), ie(Op::Lt, 33)}),
            {a2, inList(Column::line("FONGRUPO"), sources)});
    };
    cash(1, "DISPONIBILIDADES", "CAIXA", accounts({"111110100"}), {a2});
    cash(2, "DISPONIBILIDADES", "BANCOS", accounts({"111110200", "1111106%", "111111900", "111113000"}),
         {a2,
          negated(allOf({term(Column::of(Expr::GroupLineFirst), Op::Like, text(QStringLiteral("200%"))),
                         term(Column::of(Expr::CodeLineFirst), Op::Like, text(QStringLiteral("003%")))}))});
    cash(3, "APLICAÇÕES FINANCEIRAS", "POUPANÇA", accounts({"111115002"}), {a2});
    cash(4, "APLICAÇÕES FINANCEIRAS", "FUNDO DE APLICAÇÃO FINANCEIRA",
         accounts({"111115001", "111115003", "111115004"}), {a2});
    cash(5, "APLICAÇÕES FINANCEIRAS", "OUTRAS APLICAÇÕES", accounts({"111115099"}), {a2});
    control(6, "DO EXERCÍCIO", accounts({"821110100", "82112%", "82113%"}),
            {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
             QStringLiteral("05"), QStringLiteral("07")});
    control(7, "DE EXERCÍCIOS ANTERIORES", accounts({"821110200"}),
            {QStringLiteral("91"), QStringLiteral("92"), QStringLiteral("93"), QStringLiteral("94"),
             QStringLiteral("95"), QStringLiteral("97")});
    return lines;
}

void TEnsinoQ4::GeraQuadro(const TableContext& context, RowSet& rows) {
    const std::vector<LineSteps> lines = DataLines(context.period);
    generateLines(context, rows, {TableId::Q4, 0}, lines, [&lines](const TableContext& c, RowSet& r) {
        prepareRowSet(r, Layout::Q4);
        for (const LineSteps& l : lines)
            AdicionaLinha(c, l, r);
        finishRowSet(r, Layout::Q4);
    });
}

} // namespace tesmira
