#include "reports/ui/TFrmImprime.h"
#include "reports/ui/TableWindows.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

struct ListCase {
    int index;
    const char* numero;
    const char* quadro;
    const char* windowCaption; // caption of the parameter window the line opens
    const char* form;          // form name of that window
};

class TableListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(TableListTest, LineOpensItsTableAndStaysTicked) {
    const ListCase& c = GetParam();
    TFrmImprime list;
    QStringList opened;
    list.setWindowRunner([&](TFrmQuadro& w) { opened << w.windowTitle() << w.objectName(); });
    QTreeWidgetItem* item = list.ListView1()->topLevelItem(c.index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QString::fromUtf8(c.numero));
    EXPECT_EQ(item->text(1), QString::fromUtf8(c.quadro));
    EXPECT_EQ(item->checkState(0), Qt::Unchecked);
    list.ListView1()->setCurrentItem(item);
    list.ListView1Click();
    EXPECT_EQ(opened, (QStringList{QString::fromUtf8(c.windowCaption), QString::fromUtf8(c.form)}));
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    // A second click opens a fresh window again.
    list.ListView1Click();
    EXPECT_EQ(opened.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TableListTest,
    ::testing::Values(ListCase{0, "01", "QUADRO 1", "QUADRO 1", "FrmQuadro1"},
                      ListCase{1, "02", "QUADRO 2", "QUADRO 2", "FrmQuadro2"},
                      ListCase{2, "03", "QUADRO 3", "QUADRO 3", "FrmQuadro3"},
                      ListCase{3, "04", "QUADRO 4", "QUADRO 4", "FrmQuadro4"},
                      ListCase{4, "05", "QUADRO 5", "QUADRO 5", "FrmQuadro5"},
                      // The court numbers Table 5.1 as a sub-item.
                      ListCase{5, "05.1", "QUADRO 5.1", "QUADRO 5.1", "FrmQuadro51"},
                      ListCase{6, "06", "QUADRO 6", "QUADRO 6", "FrmQuadro6"},
                      // The court's seventh line is the program's Table 8 (Table 7 has no report).
                      ListCase{7, "07", "QUADRO 7", "QUADRO 8", "FrmQuadro8"},
                      // ... and its eighth the program's Table 9.
                      ListCase{8, "08", "QUADRO 8", "QUADRO 9", "FrmQuadro9"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return "Line" + std::to_string(info.param.index); });

TEST(TableListWindowTest, NineLinesAndNothingOpensWithoutASelection) {
    TFrmImprime list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Relação de Quadros do Ensino"));
    EXPECT_EQ(list.ListView1()->topLevelItemCount(), 9);
    EXPECT_EQ(list.ListView1()->headerItem()->text(2), QStringLiteral("DEMONSTRATIVO"));
    int opened = 0;
    list.setWindowRunner([&](TFrmQuadro&) { ++opened; });
    list.ListView1()->clearSelection();
    list.ListView1()->setCurrentItem(nullptr);
    list.ListView1Click();
    EXPECT_EQ(opened, 0);
}

// Where the tick box of `item` is drawn.
QPoint tickBoxCentre(QTreeWidget& view, QTreeWidgetItem* item) {
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                      QStyleOptionViewItem::HasDisplay;
    option.decorationSize = view.iconSize();
    option.text = item->text(0);
    option.rect.setWidth(view.columnWidth(0));
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

// By mouse the line clicked opens, tick box or text; by keyboard the selected line.
TEST(TableListWindowTest, TheLineClickedOrChosenByKeyboardOpensAndIsTicked) {
    TFrmImprime list;
    list.resize(800, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QStringList opened;
    list.setWindowRunner([&](TFrmQuadro& w) { opened << w.windowTitle(); });
    QTreeWidget& view = *list.ListView1();
    QTreeWidgetItem* line01 = view.topLevelItem(0);
    QTreeWidgetItem* line03 = view.topLevelItem(2);

    view.setCurrentItem(line03);
    line01->setCheckState(0, Qt::Checked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tickBoxCentre(view, line01));
    EXPECT_EQ(opened, QStringList{QStringLiteral("QUADRO 1")})
        << "the tick box's own line, not the selected one";
    EXPECT_EQ(line01->checkState(0), Qt::Checked) << "a click ticks, never clears";
    EXPECT_EQ(view.currentItem(), line01);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        opened.clear();
        view.setCurrentItem(line03);
        line03->setCheckState(0, Qt::Unchecked);
        view.setFocus();
        QTest::keyClick(&view, key);
        EXPECT_EQ(opened, QStringList{QStringLiteral("QUADRO 3")}) << key;
        EXPECT_EQ(line03->checkState(0), Qt::Checked) << key;
    }
}

// A click only ticks; what goes into "Imprimir Marcados" is cleared by hand: Delete on the
// selected line, or every line at once.
TEST(TableListWindowTest, TicksAreClearedByHandAndLeaveThePackage) {
    TFrmImprime list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setWindowRunner([](TFrmQuadro&) {});
    QTreeWidget& view = *list.ListView1();
    for (int line : {0, 2, 5})
        view.topLevelItem(line)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(list.tickedTables(), (std::vector<TableId>{TableId::Q1, TableId::Q3, TableId::Q51}));

    view.setCurrentItem(view.topLevelItem(2));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(list.tickedTables(), (std::vector<TableId>{TableId::Q1, TableId::Q51}));

    list.clearTicks();
    EXPECT_TRUE(list.tickedTables().empty());
}

TEST(TableListWindowTest, HelpButtonAsksForTheListsTopic) {
    QStringList topics;
    ReportHooks hooks;
    hooks.showHelp = [&](const QString& topic) { topics << topic; };
    TFrmImprime list(hooks);
    list.spHelpClick();
    EXPECT_EQ(topics, QStringList{QStringLiteral("::/kora8.htm")});
}

} // namespace
} // namespace tesmira
