#include "tables/TEnsinoQ7.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/Layouts.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ4.h"

#include <QStringList>

namespace tesmira {

PeriodBounds TEnsinoQ7::bounds;

namespace {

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

// The first row in append order with the same application, compared exactly as text.
std::optional<int> firstWithKey(const RowSet& rows, const QString& fonte, const QString& grupo,
                                const QString& codigo) {
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.asString(row, QStringLiteral("FONGRUPO")) == fonte &&
            rows.asString(row, QStringLiteral("VINGRUPO")) == grupo &&
            rows.asString(row, QStringLiteral("VINCODIGO")) == codigo)
            return row;
    return std::nullopt;
}

} // namespace

void TEnsinoQ7::GeraQuadro(RowSet& rows) {
    prepareRowSet(rows, Layout::Q7);
    {
        TEnsinoQ2::bounds = bounds;
        RowSet q2;
        TEnsinoQ2::GeraQuadro(q2, dm->forecastSetting);
        for (int r : q2.visibleRows())
            if (earmarkedRevenue(q2, r))
                appendApplication(rows, q2, r, Arredonda(2, q2.asFloat(r, QStringLiteral("ACUMULADO"))), 0.0);
    }
    TEnsinoQ4::bounds = bounds;
    RowSet q4;
    TEnsinoQ4::GeraQuadro(q4);
    for (int r : q4.visibleRows()) {
        if (!earlierBalance(q4, r)) continue;
        const double saldo = q4.asFloat(r, QStringLiteral("SALDO_ANT"));
        const auto s = [&](const char* f) { return q4.asString(r, QLatin1String(f)); };
        if (const auto found = firstWithKey(rows, s("FONGRUPO"), s("VINGRUPO"), s("VINCODIGO")))
            rows.set(*found, QStringLiteral("SALDO_ANT"),
                     Arredonda(2, rows.asFloat(*found, QStringLiteral("SALDO_ANT")) + saldo));
        else
            appendApplication(rows, q4, r, 0.0, Arredonda(2, saldo));
    }
    finishRowSet(rows, Layout::Q7);
}

} // namespace tesmira
