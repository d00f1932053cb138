#include "tables/SqlWriter.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace tesmira::sql {

namespace {

// Where a statement reads the commitment's columns: from the joined commitment (E.<column>), or,
// when the lines were summed with their commitment's columns already read, from the summed row
// (P.E_<column>).
const QString kJoinedCommitment = QStringLiteral("E.");
const QString kSummedCommitment = QStringLiteral("P.E_");
// The commitment's columns the classification expressions read.
const char* const kCommitmentColumns[] = {"CATEC", "CATEC_ANT", "CFPRO_ANT"};

struct ExprDef {
    QString sql;
    std::vector<Lookup> needs;
    std::vector<const char*> lineColumns; // journal columns it reads
};

ExprDef exprDef(Expr e, const QString& commitment = kJoinedCommitment) {
    using L = Lookup;
    switch (e) {
    case Expr::Function:
        return {QStringLiteral("COALESCE(P.CDFUNCAO, D.FUNCAO, SUBSTRING(%1CFPRO_ANT FROM 1 FOR 2))")
                    .arg(commitment),
                {L::Allocation, L::Commitment},
                {"CDFUNCAO"}};
    case Expr::Subfunction:
        return {QStringLiteral("COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(%1CFPRO_ANT FROM 4 FOR 3))")
                    .arg(commitment),
                {L::Allocation, L::Commitment},
                {"CDSUBFUNCAO"}};
    case Expr::Category:
        return {QStringLiteral("COALESCE(P.CDCATEC, %1CATEC, D.CATEC, %1CATEC_ANT)").arg(commitment),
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

LookupDef lookupDef(Lookup l, const QString& commitment = kJoinedCommitment) {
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
        return {"TABCATEC", 'T', QStringLiteral("T.CATEC = ") + exprDef(Expr::Category, commitment).sql,
                exprDef(Expr::Category).needs, exprDef(Expr::Category).lineColumns};
    case L::Subfunction:
        return {"TABSUBFUNCAO", 'S',
                QStringLiteral("S.SUBFUNCAO = ") + exprDef(Expr::Subfunction, commitment).sql,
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

QString parenthesised(const QString& s) {
    return QLatin1Char('(') + s + QLatin1Char(')');
}

Statement parenthesised(const Statement& s) {
    return Statement(QStringLiteral("(")) + s + Statement(QStringLiteral(")"));
}

bool contains(const std::vector<Statement>& list, const Statement& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

Statement conditionWith(const Condition& c, const std::function<QString(const Column&)>& columnText) {
    switch (c.kind) {
    case Condition::Kind::Term: {
        const Statement compared = columnText(c.column) + QLatin1String(opText(c.op));
        if (c.op == Op::In)
            return parenthesised(compared + parenthesised(Statement::join(c.values, QStringLiteral(","))));
        if (c.values.empty()) throw std::logic_error("a comparison without a value");
        return parenthesised(compared + c.values.front());
    }
    case Condition::Kind::Not:
        return Statement(QStringLiteral("(NOT ")) + conditionWith(c.parts.front(), columnText) +
               Statement(QStringLiteral(")"));
    case Condition::Kind::All:
    case Condition::Kind::Any: {
        if (c.parts.size() == 1) return conditionWith(c.parts.front(), columnText);
        std::vector<Statement> parts;
        for (const Condition& p : c.parts)
            parts.push_back(conditionWith(p, columnText));
        return parenthesised(Statement::join(parts, c.kind == Condition::Kind::All ? QStringLiteral(" AND ")
                                                                                   : QStringLiteral(" OR ")));
    }
    }
    return Statement();
}

// The writer's spelling of a column, a condition and the joins, reading the commitment's columns
// where `commitment` says.
QString spelledColumn(const Column& c, const QString& commitment) {
    if (c.expr) return exprDef(*c.expr, commitment).sql;
    if (c.lookup) return QString(QLatin1Char(lookupDef(*c.lookup).alias)) + QLatin1Char('.') + c.name;
    return QStringLiteral("P.") + c.name;
}

Statement spelledCondition(const Condition& c, const QString& commitment) {
    return conditionWith(c, [&commitment](const Column& col) { return spelledColumn(col, commitment); });
}

// With the commitment's columns read from the summed row, the commitment is not joined again.
QString spelledJoins(const std::vector<Lookup>& lookups, const QString& commitment) {
    const bool summed = commitment != kJoinedCommitment;
    QString out;
    std::vector<char> aliases;
    for (Lookup l : lookups) {
        if (summed && l == Lookup::Commitment) continue;
        const LookupDef d = lookupDef(l, commitment);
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

QString selected(const Selected& s, const QString& commitment) {
    const QString c = spelledColumn(s.column, commitment);
    return s.as.isEmpty() ? c : c + QStringLiteral(" AS \"") + s.as + QLatin1Char('"');
}

} // namespace

Statement amountOver(Amount a, const Statement& debits, const Statement& credits) {
    const Statement d = Statement::format(QStringLiteral("COALESCE(%1,0)"), {debits});
    const Statement c = Statement::format(QStringLiteral("COALESCE(%1,0)"), {credits});
    Statement value;
    switch (a) {
    case Amount::DebitMinusCredit:
        value = d + Statement(QStringLiteral("-")) + c;
        break;
    case Amount::CreditMinusDebit:
        value = c + Statement(QStringLiteral("-")) + d;
        break;
    case Amount::Debit:
        value = d;
        break;
    case Amount::Credit:
        value = c;
        break;
    }
    return Statement::format(QStringLiteral("CAST(%1 AS NUMERIC(14,2))"), {value});
}

namespace {

QString positions(const std::vector<int>& ps) {
    QStringList out;
    for (int p : ps)
        out << QString::number(p);
    return out.join(QLatin1Char(','));
}

// The statement's select list around the amount columns, its FROM (over `source`), WHERE,
// GROUP BY and ORDER BY. `amounts` is the number of columns that take the amount's place.
Statement assemble(const StepShape& shape, const std::vector<Statement>& amounts, const Statement& source,
                   const Statement& condition, const QString& commitment = kJoinedCommitment) {
    std::vector<Statement> items;
    for (const Selected& s : shape.before)
        items.push_back(selected(s, commitment));
    items.insert(items.end(), amounts.begin(), amounts.end());
    for (const Selected& s : shape.after)
        items.push_back(selected(s, commitment));
    // A position among the selected columns, the amount columns skipped.
    const auto at = [&](int p) { return p <= int(shape.before.size()) ? p : p + int(amounts.size()); };
    std::vector<int> group;
    for (int p = 1; p <= int(shape.before.size() + shape.after.size()); ++p)
        group.push_back(at(p));
    std::vector<int> order;
    for (int p : shape.order)
        order.push_back(at(p));
    Statement sql = Statement(QStringLiteral("SELECT ")) + Statement::join(items, QStringLiteral(", ")) +
                    Statement(QStringLiteral(" FROM ")) + source +
                    Statement(QLatin1Char(' ') + spelledJoins(shape.joins, commitment));
    if (!condition.isEmpty()) sql += Statement(QStringLiteral(" WHERE ")) + condition;
    if (!group.empty()) sql += Statement(QStringLiteral(" GROUP BY ") + positions(group));
    if (!order.empty()) sql += Statement(QStringLiteral(" ORDER BY ") + positions(order));
    return sql;
}

Statement conjunction(const std::vector<const Condition*>& parts,
                      const QString& commitment = kJoinedCommitment) {
    std::vector<Statement> out;
    for (const Condition* c : parts)
        out.push_back(spelledCondition(*c, commitment));
    return Statement::join(out, QStringLiteral(" AND "));
}

std::vector<const Condition*> joinedConditions(const LineStep& s) {
    std::vector<const Condition*> out;
    for (const Condition& c : s.conditions)
        if (joined(c)) out.push_back(&c);
    return out;
}

QString amountColumn(int n) {
    return QStringLiteral("TSM_A%1").arg(n);
}
QString linesColumn(int n) {
    return QStringLiteral("TSM_N%1").arg(n);
}
Statement named(const Statement& expr, const QString& name) {
    return expr + Statement(QStringLiteral(" AS \"") + name + QLatin1Char('"'));
}

// The conditions every one of the steps has (compared by structure; with `lineOnly`, those
// that read the journal line alone): tested once for the whole statement.
std::vector<const Condition*> sharedConditions(const std::vector<const LineStep*>& steps, bool lineOnly) {
    std::vector<const Condition*> out;
    for (const Condition& c : steps.front()->conditions) {
        if (lineOnly && joined(c)) continue;
        const bool everywhere = std::all_of(steps.begin(), steps.end(), [&](const LineStep* s) {
            return std::find(s->conditions.begin(), s->conditions.end(), c) != s->conditions.end();
        });
        if (everywhere &&
            std::find_if(out.begin(), out.end(), [&](const Condition* o) { return *o == c; }) == out.end())
            out.push_back(&c);
    }
    return out;
}

// A step's own lines among those the shared conditions keep: its accounts and its other
// conditions (with `lineOnly`, those that read the line alone). Empty: every line.
Condition ownLines(const LineStep& s, const std::vector<const Condition*>& shared, bool lineOnly) {
    std::vector<Condition> parts;
    if (!s.accounts.isEmpty()) parts.push_back(s.accounts);
    for (const Condition& c : s.conditions) {
        if (lineOnly && joined(c)) continue;
        if (std::find_if(shared.begin(), shared.end(), [&](const Condition* o) { return *o == c; }) !=
            shared.end())
            continue;
        parts.push_back(c);
    }
    return allOf(std::move(parts));
}

int termCount(const Condition& c) {
    int n = c.kind == Condition::Kind::Term ? 1 : 0;
    for (const Condition& p : c.parts)
        n += termCount(p);
    return n;
}

// Beyond this many terms outside the accounts, the journal is read by its accounts alone.
constexpr int kLongLineTest = 32;

// The shared conditions and, unless some step reads every line they keep, any of the steps'
// own lines.
Statement combinedWhere(const std::vector<const Condition*>& shared, const std::vector<Condition>& owns) {
    std::vector<Statement> parts;
    if (!shared.empty()) parts.push_back(conjunction(shared));
    const bool everyLine =
        std::any_of(owns.begin(), owns.end(), [](const Condition& o) { return o.isEmpty(); });
    if (!everyLine) {
        // Sets whose conditions differ only in their first part (their accounts) are tested
        // together, (rest AND (first OR first…)): the rest, a long code list, is written once for
        // all of them, and the server plans its index scans once.
        std::vector<std::pair<std::vector<Condition>, std::vector<Condition>>> byRest;
        for (const Condition& o : owns) {
            const std::vector<Condition> own =
                o.kind == Condition::Kind::All ? o.parts : std::vector<Condition>{o};
            const std::vector<Condition> rest(own.begin() + 1, own.end());
            auto it =
                std::find_if(byRest.begin(), byRest.end(), [&](const auto& g) { return g.first == rest; });
            if (it == byRest.end()) it = byRest.insert(byRest.end(), {rest, {}});
            if (std::find(it->second.begin(), it->second.end(), own.front()) == it->second.end())
                it->second.push_back(own.front());
        }
        // Long lists besides the accounts (Table 1's revenue codes) cost more, tested on every
        // line and planned as index scans, than summing the lines they would leave out: the
        // journal is then read by the accounts alone, and the flags keep each step to its lines.
        int listed = 0;
        for (const auto& group : byRest)
            for (const Condition& r : group.first)
                listed += termCount(r);
        if (listed > kLongLineTest) {
            std::vector<Condition> firsts;
            for (const auto& group : byRest)
                for (const Condition& f : group.second)
                    if (std::find(firsts.begin(), firsts.end(), f) == firsts.end()) firsts.push_back(f);
            parts.push_back(parenthesised(condition(firsts.size() == 1 ? firsts.front() : anyOf(firsts))));
            return Statement::join(parts, QStringLiteral(" AND "));
        }
        std::vector<Statement> any;
        for (const auto& [rest, firsts] : byRest) {
            std::vector<Condition> all{firsts.size() == 1 ? firsts.front() : anyOf(firsts)};
            all.insert(all.end(), rest.begin(), rest.end());
            const Statement c = parenthesised(condition(all.size() == 1 ? all.front() : allOf(all)));
            if (!contains(any, c)) any.push_back(c);
        }
        parts.push_back(any.size() == 1 ? any.front()
                                        : parenthesised(Statement::join(any, QStringLiteral(" OR "))));
    }
    return Statement::join(parts, QStringLiteral(" AND "));
}

// Where a lookup is read: directly (a column of it selected or compared, or its join reading it)
// or through the classification expressions that need it.
void usesOf(const Column& c, std::vector<Lookup>& direct, std::vector<Expr>& through) {
    if (c.lookup) direct.push_back(*c.lookup);
    if (c.expr) through.push_back(*c.expr);
}

void usesOf(const Condition& c, std::vector<Lookup>& direct, std::vector<Expr>& through) {
    if (c.kind == Condition::Kind::Term) usesOf(c.column, direct, through);
    for (const Condition& p : c.parts)
        usesOf(p, direct, through);
}

// A journal column the pre-summed lines are grouped by. The key of the allocation or of the
// commitment is only kept on lines that lack a value the lookup would give (the line's own
// function, subfunction and category come first): lines with all their own values then sum
// together whatever their commitment, and the lookups are made once per such group.
// When a line's lookup key is needed only where the line lacks a value of its own: the condition
// that it lacks one; none when the key is needed on every line.
std::optional<QString> keyNeededWhen(const StepShape& shape, const std::vector<const LineStep*>& steps,
                                     const QString& name) {
    std::optional<Lookup> lookup;
    if (name == QLatin1String("FICHA_DES")) lookup = Lookup::Allocation;
    if (name == QLatin1String("PKEMP")) lookup = Lookup::Commitment;
    if (!lookup) return std::nullopt;
    std::vector<Lookup> direct;
    std::vector<Expr> through;
    for (const auto* list : {&shape.before, &shape.after})
        for (const Selected& sel : *list)
            usesOf(sel.column, direct, through);
    for (Lookup l : shape.joins) {
        if (l == Lookup::Category) through.push_back(Expr::Category);
        if (l == Lookup::Subfunction) through.push_back(Expr::Subfunction);
    }
    for (const LineStep* s : steps)
        for (const Condition& c : s->conditions)
            usesOf(c, direct, through);
    if (std::find(direct.begin(), direct.end(), *lookup) != direct.end()) return std::nullopt;
    QStringList lacking;
    for (Expr e : through) {
        const ExprDef d = exprDef(e);
        if (std::find(d.needs.begin(), d.needs.end(), *lookup) == d.needs.end()) continue;
        if (e != Expr::Function && e != Expr::Subfunction && e != Expr::Category) return std::nullopt;
        const QString own = QStringLiteral("P.%1 IS NULL").arg(QLatin1String(d.lineColumns.front()));
        if (!lacking.contains(own)) lacking << own;
    }
    if (lacking.isEmpty()) return std::nullopt;
    return lacking.join(QStringLiteral(" OR "));
}

QString keyedValue(const std::optional<QString>& when, const QString& name) {
    const QString plain = QStringLiteral("P.") + name;
    return when ? QStringLiteral("CASE WHEN %1 THEN %2 END").arg(*when, plain) : plain;
}

QString keyedColumn(const StepShape& shape, const std::vector<const LineStep*>& steps, const QString& name) {
    const std::optional<QString> when = keyNeededWhen(shape, steps, name);
    return when ? keyedValue(when, name) + QStringLiteral(" AS ") + name : QStringLiteral("P.") + name;
}

// Whether a step reads a lookup's columns (selected, compared, or through another lookup's join).
bool readsLookup(const LineStep& step, Lookup l) {
    std::vector<Lookup> direct;
    std::vector<Expr> through;
    for (const auto* list : {&step.shape.before, &step.shape.after})
        for (const Selected& sel : *list)
            usesOf(sel.column, direct, through);
    usesOf(step.accounts, direct, through);
    for (const Condition& c : step.conditions)
        usesOf(c, direct, through);
    for (Lookup joined : step.shape.joins) {
        const std::vector<Lookup> needs = lookupDef(joined).needs;
        direct.insert(direct.end(), needs.begin(), needs.end());
    }
    for (Expr e : through) {
        const std::vector<Lookup> needs = exprDef(e).needs;
        direct.insert(direct.end(), needs.begin(), needs.end());
    }
    return std::find(direct.begin(), direct.end(), l) != direct.end();
}

// Lookups joined on their table's key: a left join on one neither adds nor drops a line.
bool joinedOnKey(Lookup l) {
    switch (l) {
    case Lookup::SourceGroup:
    case Lookup::ApplicationCode:
    case Lookup::ApplicationCodeLineFirst:
    case Lookup::ApplicationCodeAccountFirst:
    case Lookup::BankAccount:
    case Lookup::Entity:
        return true;
    default:
        return false;
    }
}

// A step that selects nothing: one total of every line it keeps.
bool isTotal(const LineStep& s) {
    return s.shape.before.empty() && s.shape.after.empty();
}

// Exact decimals as the driver gives them ("-12.30"): summed in units of their last place.
struct DecimalSum {
    qint64 units = 0;
    int scale = -1;
    bool any = false;

    void add(const QVariant& v) {
        if (v.isNull()) return;
        QString t = v.toString().trimmed();
        const bool negative = t.startsWith(QLatin1Char('-'));
        if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        const QString whole = dot < 0 ? t : t.left(dot);
        const QString part = dot < 0 ? QString() : t.mid(dot + 1);
        bool okWhole = true, okPart = true;
        qint64 value = whole.isEmpty() ? 0 : whole.toLongLong(&okWhole);
        const qint64 fraction = part.isEmpty() ? 0 : part.toLongLong(&okPart);
        if (!okWhole || !okPart) throw std::logic_error("an amount that is not a decimal number");
        rescale(int(part.size()));
        for (int i = 0; i < scale; ++i)
            value *= 10;
        qint64 f = fraction;
        for (int i = int(part.size()); i < scale; ++i)
            f *= 10;
        units += negative ? -(value + f) : value + f;
        any = true;
    }
    void rescale(int s) {
        if (scale < 0) scale = 0;
        for (; scale < s; ++scale)
            units *= 10;
    }
    QString text() const {
        const qint64 a = units < 0 ? -units : units;
        qint64 p = 1;
        for (int i = 0; i < scale; ++i)
            p *= 10;
        QString out = QString::number(a / p);
        if (scale > 0)
            out += QLatin1Char('.') + QString::number(a % p).rightJustified(scale, QLatin1Char('0'));
        return units < 0 ? QLatin1Char('-') + out : out;
    }
};

// The shape without the source-group join when no step reads the source group: that table is
// joined on its primary key, so the join neither adds nor drops a line, and steps that differ
// only by it (Table 4's balances and movements) can share one statement.
StepShape withoutUnreadJoins(StepShape shape, const std::vector<const LineStep*>& steps) {
    const bool read = std::any_of(steps.begin(), steps.end(),
                                  [](const LineStep* s) { return readsLookup(*s, Lookup::SourceGroup); });
    if (!read) std::erase(shape.joins, Lookup::SourceGroup);
    return shape;
}

StepShape combinedShape(const std::vector<const LineStep*>& steps) {
    return withoutUnreadJoins(steps.front()->shape, steps);
}

// Steps summed line by line before the joins: the journal summed by every line column the rest
// of the statement reads, with a debit and a credit sum and a line count per set of own lines
// (sums of sums are the sums of the lines, and a group's null sum is skipped as its lines' nulls
// would be); then each step's amount over its set's sums, on the groups its joined conditions
// keep.
Combination preSummed(const std::vector<const LineStep*>& steps) {
    const StepShape shape = combinedShape(steps);
    QStringList read;
    for (const Selected& s : shape.before)
        lineColumnsOf(s.column, read);
    for (const Selected& s : shape.after)
        lineColumnsOf(s.column, read);
    for (Lookup l : shape.joins)
        for (const char* c : lookupDef(l).lineColumns)
            addLineColumn(read, QLatin1String(c));
    for (const LineStep* s : steps)
        for (const Condition* c : joinedConditions(*s))
            lineColumnsOf(*c, read);

    const std::vector<const Condition*> shared = sharedConditions(steps, true);
    std::vector<Condition> sets; // the distinct own lines
    std::vector<int> setOf;      // each step's
    for (const LineStep* s : steps) {
        const Condition own = ownLines(*s, shared, true);
        const auto it = std::find(sets.begin(), sets.end(), own);
        setOf.push_back(int(it - sets.begin()) + 1);
        if (it == sets.end()) sets.push_back(own);
    }

    // The lines are first summed by every column that the steps' own conditions compare too, with
    // plain sums: each step's condition is then tested once per such group instead of three times
    // per line.
    QStringList compared = read;
    for (const Condition& set : sets)
        lineColumnsOf(set, compared);
    const auto groupedBy = [](int count) {
        std::vector<int> ps;
        for (int i = 1; i <= count; ++i)
            ps.push_back(i);
        return QStringLiteral(" GROUP BY ") + positions(ps);
    };
    // A key needed only on lines that lack their own values is dropped from the others as they
    // are summed, so that they sum together whatever their allocation or commitment (unless a
    // step's own lines compare it).
    QStringList setColumns;
    for (const Condition& set : sets)
        lineColumnsOf(set, setColumns);
    QStringList lines;
    for (const QString& c : compared)
        lines << (setColumns.contains(c) ? QStringLiteral("P.") + c : keyedColumn(shape, steps, c));
    Statement source = QStringLiteral("SELECT ") + lines.join(QStringLiteral(", ")) +
                       QStringLiteral(", SUM(P.DEBIT) AS DEBIT, SUM(P.CREDI) AS CREDI, COUNT(*) AS TSM_LN "
                                      "FROM CONDIA_TCE P");
    if (const Statement w = combinedWhere(shared, sets); !w.isEmpty())
        source += Statement(QStringLiteral(" WHERE ")) + w;
    if (!compared.isEmpty()) source += groupedBy(int(compared.size()));

    // The commitment, when its columns are read only where a line lacks its own values (and no
    // step's own lines compare it), is looked up once per group of the summed lines, and those
    // summed again by the columns read from it instead of by commitment: there are far fewer of
    // those than commitments, so the steps' sums are tested on far fewer groups, and the outer
    // statement reads them from the summed row instead of joining the commitment once more.
    const bool commitmentJoined =
        std::find(shape.joins.begin(), shape.joins.end(), Lookup::Commitment) != shape.joins.end();
    const std::optional<QString> commitmentWhen =
        commitmentJoined && !setColumns.contains(QStringLiteral("PKEMP"))
            ? keyNeededWhen(shape, steps, QStringLiteral("PKEMP"))
            : std::nullopt;
    const QString& commitment = commitmentWhen ? kSummedCommitment : kJoinedCommitment;
    if (commitmentWhen) {
        QStringList regrouped;
        for (const QString& c : compared) {
            if (c != QLatin1String("PKEMP")) {
                regrouped << QStringLiteral("P.") + c;
                continue;
            }
            for (const char* e : kCommitmentColumns)
                regrouped << QStringLiteral("E.%1 AS E_%1").arg(QLatin1String(e));
        }
        const int regroupedKeys = int(regrouped.size());
        source = Statement(
                     QStringLiteral("SELECT ") + regrouped.join(QStringLiteral(", ")) +
                     QStringLiteral(", SUM(P.DEBIT) AS DEBIT, SUM(P.CREDI) AS CREDI, SUM(P.TSM_LN) AS TSM_LN "
                                    "FROM (")) +
                 source +
                 Statement(QStringLiteral(") P LEFT JOIN %1 ON E.PKEMP = %2")
                               .arg(lookupTable(Lookup::Commitment),
                                    keyedValue(commitmentWhen, QStringLiteral("PKEMP"))) +
                           groupedBy(regroupedKeys));
    }
    QStringList inner;
    for (const QString& c : read) {
        if (commitmentWhen && c == QLatin1String("PKEMP")) {
            for (const char* e : kCommitmentColumns)
                inner << QStringLiteral("P.E_%1").arg(QLatin1String(e));
            continue;
        }
        inner << keyedColumn(shape, steps, c);
    }
    const int keys = int(inner.size());
    // Each distinct part of the sets' conditions (an account list, a code list) is tested once per
    // group as a flag, and a set's sums test its parts' flags: the server then compiles each list
    // once instead of three times for every set that has it, which on Table 1's many code lists
    // took longer than reading its lines.
    std::vector<Condition> parts;
    std::vector<QStringList> flagsOf(sets.size());
    for (size_t k = 0; k < sets.size(); ++k) {
        if (sets[k].isEmpty()) continue;
        const std::vector<Condition> own =
            sets[k].kind == Condition::Kind::All ? sets[k].parts : std::vector<Condition>{sets[k]};
        for (const Condition& part : own) {
            auto it = std::find(parts.begin(), parts.end(), part);
            if (it == parts.end()) it = parts.insert(parts.end(), part);
            const QString flag = QStringLiteral("P.TSM_F%1 = 1").arg(int(it - parts.begin()) + 1);
            if (!flagsOf[k].contains(flag)) flagsOf[k] << flag;
        }
    }
    // The flags stand before the lines they are tested on: their values come first.
    Statement flagged = source;
    if (!parts.empty()) {
        std::vector<Statement> flags;
        for (size_t f = 0; f < parts.size(); ++f)
            flags.push_back(
                Statement::format(QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END AS TSM_F%2"),
                                  {parenthesised(condition(parts[f])), QString::number(int(f) + 1)}));
        flagged = Statement(QStringLiteral("SELECT P.*, ")) + Statement::join(flags, QStringLiteral(", ")) +
                  Statement(QStringLiteral(" FROM (")) + source + Statement(QStringLiteral(") P"));
    }
    for (size_t k = 0; k < sets.size(); ++k) {
        const int n = int(k) + 1;
        if (sets[k].isEmpty()) {
            inner << QStringLiteral("SUM(P.DEBIT) AS TSM_D%1").arg(n)
                  << QStringLiteral("SUM(P.CREDI) AS TSM_C%1").arg(n)
                  << QStringLiteral("SUM(P.TSM_LN) AS TSM_L%1").arg(n);
            continue;
        }
        const QString when = parenthesised(flagsOf[k].join(QStringLiteral(" AND ")));
        inner
            << QStringLiteral("SUM(CASE WHEN %1 THEN P.DEBIT END) AS TSM_D%2").arg(when).arg(n)
            << QStringLiteral("SUM(CASE WHEN %1 THEN P.CREDI END) AS TSM_C%2").arg(when).arg(n)
            << QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN P.TSM_LN END),0) AS TSM_L%2").arg(when).arg(n);
    }
    Statement summed =
        Statement(QStringLiteral("SELECT ") + inner.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")) +
        flagged + Statement(QStringLiteral(") P"));
    if (keys > 0) summed += groupedBy(keys);

    std::vector<Statement> amounts;
    std::vector<Statement> kept;
    bool everyGroup = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int n = int(i) + 1;
        const int k = setOf[i];
        const auto rest = joinedConditions(*steps[i]);
        const Statement when = rest.empty() ? Statement() : parenthesised(conjunction(rest, commitment));
        const auto over = [&](const QString& c) {
            return when.isEmpty()
                       ? Statement(QStringLiteral("SUM(P.%1)").arg(c))
                       : Statement::format(QStringLiteral("SUM(CASE WHEN %1 THEN P.%2 END)"), {when, c});
        };
        amounts.push_back(named(amountOver(steps[i]->amount, over(QStringLiteral("TSM_D%1").arg(k)),
                                           over(QStringLiteral("TSM_C%1").arg(k))),
                                amountColumn(n)));
        amounts.push_back(named(over(QStringLiteral("TSM_L%1").arg(k)), linesColumn(n)));
        if (when.isEmpty())
            everyGroup = true;
        else if (!contains(kept, when))
            kept.push_back(when);
    }
    return {steps,
            assemble(shape, amounts,
                     Statement(QStringLiteral("(")) + summed + Statement(QStringLiteral(") P")),
                     everyGroup ? Statement() : Statement::join(kept, QStringLiteral(" OR ")), commitment)};
}

} // namespace

QString expression(Expr e) {
    return exprDef(e).sql;
}

QString column(const Column& c) {
    return spelledColumn(c, kJoinedCommitment);
}

QString joins(const std::vector<Lookup>& lookups) {
    return spelledJoins(lookups, kJoinedCommitment);
}

Statement condition(const Condition& c) {
    return spelledCondition(c, kJoinedCommitment);
}

std::optional<Expr> onlyExpression(const Condition& c) {
    if (c.kind == Condition::Kind::Term) return c.column.expr;
    std::optional<Expr> found;
    for (const Condition& p : c.parts) {
        const std::optional<Expr> e = onlyExpression(p);
        if (!e || (found && *found != *e)) return std::nullopt;
        found = e;
    }
    return found;
}

std::vector<ExprSource> expressionSources(Expr e) {
    using L = Lookup;
    const auto allocation = [](const char* value) {
        return ExprSource{L::Allocation, QLatin1String(value), QStringLiteral("FICHA_DES"),
                          QStringLiteral("FICHA")};
    };
    const auto commitment = [](const char* value) {
        return ExprSource{L::Commitment, QLatin1String(value), QStringLiteral("PKEMP"),
                          QStringLiteral("PKEMP")};
    };
    const auto account = [](const char* value) {
        return ExprSource{L::BankAccount, QLatin1String(value), QStringLiteral("CONTA"),
                          QStringLiteral("CONTA")};
    };
    const auto line = [](const char* column) {
        return ExprSource{std::nullopt, QLatin1String(column), QLatin1String(column), QString()};
    };
    switch (e) {
    case Expr::Function:
        return {line("CDFUNCAO"), allocation("D.FUNCAO"), commitment("SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2)")};
    case Expr::Subfunction:
        return {line("CDSUBFUNCAO"), allocation("D.SUBFUNCAO"),
                commitment("SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3)")};
    case Expr::GroupLineFirst:
        return {line("VINGRUPO"), account("C.VINGRUPO")};
    case Expr::CodeLineFirst:
        return {line("VINCODIGO"), account("C.VINCODIGO")};
    case Expr::GroupAccountFirst:
        return {account("C.VINGRUPO"), line("VINGRUPO")};
    default:
        // Read from the line alone, or with a constant when every source is null: nothing to
        // list. The category is read from every commitment: its lists would be as long as the
        // commitments.
        return {};
    }
}

Condition overLine(const Condition& c, const QString& lineColumn) {
    Condition out = c;
    if (out.kind == Condition::Kind::Term) {
        const bool number = out.column.number;
        out.column = Column{std::nullopt, std::nullopt, lineColumn, number};
    }
    for (Condition& p : out.parts)
        p = overLine(p, lineColumn);
    return out;
}

Statement overLookup(const Condition& c, const QString& value) {
    return conditionWith(c, [&value](const Column&) { return value; });
}

QString lookupTable(Lookup l) {
    const LookupDef d = lookupDef(l);
    return QLatin1String(d.table) + QLatin1Char(' ') + QLatin1Char(d.alias);
}

QString lookupAlias(Lookup l) {
    return QString(QLatin1Char(lookupDef(l).alias));
}

bool joined(const Condition& c) {
    if (c.kind == Condition::Kind::Term)
        return c.column.lookup || (c.column.expr && !exprDef(*c.column.expr).needs.empty());
    return std::any_of(c.parts.begin(), c.parts.end(), [](const Condition& p) { return joined(p); });
}

Statement where(const LineStep& step) {
    std::vector<Statement> parts;
    if (!step.accounts.isEmpty()) parts.push_back(condition(step.accounts));
    for (const Condition& c : step.conditions)
        parts.push_back(condition(c));
    return Statement::join(parts, QStringLiteral(" AND "));
}

Statement statement(const LineStep& step) {
    return assemble(
        step.shape,
        {named(amountOver(step.amount, QStringLiteral("SUM(P.DEBIT)"), QStringLiteral("SUM(P.CREDI)")),
               step.column)},
        QStringLiteral("CONDIA_TCE P"), where(step));
}

bool sameCombination(const LineStep& a, const LineStep& b) {
    if (a.shape == b.shape) return true;
    const std::vector<const LineStep*> both{&a, &b};
    return withoutUnreadJoins(a.shape, both) == withoutUnreadJoins(b.shape, both);
}

bool sumsInto(const LineStep& total, const LineStep& other) {
    if (!isTotal(total) || isTotal(other)) return false;
    std::vector<Lookup> either = total.shape.joins;
    either.insert(either.end(), other.shape.joins.begin(), other.shape.joins.end());
    const auto joins = [](const LineStep& s, Lookup l) {
        return std::find(s.shape.joins.begin(), s.shape.joins.end(), l) != s.shape.joins.end();
    };
    for (Lookup l : either) {
        if (joins(total, l) == joins(other, l)) continue;
        // Joined by one of them alone: the total must not read it, and the join must keep every line once.
        if (readsLookup(total, l) || !joinedOnKey(l)) return false;
    }
    return true;
}

bool worthAlone(const LineStep& step) {
    return step.shape.preSum;
}

Combination combined(const std::vector<const LineStep*>& steps) {
    // Steps answered together are summed first by the columns they compare: each step's
    // condition is then tested once per group of lines instead of once per line and per sum.
    return preSummed(steps);
}

QueryResult stepResult(const QueryResult& result, const Combination& c, int n) {
    const LineStep& step = *c.steps[size_t(n) - 1];
    // Every step of a combination is read at the columns of its shape (that of its first step).
    const int before = int(c.steps.front()->shape.before.size());
    const int width = 2;
    const int afterSteps = before + width * int(c.steps.size());
    const QStringList& names = result.columns();
    const int amount = before + width * (n - 1);
    if (isTotal(step) && !isTotal(*c.steps.front())) {
        // A total answered by a statement that groups its lines: the sum of its groups.
        DecimalSum sum;
        qint64 lines = 0;
        for (int rec = 0; rec < result.size(); ++rec) {
            const qint64 count = result.value(rec, amount + 1).toLongLong();
            if (count <= 0) continue;
            lines += count;
            sum.add(result.value(rec, amount));
        }
        if (lines == 0 || !sum.any) return QueryResult({step.column}, {});
        return QueryResult({step.column}, {{QVariant(sum.text())}});
    }
    QStringList columns = names.mid(0, before);
    columns << step.column;
    columns << names.mid(afterSteps);
    std::vector<std::vector<QVariant>> rows;
    for (int rec = 0; rec < result.size(); ++rec) {
        if (result.value(rec, amount + 1).toLongLong() <= 0) continue;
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

Statement postingsStatement(const LineStep& step, const QStringList& keyColumns,
                            const QStringList& keyValues) {
    if (keyValues.size() != keyColumns.size()) throw std::logic_error("a key value without its column");
    std::vector<Statement> conditions{parenthesised(where(step))};
    for (qsizetype k = 0; k < keyColumns.size(); ++k) {
        const QString& key = keyColumns[k];
        const Selected* found = nullptr;
        for (const auto* list : {&step.shape.before, &step.shape.after})
            for (const Selected& s : *list)
                if ((s.as.isEmpty() ? s.column.name : s.as) == key) found = &s;
        if (!found) throw std::logic_error("a key column the step does not select");
        QString value = column(found->column);
        if (found->column.number) value = QStringLiteral("CAST(%1 AS VARCHAR(11))").arg(value);
        // An empty part is the empty text, never null: null would compare as unknown.
        conditions.push_back(Statement::format(
            QStringLiteral("(COALESCE(%1, '') = %2)"),
            {value, bound(keyValues[k].isNull() ? QString(QLatin1String("")) : keyValues[k])}));
    }
    return Statement(
               QStringLiteral("SELECT P.DATAE, P.BALCO, P.DEBIT, P.CREDI, P.CODRE, P.FONGRUPO, P.VINGRUPO, "
                              "P.VINCODIGO, P.CONTA, P.UG, P.IE FROM CONDIA_TCE P ") +
               joins(step.shape.joins) + QStringLiteral(" WHERE ")) +
           Statement::join(conditions, QStringLiteral(" AND ")) +
           Statement(QStringLiteral(" ORDER BY P.DATAE, P.BALCO"));
}

} // namespace tesmira::sql
