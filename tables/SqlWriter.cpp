#include "tables/SqlWriter.h"

#include <algorithm>
#include <stdexcept>

namespace tesmira::sql {

namespace {

struct ExprDef {
    const char* sql;
    std::vector<Lookup> needs;
    std::vector<const char*> lineColumns; // journal columns it reads
};

ExprDef exprDef(Expr e) {
    using L = Lookup;
    switch (e) {
    case Expr::Function:
        return {"COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2))",
                {L::Allocation, L::Commitment},
                {"CDFUNCAO"}};
    case Expr::Subfunction:
        return {"COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3))",
                {L::Allocation, L::Commitment},
                {"CDSUBFUNCAO"}};
    case Expr::Category:
        return {"COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)",
                {L::Allocation, L::Commitment},
                {"CDCATEC"}};
    case Expr::GroupOrNone:
        return {"COALESCE(P.VINGRUPO,'000')", {}, {"VINGRUPO"}};
    case Expr::CodeOrNone:
        return {"COALESCE(P.VINCODIGO,'000')", {}, {"VINCODIGO"}};
    case Expr::GroupLineFirst:
        return {"COALESCE(P.VINGRUPO, C.VINGRUPO)", {L::BankAccount}, {"VINGRUPO"}};
    case Expr::CodeLineFirst:
        return {"COALESCE(P.VINCODIGO, C.VINCODIGO)", {L::BankAccount}, {"VINCODIGO"}};
    case Expr::GroupLineFirstOrNone:
        return {"COALESCE(P.VINGRUPO, C.VINGRUPO,'000')", {L::BankAccount}, {"VINGRUPO"}};
    case Expr::CodeLineFirstOrNone:
        return {"COALESCE(P.VINCODIGO, C.VINCODIGO,'000')", {L::BankAccount}, {"VINCODIGO"}};
    case Expr::GroupAccountFirst:
        return {"COALESCE(C.VINGRUPO, P.VINGRUPO)", {L::BankAccount}, {"VINGRUPO"}};
    }
    throw std::logic_error("unknown expression");
}

struct LookupDef {
    const char* table;
    char alias;
    QString on; // the join condition
    std::vector<Lookup> needs;
    std::vector<const char*> lineColumns;
};

LookupDef lookupDef(Lookup l) {
    using L = Lookup;
    switch (l) {
    case L::SourceGroup:
        return {"FONGRUPO", 'F', QStringLiteral("F.FONGRUPO = P.FONGRUPO"), {}, {"FONGRUPO"}};
    case L::ApplicationCode:
        return {"VINCODIGO",
                'V',
                QStringLiteral("V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO"),
                {},
                {"VINGRUPO", "VINCODIGO"}};
    case L::ApplicationCodeLineFirst:
        return {"VINCODIGO",
                'V',
                QStringLiteral("V.VINGRUPO = %1 AND V.VINCODIGO = %2")
                    .arg(expression(Expr::GroupLineFirstOrNone), expression(Expr::CodeLineFirstOrNone)),
                {L::BankAccount},
                {"VINGRUPO", "VINCODIGO"}};
    case L::ApplicationCodeAccountFirst:
        return {"VINCODIGO",
                'V',
                QStringLiteral("V.VINGRUPO = COALESCE(C.VINGRUPO, P.VINGRUPO,'000') "
                               "AND V.VINCODIGO = COALESCE(C.VINCODIGO, P.VINCODIGO,'000')"),
                {L::BankAccount},
                {"VINGRUPO", "VINCODIGO"}};
    case L::Revenue:
        return {"RECTAB", 'R', QStringLiteral("R.CODRENUMERO = (P.CODRE||'0000')"), {}, {"CODRE"}};
    case L::Allocation:
        return {"DESDIS", 'D', QStringLiteral("D.FICHA = P.FICHA_DES"), {}, {"FICHA_DES"}};
    case L::Commitment:
        return {"DESPES", 'E', QStringLiteral("E.PKEMP = P.PKEMP"), {}, {"PKEMP"}};
    case L::Category:
        return {"TABCATEC", 'T', QStringLiteral("T.CATEC = ") + expression(Expr::Category),
                exprDef(Expr::Category).needs, exprDef(Expr::Category).lineColumns};
    case L::Subfunction:
        return {"TABSUBFUNCAO", 'S', QStringLiteral("S.SUBFUNCAO = ") + expression(Expr::Subfunction),
                exprDef(Expr::Subfunction).needs, exprDef(Expr::Subfunction).lineColumns};
    case L::BankAccount:
        return {"DESCON", 'C', QStringLiteral("C.CONTA = P.CONTA"), {}, {"CONTA"}};
    case L::Entity:
        return {"TABEMPRESA", 'E', QStringLiteral("E.EMPRESA = P.UG"), {}, {"UG"}};
    }
    throw std::logic_error("unknown lookup");
}

void addLineColumn(QStringList& read, const QString& name) {
    if (!read.contains(name)) read << name;
}

void lineColumnsOf(const Column& c, QStringList& read) {
    if (c.expr) {
        for (const char* name : exprDef(*c.expr).lineColumns)
            addLineColumn(read, QLatin1String(name));
    } else if (!c.lookup) {
        addLineColumn(read, c.name);
    }
}

void lineColumnsOf(const Condition& c, QStringList& read) {
    if (c.kind == Condition::Kind::Term) lineColumnsOf(c.column, read);
    for (const Condition& p : c.parts)
        lineColumnsOf(p, read);
}

const char* opText(Op op) {
    switch (op) {
    case Op::Like:
        return " LIKE ";
    case Op::NotLike:
        return " NOT LIKE ";
    case Op::Eq:
        return " = ";
    case Op::Ne:
        return " <> ";
    case Op::Lt:
        return " < ";
    case Op::Le:
        return " <= ";
    case Op::Gt:
        return " > ";
    case Op::Ge:
        return " >= ";
    case Op::In:
        return " IN ";
    }
    return " = ";
}

QString selected(const Selected& s) {
    const QString c = column(s.column);
    return s.as.isEmpty() ? c : c + QStringLiteral(" AS \"") + s.as + QLatin1Char('"');
}

// A step's amount over the given sums of debits and credits.
QString amountOver(Amount a, const QString& debits, const QString& credits) {
    const QString d = QStringLiteral("COALESCE(%1,0)").arg(debits);
    const QString c = QStringLiteral("COALESCE(%1,0)").arg(credits);
    QString value;
    switch (a) {
    case Amount::DebitMinusCredit:
        value = d + QLatin1Char('-') + c;
        break;
    case Amount::CreditMinusDebit:
        value = c + QLatin1Char('-') + d;
        break;
    case Amount::Debit:
        value = d;
        break;
    case Amount::Credit:
        value = c;
        break;
    }
    return QStringLiteral("CAST(%1 AS NUMERIC(14,2))").arg(value);
}

QString positions(const std::vector<int>& ps) {
    QStringList out;
    for (int p : ps)
        out << QString::number(p);
    return out.join(QLatin1Char(','));
}

// The statement's select list around the amount columns, its FROM (over `source`), WHERE,
// GROUP BY and ORDER BY. `amounts` is the number of columns that take the amount's place.
QString assemble(const StepShape& shape, const QStringList& amounts, const QString& source,
                 const QString& condition) {
    QStringList items;
    for (const Selected& s : shape.before)
        items << selected(s);
    items << amounts;
    for (const Selected& s : shape.after)
        items << selected(s);
    // A position among the selected columns, the amount columns skipped.
    const auto at = [&](int p) { return p <= int(shape.before.size()) ? p : p + int(amounts.size()); };
    std::vector<int> group;
    for (int p = 1; p <= int(shape.before.size() + shape.after.size()); ++p)
        group.push_back(at(p));
    std::vector<int> order;
    for (int p : shape.order)
        order.push_back(at(p));
    QString sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  source + QLatin1Char(' ') + joins(shape.joins);
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    if (!group.empty()) sql += QStringLiteral(" GROUP BY ") + positions(group);
    if (!order.empty()) sql += QStringLiteral(" ORDER BY ") + positions(order);
    return sql;
}

QString parenthesised(const QString& s) {
    return QLatin1Char('(') + s + QLatin1Char(')');
}

QString conjunction(const std::vector<const Condition*>& parts) {
    QStringList out;
    for (const Condition* c : parts)
        out << condition(*c);
    return out.join(QStringLiteral(" AND "));
}

std::vector<const Condition*> lineConditions(const LineStep& s) {
    std::vector<const Condition*> out;
    for (const Condition& c : s.conditions)
        if (!joined(c)) out.push_back(&c);
    return out;
}

std::vector<const Condition*> joinedConditions(const LineStep& s) {
    std::vector<const Condition*> out;
    for (const Condition& c : s.conditions)
        if (joined(c)) out.push_back(&c);
    return out;
}

bool equalConditions(const std::vector<const Condition*>& a, const std::vector<const Condition*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Condition* x, const Condition* y) { return *x == *y; });
}

QString amountColumn(int n) {
    return QStringLiteral("TSM_A%1").arg(n);
}
QString linesColumn(int n) {
    return QStringLiteral("TSM_N%1").arg(n);
}
QString named(const QString& expr, const QString& name) {
    return expr + QStringLiteral(" AS \"") + name + QLatin1Char('"');
}

// Steps whose conditions differ only in their accounts: the shared conditions are read once over
// the union of the accounts, and each step sums only its own accounts' lines (a line outside
// them adds null, which SUM skips, so a group without the step's lines sums to null exactly as
// the step's own statement).
Combination accountCombined(const std::vector<const LineStep*>& steps) {
    const LineStep& first = *steps.front();
    const bool sameLines = std::all_of(steps.begin(), steps.end(),
                                       [&](const LineStep* s) { return s->accounts == first.accounts; });
    QStringList amounts;
    QStringList accounts;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int n = int(i) + 1;
        if (sameLines) {
            amounts << named(
                amountOver(steps[i]->amount, QStringLiteral("SUM(P.DEBIT)"), QStringLiteral("SUM(P.CREDI)")),
                amountColumn(n));
            continue;
        }
        const QString when = parenthesised(condition(steps[i]->accounts));
        amounts << named(amountOver(steps[i]->amount,
                                    QStringLiteral("SUM(CASE WHEN %1 THEN P.DEBIT END)").arg(when),
                                    QStringLiteral("SUM(CASE WHEN %1 THEN P.CREDI END)").arg(when)),
                         amountColumn(n))
                << named(QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END)").arg(when), linesColumn(n));
        if (!accounts.contains(when)) accounts << when;
    }
    QString where;
    if (sameLines) {
        where = sql::where(first);
    } else {
        std::vector<const Condition*> rest;
        for (const Condition& c : first.conditions)
            rest.push_back(&c);
        const QString any = accounts.join(QStringLiteral(" OR "));
        where = rest.empty() ? any : conjunction(rest) + QStringLiteral(" AND (") + any + QLatin1Char(')');
    }
    return {steps, assemble(first.shape, amounts, QStringLiteral("CONDIA_TCE P"), where), !sameLines};
}

// Steps summed line by line before the joins: the journal summed by every line column the rest
// of the statement reads, with a debit and a credit sum and a line count per account set (sums
// of sums are the sums of the lines, and a group's null sum is skipped as its lines' nulls would
// be); then each step's amount over its account set's sums, on the groups its joined conditions
// keep.
Combination preSummed(const std::vector<const LineStep*>& steps) {
    const LineStep& first = *steps.front();
    QStringList read;
    for (const Selected& s : first.shape.before)
        lineColumnsOf(s.column, read);
    for (const Selected& s : first.shape.after)
        lineColumnsOf(s.column, read);
    for (Lookup l : first.shape.joins)
        for (const char* c : lookupDef(l).lineColumns)
            addLineColumn(read, QLatin1String(c));
    for (const LineStep* s : steps)
        for (const Condition* c : joinedConditions(*s))
            lineColumnsOf(*c, read);

    std::vector<const Condition*> accounts;
    const auto accountIndex = [&](const Condition& a) {
        for (size_t k = 0; k < accounts.size(); ++k)
            if (*accounts[k] == a) return int(k) + 1;
        return 0;
    };
    for (const LineStep* s : steps)
        if (!accountIndex(s->accounts)) accounts.push_back(&s->accounts);

    QStringList inner;
    for (const QString& c : read)
        inner << QStringLiteral("P.") + c;
    const int keys = int(inner.size());
    bool everyLine = false;
    QStringList any;
    for (size_t k = 0; k < accounts.size(); ++k) {
        const int n = int(k) + 1;
        if (accounts[k]->isEmpty()) {
            everyLine = true;
            inner << QStringLiteral("SUM(P.DEBIT) AS TSM_D%1").arg(n)
                  << QStringLiteral("SUM(P.CREDI) AS TSM_C%1").arg(n)
                  << QStringLiteral("COUNT(*) AS TSM_L%1").arg(n);
            continue;
        }
        const QString when = parenthesised(condition(*accounts[k]));
        any << when;
        inner << QStringLiteral("SUM(CASE WHEN %1 THEN P.DEBIT END) AS TSM_D%2").arg(when).arg(n)
              << QStringLiteral("SUM(CASE WHEN %1 THEN P.CREDI END) AS TSM_C%2").arg(when).arg(n)
              << QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END) AS TSM_L%2").arg(when).arg(n);
    }
    QStringList innerWhere;
    if (const auto line = lineConditions(first); !line.empty()) innerWhere << conjunction(line);
    if (!everyLine) innerWhere << parenthesised(any.join(QStringLiteral(" OR ")));
    QString summed =
        QStringLiteral("SELECT ") + inner.join(QStringLiteral(", ")) + QStringLiteral(" FROM CONDIA_TCE P");
    if (!innerWhere.isEmpty()) summed += QStringLiteral(" WHERE ") + innerWhere.join(QStringLiteral(" AND "));
    if (keys > 0) {
        std::vector<int> ps;
        for (int i = 1; i <= keys; ++i)
            ps.push_back(i);
        summed += QStringLiteral(" GROUP BY ") + positions(ps);
    }

    QStringList amounts;
    QStringList kept;
    bool everyGroup = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int n = int(i) + 1;
        const int k = accountIndex(steps[i]->accounts);
        const auto rest = joinedConditions(*steps[i]);
        const QString when = rest.empty() ? QString() : parenthesised(conjunction(rest));
        const auto over = [&](const QString& c) {
            return when.isEmpty() ? QStringLiteral("SUM(P.%1)").arg(c)
                                  : QStringLiteral("SUM(CASE WHEN %1 THEN P.%2 END)").arg(when, c);
        };
        amounts << named(amountOver(steps[i]->amount, over(QStringLiteral("TSM_D%1").arg(k)),
                                    over(QStringLiteral("TSM_C%1").arg(k))),
                         amountColumn(n))
                << named(over(QStringLiteral("TSM_L%1").arg(k)), linesColumn(n));
        if (when.isEmpty())
            everyGroup = true;
        else if (!kept.contains(when))
            kept << when;
    }
    return {steps,
            assemble(first.shape, amounts, QStringLiteral("(") + summed + QStringLiteral(") P"),
                     everyGroup ? QString() : kept.join(QStringLiteral(" OR "))),
            true};
}

} // namespace

QString expression(Expr e) {
    return QLatin1String(exprDef(e).sql);
}

QString column(const Column& c) {
    if (c.expr) return expression(*c.expr);
    if (c.lookup) return QString(QLatin1Char(lookupDef(*c.lookup).alias)) + QLatin1Char('.') + c.name;
    return QStringLiteral("P.") + c.name;
}

QString joins(const std::vector<Lookup>& lookups) {
    QString out;
    std::vector<char> aliases;
    for (Lookup l : lookups) {
        const LookupDef d = lookupDef(l);
        for (Lookup needed : d.needs)
            if (std::find(lookups.begin(), lookups.end(), needed) == lookups.end())
                throw std::logic_error("a lookup is joined without the lookup it needs");
        if (std::find(aliases.begin(), aliases.end(), d.alias) != aliases.end())
            throw std::logic_error("two lookups of one statement share an alias");
        aliases.push_back(d.alias);
        out += QStringLiteral("LEFT JOIN %1 %2 ON %3 ")
                   .arg(QLatin1String(d.table), QString(QLatin1Char(d.alias)), d.on);
    }
    return out;
}

QString condition(const Condition& c) {
    switch (c.kind) {
    case Condition::Kind::Term:
        if (c.op == Op::In)
            return parenthesised(column(c.column) + QLatin1String(opText(c.op)) +
                                 parenthesised(c.values.join(QLatin1Char(','))));
        return parenthesised(column(c.column) + QLatin1String(opText(c.op)) + c.values.value(0));
    case Condition::Kind::Not:
        return QStringLiteral("(NOT ") + condition(c.parts.front()) + QLatin1Char(')');
    case Condition::Kind::All:
    case Condition::Kind::Any: {
        if (c.parts.size() == 1) return condition(c.parts.front());
        QStringList parts;
        for (const Condition& p : c.parts)
            parts << condition(p);
        return parenthesised(
            parts.join(c.kind == Condition::Kind::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ")));
    }
    }
    return QString();
}

bool joined(const Condition& c) {
    if (c.kind == Condition::Kind::Term)
        return c.column.lookup || (c.column.expr && !exprDef(*c.column.expr).needs.empty());
    return std::any_of(c.parts.begin(), c.parts.end(), [](const Condition& p) { return joined(p); });
}

QString where(const LineStep& step) {
    QStringList parts;
    if (!step.accounts.isEmpty()) parts << condition(step.accounts);
    for (const Condition& c : step.conditions)
        parts << condition(c);
    return parts.join(QStringLiteral(" AND "));
}

QString statement(const LineStep& step) {
    return assemble(
        step.shape,
        {named(amountOver(step.amount, QStringLiteral("SUM(P.DEBIT)"), QStringLiteral("SUM(P.CREDI)")),
               step.column)},
        QStringLiteral("CONDIA_TCE P"), where(step));
}

bool sameCombination(const LineStep& a, const LineStep& b) {
    if (!(a.shape == b.shape) || a.accounts.isEmpty() != b.accounts.isEmpty()) return false;
    if (a.shape.preSum) return equalConditions(lineConditions(a), lineConditions(b));
    return a.conditions == b.conditions;
}

bool worthAlone(const LineStep& step) {
    return step.shape.preSum;
}

Combination combined(const std::vector<const LineStep*>& steps) {
    return steps.front()->shape.preSum ? preSummed(steps) : accountCombined(steps);
}

QueryResult stepResult(const QueryResult& result, const Combination& c, int n) {
    const LineStep& step = *c.steps[size_t(n) - 1];
    const int before = int(step.shape.before.size());
    const int width = c.counted ? 2 : 1;
    const int afterSteps = before + width * int(c.steps.size());
    const QStringList& names = result.columns();
    const int amount = before + width * (n - 1);
    QStringList columns = names.mid(0, before);
    columns << step.column;
    columns << names.mid(afterSteps);
    std::vector<std::vector<QVariant>> rows;
    for (int rec = 0; rec < result.size(); ++rec) {
        if (c.counted && result.value(rec, amount + 1).toLongLong() <= 0) continue;
        std::vector<QVariant> row;
        row.reserve(size_t(columns.size()));
        for (int col = 0; col < before; ++col)
            row.push_back(result.value(rec, col));
        row.push_back(result.value(rec, amount));
        for (int col = afterSteps; col < names.size(); ++col)
            row.push_back(result.value(rec, col));
        rows.push_back(std::move(row));
    }
    return QueryResult(std::move(columns), std::move(rows));
}

QString postingsStatement(const LineStep& step, const QStringList& keyColumns) {
    QStringList conditions{parenthesised(where(step))};
    for (const QString& key : keyColumns) {
        const Selected* found = nullptr;
        for (const auto* list : {&step.shape.before, &step.shape.after})
            for (const Selected& s : *list)
                if ((s.as.isEmpty() ? s.column.name : s.as) == key) found = &s;
        if (!found) throw std::logic_error("a key column the step does not select");
        QString value = column(found->column);
        if (found->column.number) value = QStringLiteral("CAST(%1 AS VARCHAR(11))").arg(value);
        // An empty part is the empty text, never null: null would compare as unknown.
        conditions << QStringLiteral("(COALESCE(%1, '') = ?)").arg(value);
    }
    return QStringLiteral("SELECT P.DATAE, P.BALCO, P.DEBIT, P.CREDI, P.CODRE, P.FONGRUPO, P.VINGRUPO, "
                          "P.VINCODIGO, P.CONTA, P.UG, P.IE FROM CONDIA_TCE P ") +
           joins(step.shape.joins) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) +
           QStringLiteral(" ORDER BY P.DATAE, P.BALCO");
}

} // namespace tesmira::sql
