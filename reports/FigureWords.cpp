#include "reports/FigureWords.h"

#include "reports/ColumnTitles.h"

#include <QRegularExpression>

namespace tesmira::report {

namespace {

struct PartName {
    const char* rowSet;
    const char* name;
};

// The parts as the reports head them, in the reader's words.
constexpr PartName kParts[] = {
    {"Q5A", "Receitas"},
    {"Q5B", "Retenções e resultado"},
    {"Q5C", "Despesas"},
    {"Q51A", "Receitas de exercícios anteriores"},
    {"Q51B", "Despesas"},
    {"Q51C", "Saldo pendente de aplicação"},
    {"Q6A", "Receitas de impostos"},
    {"Q6B", "Aplicação mínima constitucional"},
    {"Q6C", "Despesas"},
    {"Q9A", "Receitas e aplicações mínimas"},
    {"Q9A1", "Receitas e aplicações mínimas"},
    {"Q9A2", "Receitas e aplicações mínimas"},
    {"Q9B", "Aplicações"},
};

// A heading printed over two lines ("Despesa Empenhada (até o Período)") without its note.
QString shortTitle(const QString& title) {
    const qsizetype bracket = title.indexOf(QLatin1String(" ("));
    return bracket > 0 ? title.left(bracket) : title;
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text.at(0).toUpper();
    return text;
}

// The row set a derived figure's part is kept in ("Q5" and "C": "Q5C").
QString partRowSet(const DerivedTrace& trace) {
    return rowSetPrefix(trace.table) + trace.part.toUpper();
}

} // namespace

QString rowSetTitle(const QString& rowSetName) {
    for (const TableId table : allTables()) {
        const QString prefix = rowSetPrefix(table);
        if (!rowSetName.startsWith(prefix)) continue;
        const QString part = rowSetName.mid(prefix.size());
        // "Q5" is a prefix of "Q51A": the longer table number must match whole.
        if (!part.isEmpty() && part.at(0).isDigit()) continue;
        const QString quadro = QStringLiteral("Quadro %1").arg(tableName(table));
        if (part.isEmpty()) return quadro;
        for (const PartName& p : kParts)
            if (rowSetName == QLatin1String(p.rowSet))
                return QStringLiteral("%1 – parte %2 (%3)")
                    .arg(quadro, part.left(1), QString::fromUtf8(p.name));
        return QStringLiteral("%1 – parte %2").arg(quadro, part);
    }
    return rowSetName;
}

QString sourceColumnTitle(const std::optional<TableId>& table, const QString& column) {
    if (!table) {
        if (column == QLatin1String("DEBIT")) return QStringLiteral("Débito");
        if (column == QLatin1String("DEBIT-CREDI")) return QStringLiteral("Débito − Crédito");
        if (column == QLatin1String("CREDI")) return QStringLiteral("Crédito");
        return column;
    }
    return columnTitle(rowSetPrefix(*table), column);
}

QString termTitle(const QString& name) {
    QString text = name;
    text.remove(QRegularExpression(QStringLiteral(R"(\s*\([^()]*\))")));
    return capitalised(text.simplified());
}

QString ruleInWords(const DerivedTrace& trace) {
    const QString rowSet = partRowSet(trace);
    const QString column = trace.column.toUpper();
    // A percentage: the amount of its row over the base, as the court's sheet words it.
    if (trace.formula && column.endsWith(QLatin1String("_PER")) && trace.termNames.size() >= 2) {
        const QString amount = shortTitle(columnTitle(rowSet, column.chopped(4)));
        return QStringLiteral("%1 ÷ %2 × 100").arg(amount, termTitle(trace.termNames.back()));
    }
    if (!trace.formula) {
        const QString what = shortTitle(columnTitle(rowSet, column));
        return trace.magnitude ? QStringLiteral("%1 (sem sinal)").arg(what) : what;
    }
    // Another rule: its terms by name instead of by number.
    QString rule = trace.rule;
    for (qsizetype i = trace.termNames.size(); i >= 1; --i)
        rule.replace(QStringLiteral("termo %1").arg(i), termTitle(trace.termNames[i - 1]));
    return capitalised(rule);
}

} // namespace tesmira::report
