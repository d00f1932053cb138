#include "app/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

// What the box on screen looked like, read while it waits for the user.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList buttons;
    // Each line of the text fits the width shown: none is wrapped.
    bool linesFit = false;
    bool shownWhole = false;
};

// Reads the next modal box and presses `press` on it.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        if (QAbstractButton* d = box->defaultButton()) seen.defaultButton = box->standardButton(d);
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.buttons.sort();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.linesFit = true;
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                seen.linesFit = seen.linesFit &&
                                label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width();
            // Wrapped or not, no part of the text is cut off.
            const QRect shown = label->contentsRect();
            seen.shownWhole = label->wordWrap()
                                  ? label->heightForWidth(shown.width()) <= shown.height()
                                  : label->fontMetrics().horizontalAdvance(label->text()) <= shown.width();
        }
        box->button(press)->click();
    });
}

struct AskCase {
    const char* name;
    bool defaultYes;
    QMessageBox::StandardButton press;
    QMessageBox::StandardButton expectedDefault;
    bool expectedAnswer;
};

class MessageBoxAskTest : public ::testing::TestWithParam<AskCase> {};

TEST_P(MessageBoxAskTest, PreselectsTheAskedButtonAndReturnsTheAnswer) {
    const AskCase& c = GetParam();
    MessageBoxPrompt p;
    SeenBox seen;
    answerNextBox(seen, c.press);
    EXPECT_EQ(
        p.ask(Prompt::Icon::Question, QStringLiteral("Pergunta"), QStringLiteral("Continuar?"), c.defaultYes),
        c.expectedAnswer);
    EXPECT_EQ(seen.defaultButton, c.expectedDefault);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.caption, QStringLiteral("Pergunta"));
    // The questions name their answers in Portuguese ('Caso escolha "NÃO"').
    EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("&Não"), QStringLiteral("&Sim")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxAskTest,
                         ::testing::Values(
                             // Enter on a risky question must not say yes.
                             AskCase{"NoPreselected", false, QMessageBox::Yes, QMessageBox::No, true},
                             AskCase{"YesPreselected", true, QMessageBox::No, QMessageBox::Yes, false}),
                         [](const ::testing::TestParamInfo<AskCase>& info) { return info.param.name; });

TEST(MessageBoxPromptTest, MessageShowsItsIconAndOneLineBreakPerWindowsBreak) {
    MessageBoxPrompt p;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    p.message(Prompt::Icon::Warning, QStringLiteral("Arquivo de Ajuda"), QStringLiteral("a, \r\nb \rc"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.caption, QStringLiteral("Arquivo de Ajuda"));
    EXPECT_EQ(seen.text, QStringLiteral("a, \nb \nc"));
}

// Every line of a message is shown whole. The refused-period message breaks its own lines:
// wrapped again, "data encontrada nos" stood alone on a line.
TEST(MessageBoxPromptTest, MessagesShowTheirLinesWhole) {
    struct Case {
        const char* caption;
        const char* text;
        bool ownLines; // the author's lines are kept as they are
    };
    const Case cases[] = {
        {"Atenção",
         "A data final informada para calculo do relatório é maior que a ultima data encontrada nos "
         "\rlançamentos do Diário AUDESP, esse quadro só poderá ser gerado no período informado após "
         "\refetuar os lançamentos de rotina para o mesmo período!",
         true},
        // One line, longer than its caption.
        {"Consulta Contas do Plano de Contas", "O campo Função aceita somente números (foi digitado \"1a\").",
         false},
        // One short line under a long caption.
        {"Módulo Ensino (Plano de Contas Audesp)", "É Necessário Informar um intervalo Válido!", false},
    };
    for (const Case& c : cases) {
        MessageBoxPrompt p;
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        p.message(Prompt::Icon::Information, QString::fromUtf8(c.caption), QString::fromUtf8(c.text));
        EXPECT_TRUE(seen.shownWhole) << c.text;
        if (c.ownLines) {
            EXPECT_TRUE(seen.linesFit) << c.text;
        }
    }
}

} // namespace
} // namespace tesmira
