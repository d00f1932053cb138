#include "reports/ui/FigureOrigins.h"
#include "reports/AuditReport.h"
#include "reports/ui/TFrmImprime.h"
#include "reports/ui/TableWindows.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"
#include "tables/FigureTrace.h"
#include "tables/Layouts.h"
#include "tables/RowSet.h"
#include "widgets/TEvDateEdit.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

// Printing Table 1 and double-clicking its realised revenue must name exactly the figure whose
// postings add up to it: a wrong line or key would list other postings or none.
TEST(FigureOriginsTest, PrintedTableOneFigureLeadsToItsPostings) {
    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped(prompts);
    ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
    ledger.post(QDate(2020, 5, 4), QStringLiteral("621200000"), 0, 12345.67, QStringLiteral("171801"));
    ledger.post(QDate(2020, 6, 10), QStringLiteral("621200000"), 0, 100.00, QStringLiteral("171801"));

    std::vector<FigureRequest> requests;
    ReportHooks hooks;
    hooks.showReport = [](TdmTable&, QWidget*) {};
    hooks.showOrigins = [&](FigureOriginsDialog& d) {
        ASSERT_GE(d.tabs()->count(), 1);
        EXPECT_EQ(d.tabs()->tabText(0), QStringLiteral("Quadro 1"));
        auto* grid = qobject_cast<QTableWidget*>(d.tabs()->widget(0));
        ASSERT_NE(grid, nullptr);
        // Titled as the printed report, without the row set's internal columns.
        QStringList headers;
        for (int c = 0; c < grid->columnCount(); ++c)
            headers << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headers, (QStringList{QStringLiteral("Discriminação"),
                                        QStringLiteral("Previsão Inicial do Exercício"),
                                        QStringLiteral("Previsão Atualizada do Exercício"),
                                        QStringLiteral("Arrecadação até o Período")}));
        const int column = int(headers.indexOf(QStringLiteral("Arrecadação até o Período")));
        ASSERT_GE(column, 0);
        bool shown = false;
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Revenue titles are indented by blanks in the row set.
            EXPECT_FALSE(grid->item(row, 0)->text().startsWith(QLatin1Char(' '))) << row;
            shown = shown || grid->item(row, column)->text() == amountText(12445.67);
        }
        EXPECT_TRUE(shown) << "the amount in the workstation's format";
        d.setOpener([&](const FigureRequest& r) { requests.push_back(r); });
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, column) && !grid->item(row, column)->text().isEmpty())
                d.openCell(0, row, column);
    };
    auto w = createParameterWindow(TableId::Q1, hooks);
    w->FormShow();
    EXPECT_FALSE(w->btnOrigem()->isEnabled());
    w->evDataIni()->setDate(QDate(2020, 4, 1));
    w->evDataFim()->setDate(QDate(2020, 6, 30));
    w->BtnImprimirClick();
    ASSERT_TRUE(w->btnOrigem()->isEnabled()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    w->btnOrigemClick();

    // The figure rows of the revenue; total rows are not traced lines and ask nothing.
    const auto it = std::find_if(requests.begin(), requests.end(), [](const FigureRequest& r) {
        return r.key == QStringList{QStringLiteral("171801")};
    });
    ASSERT_NE(it, requests.end());
    EXPECT_EQ(it->table, TableId::Q1);
    EXPECT_EQ(it->column, QStringLiteral("ACUMULADO"));
    const AuditPeriod period{QDate(2020, 4, 1), QDate(2020, 6, 30), 2020};
    const FigureTrace trace =
        traceFigure(auditContext(*dm, period, 1), it->table, it->seq, it->key, it->column);
    EXPECT_TRUE(trace.rowExists);
    EXPECT_EQ(trace.postingCents(), 1244567);
    EXPECT_DOUBLE_EQ(trace.figure, 12445.67);
}

struct DerivedCase {
    const char* name;
    TableId table;
    const char* rowSet;
    int row;
    const char* field;
    bool traced;
    int seq;
    QStringList key;
};

class DerivedRequestTest : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedRequestTest, CellNamesPartAndPosition) {
    const DerivedCase& c = GetParam();
    RowSet rows({{QStringLiteral("ORDEM"), FieldType::Integer},
                 {QStringLiteral("DESCRICAO"), FieldType::Text, 60},
                 {QStringLiteral("VALOR"), FieldType::Float}});
    for (int i = 0; i < 3; ++i) {
        const int r = rows.append();
        rows.set(r, QStringLiteral("ORDEM"), qint32(10 - i));
        rows.set(r, QStringLiteral("DESCRICAO"), QStringLiteral("LINHA"));
        if (i != 1) rows.set(r, QStringLiteral("VALOR"), 10.5 * (i + 1));
    }
    const auto request = FigureOriginsDialog::requestFor(c.table, QString::fromLatin1(c.rowSet), rows, c.row,
                                                         rows.fieldIndex(QLatin1String(c.field)));
    ASSERT_EQ(request.has_value(), c.traced);
    if (!c.traced) return;
    EXPECT_EQ(request->table, c.table);
    EXPECT_EQ(request->seq, c.seq);
    EXPECT_EQ(request->key, c.key);
    EXPECT_EQ(request->column, QString::fromLatin1(c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DerivedRequestTest,
    ::testing::Values(
        // The position in the append order, 1-based, not the ORDEM value.
        DerivedCase{"ThirdRowOfPartB", TableId::Q5, "Q5B", 2, "VALOR", true, 3, {QStringLiteral("B")}},
        // Table 5.1's row sets drop the dot of the table's name.
        DerivedCase{"PartCOfFivePointOne", TableId::Q51, "Q51C", 0, "VALOR", true, 1, {QStringLiteral("C")}},
        // A single-part table has no part letter.
        DerivedCase{"SinglePartTable", TableId::Q8, "Q8", 0, "VALOR", true, 1, {}},
        // Table 7's rows are the period's applications, named by position like any other.
        DerivedCase{"ApplicationRowOfTable7", TableId::Q7, "Q7", 2, "VALOR", true, 3, {}},
        // Only amounts have origins.
        DerivedCase{"TextCell", TableId::Q5, "Q5A", 0, "DESCRICAO", false, 0, {}},
        DerivedCase{"NullAmount", TableId::Q5, "Q5A", 1, "VALOR", false, 0, {}},
        // A row set of another table is not this table's figure.
        DerivedCase{"ForeignRowSet", TableId::Q9, "Q5A", 0, "VALOR", false, 0, {}}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) { return info.param.name; });

// Tables 8 and 9 hold their figures as texts formatted for print: such a text is a figure where
// the trace knows one, and a line's title or an empty amount is none.
TEST(DerivedRequestTest, PrintedTextsOfTableNine) {
    RowSet rows(layoutFields(Layout::Q9A));
    for (int seq = 1; seq <= 18; ++seq) {
        const int r = rows.append();
        rows.set(r, QStringLiteral("SEQ"), qint32(seq));
        rows.set(r, QStringLiteral("TITULO"), QStringLiteral("linha %1").arg(seq));
        if (seq != 5) rows.set(r, QStringLiteral("VALOR"), QStringLiteral("1.234,56"));
    }
    struct Case {
        int row;
        const char* field;
        bool traced;
    };
    const Case cases[] = {{0, "VALOR", true},
                          // The earmarked totals, whose sources follow the ledger's applications.
                          {15, "VALOR", true},
                          {0, "TITULO", false},
                          {4, "VALOR", false}};
    for (const Case& c : cases) {
        const auto request = FigureOriginsDialog::requestFor(TableId::Q9, QStringLiteral("Q9A"), rows, c.row,
                                                             rows.fieldIndex(QLatin1String(c.field)));
        ASSERT_EQ(request.has_value(), c.traced) << c.row << " " << c.field;
        if (!request) continue;
        EXPECT_EQ(request->seq, c.row + 1);
        EXPECT_EQ(request->key, QStringList{QStringLiteral("A")});
        EXPECT_EQ(request->column, QStringLiteral("VALOR"));
    }
}

TEST(ComplianceButtonTest, ChosenQuarterIsCheckedAndCancelChecksNothing) {
    std::vector<int> checked;
    QString answer = TFrmQuadro::quarterItems().value(2);
    ReportHooks hooks;
    hooks.chooseQuarter = [&](const QStringList&) { return answer; };
    hooks.showCompliance = [&](int quarter, QWidget*) { checked.push_back(quarter); };
    TFrmImprime list(hooks);
    list.btnMinimosClick();
    answer.clear();
    list.btnMinimosClick();
    EXPECT_EQ(checked, std::vector<int>{3});
}

} // namespace
} // namespace tesmira
