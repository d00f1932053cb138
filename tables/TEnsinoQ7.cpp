/*
 * Builds Table 7, with one row per application, keyed by the text of FONGRUPO, VINGRUPO and
 * VINCODIGO. Origins first selects earmarked revenue rows of Table 2 and earlier-exercise balances
 * of Table 4, and assigns each balance to the first row with the same key. GeraQuadro then appends
 * a row for each Origin with rounded revenue and balance, and records both when terms are on.
 * Revenue rows come first, in Table 2's visible order, followed by balance-only applications in
 * the order they first appear.
 */
#include "tables/TEnsinoQ7.h"

#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ4.h"

#include <QStringList>
#include <algorithm>

namespace tesmira {

namespace {

// Compared as exact text, so a group absent from this list is excluded even if nearby codes are
// present.
const QStringList kEarmarkedGroups{"200", "201", "202", "203", "204", "205", "206", "207", "210",
                                   "212", "213", "220", "230", "240", "242", "243", "280", "281",
                                   "282", "283", "284", "285", "286", "287", "288", "291", "292",
                                   "293", "294", "295", "296", "297", "298", "299"};

// Table 2 line 1 (earmarked transfers other than FUNDEB): the rows Table 7 takes.
bool earmarkedRevenue(const RowSet& q2, int r) {
    const auto s = [&](const char* f) { return q2.asString(r, QLatin1String(f)); };
    const QString fonte = s("FONGRUPO");
    return q2.asInteger(r, QStringLiteral("QUADRO")) == 1 && q2.asInteger(r, QStringLiteral("SEQ")) == 1 &&
           kEarmarkedGroups.contains(s("VINGRUPO")) && s("VINCODIGO") != QLatin1String("000") &&
           !s("CODRE").startsWith(QLatin1String("1321")) &&
           (fonte == QLatin1String("02") || fonte == QLatin1String("05"));
}

// Table 4 line 7 (control accounts of earlier exercises): the balances Table 7 takes.
bool earlierBalance(const RowSet& q4, int r) {
    const QString grupo = q4.asString(r, QStringLiteral("VINGRUPO"));
    static const QStringList exact{"200", "210", "220", "230", "240"};
    return q4.asInteger(r, QStringLiteral("QUADRO")) == 2 && q4.asInteger(r, QStringLiteral("SEQ")) == 7 &&
           (exact.contains(grupo) || grupo.startsWith(QLatin1String("25")) ||
            grupo.startsWith(QLatin1String("26")));
}

// QUADRO is 0 and SEQ is 1 on every row. The identifying fields are copied from the row that
// opened the application.
int appendApplication(RowSet& rows, const RowSet& from, int r, double arrecadado, double saldoAnt) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(0));
    rows.set(row, QStringLiteral("SEQ"), qint32(1));
    rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8("APLICAÇÃO"));
    for (const char* f : {"FONGRUPO", "FONGRUPODESC", "VINGRUPO", "VINCODIGO", "VINCODIGONOME"})
        rows.set(row, QLatin1String(f), from.get(r, QLatin1String(f)));
    rows.set(row, QStringLiteral("ARRECADADO"), arrecadado);
    rows.set(row, QStringLiteral("SALDO_ANT"), saldoAnt);
    return row;
}

// The application a row of Table 2 or 4 names, compared exactly as text.
QStringList applicationOf(const RowSet& from, int r) {
    // Text comparison, so values differing only in padding or case form separate applications.
    return {from.asString(r, QStringLiteral("FONGRUPO")), from.asString(r, QStringLiteral("VINGRUPO")),
            from.asString(r, QStringLiteral("VINCODIGO"))};
}

} // namespace

// keys runs parallel to origins. Two revenue rows with the same key each get an Origin, and
// balances join the first one, because find returns the earliest match.
std::vector<TEnsinoQ7::Origin> TEnsinoQ7::Origins(const RowSet& q2, const RowSet& q4) {
    std::vector<Origin> origins;
    std::vector<QStringList> keys;
    for (int r : q2.visibleRows())
        if (earmarkedRevenue(q2, r)) {
            origins.push_back({r, {}});
            keys.push_back(applicationOf(q2, r));
        }
    // A balance goes to the first row of its application, or opens a row of its own.
    for (int r : q4.visibleRows()) {
        if (!earlierBalance(q4, r)) continue;
        const QStringList key = applicationOf(q4, r);
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found != keys.end()) {
            origins[size_t(found - keys.begin())].balanceRows.push_back(r);
        } else {
            // The new key lets later balances of the same application join this row.
            origins.push_back({-1, {r}});
            keys.push_back(key);
        }
    }
    return origins;
}

void TEnsinoQ7::GeraQuadro(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q7);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q7);
    RowSet q2;
    TEnsinoQ2::GeraQuadro(context, q2);
    RowSet q4;
    TEnsinoQ4::GeraQuadro(context, q4);
    for (const Origin& o : Origins(q2, q4)) {
        const bool revenue = o.revenueRow >= 0;
        const double arrecadado =
            revenue ? Arredonda(2, q2.asFloat(o.revenueRow, QStringLiteral("ACUMULADO"))) : 0.0;
        // Rounded after each balance added, as the balances arrive.
        double saldo = 0.0;
        for (int b : o.balanceRows)
            saldo = Arredonda(2, saldo + q4.asFloat(b, QStringLiteral("SALDO_ANT")));
        const RowSet& from = revenue ? q2 : q4;
        // A balance-only Origin always holds at least one balance row, so front() is valid.
        const int first = revenue ? o.revenueRow : o.balanceRows.front();
        const int row = appendApplication(rows, from, first, arrecadado, saldo);
        if (!terms) continue;
        const QString application = applicationOf(from, first).join(QLatin1Char('/'));
        std::vector<TermSource> balances;
        for (int b : o.balanceRows)
            for (TermSource& s : terms->row(TableId::Q4, q4, b, QStringLiteral("SALDO_ANT")))
                balances.push_back(std::move(s));
        // A balance-only row records ARRECADADO with no sources.
        terms->sum(rows, row, QStringLiteral("ARRECADADO"),
                   QStringLiteral("Quadro 2, grupo 1, linha 1, a linha de receita desta linha (aplicação %1)")
                       .arg(application),
                   revenue ? terms->row(TableId::Q2, q2, o.revenueRow, QStringLiteral("ACUMULADO"))
                           : std::vector<TermSource>{});
        terms->sum(rows, row, QStringLiteral("SALDO_ANT"),
                   QStringLiteral("Quadro 4, grupo 2, linha 7, saldos anteriores da aplicação %1 (somados na "
                                  "primeira linha da aplicação)")
                       .arg(application),
                   std::move(balances));
    }
    finishRowSet(rows, Layout::Q7);
}

} // namespace tesmira
