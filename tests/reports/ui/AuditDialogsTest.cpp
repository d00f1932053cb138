#include "reports/ui/ComplianceDialog.h"
#include "reports/ui/PostingsDialog.h"
#include "support/LedgerFixture.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;

AuditPeriod firstQuarter() {
    return {QDate(2020, 1, 1), QDate(2020, 3, 31), 2020};
}

TEST(PostingsDialogTest, ShowsEveryPostingAndTheFigure) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 11), QStringLiteral("621200000"), 0, 500.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 12), QStringLiteral("621320000"), 0, 30.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 13), QStringLiteral("621200000"), 0, 99.00, QStringLiteral("11130311"));
    const FigureTrace t = traceFigure(auditContext(ledger.dm(), firstQuarter(), 1), TableId::Q1, 4,
                                      {QStringLiteral("11180111")}, QStringLiteral("ACUMULADO"));
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(locale);
    PostingsDialog dialog(t, firstQuarter());
    ASSERT_EQ(dialog.table()->rowCount(), 2) << "the other revenue code is not listed";
    EXPECT_EQ(dialog.table()->item(1, 4)->text(), QStringLiteral("-30,00"));
    EXPECT_TRUE(dialog.summary().contains(QStringLiteral("Valor no quadro: 470,00")))
        << dialog.summary().toStdString();
    QLocale::setDefault(QLocale::c());
}

TEST(ComplianceDialogTest, OneRowPerMinimumWithItsVerdict) {
    ComplianceResult result;
    result.year = 2021;
    result.bounds = auditBounds(firstQuarter(), 1);
    for (const LegalMinimum& rule : legalMinimumsFor(2021)) {
        ComplianceRow row;
        row.rule = rule;
        row.base = 1000;
        row.required = requiredAmount(1000, rule.percent);
        row.applied = 800;
        row.appliedPercent = 80;
        row.met = minimumMet(row.base, row.required, row.applied);
        result.rows.push_back(row);
    }
    ComplianceDialog dialog(firstQuarter(), result);
    ASSERT_EQ(dialog.table()->rowCount(), 4);
    // 80 % meets 25 % and 70 % but not 90 % nor the whole FUNDEF balance.
    const QStringList verdicts{QStringLiteral("ATENDIDO"), QStringLiteral("ATENDIDO"),
                               QStringLiteral("NÃO ATENDIDO"), QStringLiteral("NÃO ATENDIDO")};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(dialog.table()->item(r, 7)->text(), verdicts.at(r)) << r;
    EXPECT_EQ(dialog.table()->item(2, 1)->text(), QStringLiteral("Lei 14.113/2020, art. 25, caput e § 3º"));
}

} // namespace
} // namespace tesmira
