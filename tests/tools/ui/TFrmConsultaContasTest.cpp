#include "tools/ui/TFrmConsultaContas.h"

#include "support/ConsultationLedger.h"
#include "support/ScriptedPrompt.h"
#include "support/WaitRecorder.h"
#include "widgets/TEvDateEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::WaitRecorder;

class TFrmConsultaContasTest : public testing::ConsultationLedgerSuite {
  protected:
    void SetUp() override {
        window_ = std::make_unique<TFrmConsultaContas>(ledger_->dm(), &wait_);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    QStringList column(int c) const {
        QStringList texts;
        for (int r = 0; r < window_->DBGrid1->rowCount(); ++r)
            texts << window_->DBGrid1->item(r, c)->text();
        return texts;
    }

    WaitRecorder wait_;
    std::unique_ptr<TFrmConsultaContas> window_;
};

TEST_F(TFrmConsultaContasTest, SearchFillsTheGridTheTotalAndTheStatus) {
    TFrmConsultaContas& w = *window_;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta Contas do Plano de Contas"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" Registros Encontrados"));
    QStringList headers;
    for (int c = 0; c < w.DBGrid1->columnCount(); ++c)
        headers << w.DBGrid1->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, AccountConsultation::columnNames());

    w.edFuncao->setText(QStringLiteral("12"));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(0), (QStringList{"5'2", "521110101", "522120101", "622130100"}));
    EXPECT_EQ(column(1), (QStringList{"05/05/2020", "10/01/2020", "03/02/2020", "05/03/2020"}));
    EXPECT_EQ(column(9), (QStringList{"R$ 1,00", "R$ 140,25", "R$ 200,00", "R$ 75,50"}));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("R$ 416,75"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral("  4  Registros Encontrados..."));
    EXPECT_TRUE(w.DBGrid1->hasFocus());
    EXPECT_EQ(wait_.shown, 1);
    EXPECT_EQ(wait_.hidden, 1);
    EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The dates come from the date fields; both are needed.
    w.evDtINI->setDate(QDate(2020, 2, 1));
    w.EvDtFIM->setDate(QDate(2020, 3, 31));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(0), (QStringList{"522120101", "622130100"}));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("R$ 275,50"));
}

// A long economic-category name pushed the amount column out of sight.
TEST_F(TFrmConsultaContasTest, TheAmountStaysInSightBesideALongName) {
    TFrmConsultaContas& w = *window_;
    const QString longName = QStringLiteral("VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL DO MAGISTERIO");
    ledger_->dm().execute(QStringLiteral("UPDATE TABCATEC SET NOME = ? WHERE CATEC = '31901100'"),
                          {longName});
    w.resize(900, 440);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    ledger_->dm().execute(
        QStringLiteral("UPDATE TABCATEC SET NOME = 'VENCIMENTOS' WHERE CATEC = '31901100'"));
    ASSERT_TRUE(column(8).contains(longName));
    const int amount = w.DBGrid1->columnCount() - 1;
    EXPECT_LE(w.DBGrid1->columnViewportPosition(amount) + w.DBGrid1->columnWidth(amount),
              w.DBGrid1->viewport()->width());
    EXPECT_GE(w.DBGrid1->columnWidth(amount - 1), 160) << "the name stays readable";
    EXPECT_EQ(w.DBGrid1->item(column(8).indexOf(longName), 8)->toolTip(), longName) << "whole in its tip";
}

TEST_F(TFrmConsultaContasTest, EnterAndArrowsMoveThroughTheFiltersWithoutSearching) {
    TFrmConsultaContas& w = *window_;
    w.edConta->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.edConta->hasFocus());
    const QList<QWidget*> fields = w.filterFields();
    for (int i = 1; i < fields.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), fields.at(i)) << "step " << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), fields.at(fields.size() - 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.BitBtn1) << "Enter in the last field moves to the button";
    EXPECT_EQ(wait_.shown, 0) << "and never searches";
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" Registros Encontrados"));
}

TEST_F(TFrmConsultaContasTest, LeavingTheFirstSubfunctionCompletesTheRange) {
    TFrmConsultaContas& w = *window_;
    w.edSub1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.edSub1, QStringLiteral("361"));
    QTest::keyClick(w.edSub1, Qt::Key_Tab);
    EXPECT_EQ(w.edSub2->text(), QStringLiteral("361"));
    // A second field already filled keeps its text.
    w.edSub1->setFocus(Qt::TabFocusReason);
    w.edSub1->setText(QStringLiteral("100"));
    QTest::keyClick(w.edSub1, Qt::Key_Tab);
    EXPECT_EQ(w.edSub2->text(), QStringLiteral("361"));
    w.edSub1->setText(QStringLiteral("361"));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(column(3), (QStringList{"361", "361"}));
}

TEST_F(TFrmConsultaContasTest, ALetterInANumericFieldIsRefusedWithAMessage) {
    TFrmConsultaContas& w = *window_;
    test::ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(w.DBGrid1->rowCount(), 5);
    ASSERT_EQ(w.StatusBar1->text(), QStringLiteral("  5  Registros Encontrados..."));
    w.edFuncao->setText(QStringLiteral("1a"));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    ASSERT_EQ(prompt.texts(),
              QStringList{QStringLiteral("O campo Função aceita somente números (foi digitado \"1a\").")});
    EXPECT_EQ(prompt.shown.front().icon, Prompt::Icon::Warning);
    EXPECT_TRUE(w.edFuncao->hasFocus());
    EXPECT_EQ(w.DBGrid1->rowCount(), 0) << "the previous result is closed";
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(w.StatusBar1->text(), QStringLiteral(" Registros Encontrados")) << "no count of records gone";
}

} // namespace
} // namespace tesmira
