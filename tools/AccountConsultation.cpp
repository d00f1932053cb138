#include "tools/AccountConsultation.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "reports/WaitScreen.h"
#include "tables/SqlWriter.h"

namespace tesmira {

namespace {

// The select list, joins and classification expressions are the engines' (Table 3's).
QString base() {
    using sql::expression;
    const auto as = [](const QString& e, const char* name) {
        return e + QStringLiteral(" AS \"") + QLatin1String(name) + QStringLiteral("\", ");
    };
    return QStringLiteral("SELECT P.BALCO, P.DATAE, ") + as(expression(Expr::Function), "FUNCAO") +
           as(expression(Expr::Subfunction), "SUBFUNCAO") + QStringLiteral("P.FONGRUPO, ") +
           as(expression(Expr::GroupOrNone), "VINGRUPO") + as(expression(Expr::CodeOrNone), "VINCODIGO") +
           as(expression(Expr::Category), "CATEC") + sql::column(Column::of(Lookup::Category, "NOME")) +
           QStringLiteral(", ") +
           sql::amountOver(Amount::CreditMinusDebit, QStringLiteral("SUM(P.DEBIT)"),
                           QStringLiteral("SUM(P.CREDI)"))
               .text() +
           QStringLiteral(" AS \"EMPENHADO\" FROM CONDIA_TCE P ") +
           sql::joins({Lookup::SourceGroup, Lookup::ApplicationCode, Lookup::Allocation, Lookup::Commitment,
                       Lookup::Category, Lookup::Subfunction}) +
           QStringLiteral(" WHERE (NOT P.BALCO IS NULL) ");
}

// The codes are text in the ledger but are compared as numbers, so "012" finds "12". A typed
// pattern longer than the column must not fail the statement: it simply matches nothing.
const char* const kNumber = "CAST(? AS BIGINT)";
const char* const kPattern = "CAST(? AS VARCHAR(200))";

// Where a field's typed text is a prefix: LIKE keeps the wildcards a user may type, while
// the text itself never becomes SQL.
void prefix(QString& out, QVariantList* params, const Column& column, const QString& typed) {
    if (typed.isEmpty()) return;
    out += QStringLiteral(" AND (%1 LIKE %2) ").arg(sql::column(column), QLatin1String(kPattern));
    *params << QVariant(typed + QLatin1Char('%'));
}

// Trailing blanks around a number are harmless; anything else that is not a digit is refused.
bool wholeNumber(const QString& typed, qint64* value) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > 18) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *value = t.toLongLong();
    return true;
}

qint64 parseCents(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool ok = frac.size() <= 2;
    while (frac.size() < 2)
        frac += QLatin1Char('0');
    bool okWhole = true, okFrac = true;
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&okWhole);
    const qint64 f = frac.toLongLong(&okFrac);
    if (!ok || !okWhole || !okFrac)
        throw DbError(QStringLiteral("Valor inválido no resultado da consulta: %1").arg(text));
    const qint64 cents = w * 100 + f;
    return negative ? -cents : cents;
}

} // namespace

QStringList AccountConsultation::columnNames() {
    return {QStringLiteral("BALCO"),     QStringLiteral("DATAE"),    QStringLiteral("FUNCAO"),
            QStringLiteral("SUBFUNCAO"), QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"),
            QStringLiteral("VINCODIGO"), QStringLiteral("CATEC"),    QStringLiteral("NOME"),
            QStringLiteral("EMPENHADO")};
}

void AccountConsultation::edSub1Exit(Filter& f) {
    if (f.sub2.isEmpty()) f.sub2 = f.sub1;
}

QString AccountConsultation::statement(const Filter& f, QVariantList* params) {
    LimparMsgs();
    params->clear();
    // Every numeric field is checked first, so that a refusal leaves nothing half-built.
    struct NumericField {
        const QString& text;
        const char* label;
        InputField field;
        qint64 value = 0;
    };
    NumericField funcao{f.funcao, "Função", InputField::Function};
    NumericField sub1{f.sub1, "SubFunção", InputField::SubfunctionFrom};
    NumericField sub2{f.sub2, "SubFunção (até)", InputField::SubfunctionTo};
    for (NumericField* n : {&funcao, &sub1, &sub2}) {
        // A field of blanks filters nothing, like an empty one.
        if (n->text.trimmed().isEmpty()) continue;
        if (!wholeNumber(n->text, &n->value)) {
            refuse(QStringLiteral("O campo %1 aceita somente números (foi digitado \"%2\").")
                       .arg(QString::fromUtf8(n->label), n->text.trimmed()),
                   n->field);
            return {};
        }
    }

    QString out = base();
    prefix(out, params, Column::line("BALCO"), f.conta);
    if (f.dataIni.isValid() && f.dataFim.isValid()) {
        out += QStringLiteral(" AND (P.DATAE >= ? AND P.DATAE <= ?)");
        *params << QVariant(f.dataIni) << QVariant(f.dataFim);
    }
    if (!f.sub1.trimmed().isEmpty() && !f.sub2.trimmed().isEmpty()) {
        out += QStringLiteral(" AND (((%1 >= %2) ")
                   .arg(sql::expression(Expr::Subfunction), QLatin1String(kNumber)) +
               QStringLiteral("  AND  (%1 <= %2))) ")
                   .arg(sql::expression(Expr::Subfunction), QLatin1String(kNumber));
        *params << QVariant(sub1.value) << QVariant(sub2.value);
    }
    prefix(out, params, Column::of(Lookup::Commitment, "CATEC"), f.catec);
    prefix(out, params, Column::line("FONGRUPO"), f.fon);
    if (!f.funcao.trimmed().isEmpty()) {
        out +=
            QStringLiteral(" AND (%1 =  %2) ").arg(sql::expression(Expr::Function), QLatin1String(kNumber));
        *params << QVariant(funcao.value);
    }
    prefix(out, params, Column::line("VINGRUPO"), f.vinGrupo);
    prefix(out, params, Column::line("VINCODIGO"), f.vinCodigo);
    out += QStringLiteral("        GROUP BY 1,2,3,4,5,6,7,8,9");
    out += QStringLiteral("        ORDER BY 1,2,3,5,6,8");
    return out;
}

bool AccountConsultation::pesquisa(Tdm& tdm, const Filter& f, WaitScreen* wait) {
    rows_.clear();
    total_ = 0;
    QVariantList params;
    const QString sql = statement(f, &params);
    if (sql.isEmpty()) return false;

    WaitGuard guard(wait);
    guard.show(QStringLiteral("Pesquisando os lançamentos..."));
    const QueryResult r = tdm.select(sql, params);
    std::vector<Row> rows;
    rows.reserve(size_t(r.size()));
    qint64 total = 0;
    const int cBalco = r.column(QStringLiteral("BALCO")), cData = r.column(QStringLiteral("DATAE")),
              cFuncao = r.column(QStringLiteral("FUNCAO")), cSub = r.column(QStringLiteral("SUBFUNCAO")),
              cFon = r.column(QStringLiteral("FONGRUPO")), cVinG = r.column(QStringLiteral("VINGRUPO")),
              cVinC = r.column(QStringLiteral("VINCODIGO")), cCatec = r.column(QStringLiteral("CATEC")),
              cNome = r.column(QStringLiteral("NOME")), cEmp = r.column(QStringLiteral("EMPENHADO"));
    for (int i = 0; i < r.size(); ++i) {
        Row row;
        row.BALCO = r.value(i, cBalco).toString();
        row.DATAE = r.value(i, cData).toDate();
        row.FUNCAO = r.value(i, cFuncao).toString();
        row.SUBFUNCAO = r.value(i, cSub).toString();
        row.FONGRUPO = r.value(i, cFon).toString();
        row.VINGRUPO = r.value(i, cVinG).toString();
        row.VINCODIGO = r.value(i, cVinC).toString();
        row.CATEC = r.value(i, cCatec).toString();
        row.NOME = r.value(i, cNome).toString();
        row.EMPENHADO = parseCents(r.value(i, cEmp).toString());
        total += row.EMPENHADO;
        rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    total_ = total;
    return true;
}

QString AccountConsultation::initialStatusText() {
    return QStringLiteral(" Registros Encontrados");
}

QString AccountConsultation::statusText(int count) {
    return QStringLiteral("  ") + QString::number(count) + QStringLiteral("  Registros Encontrados...");
}

QString centsText(qint64 cents) {
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tesmira
