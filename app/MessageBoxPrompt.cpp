#include "app/MessageBoxPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <QPushButton>
#include <algorithm>

namespace tesmira {

namespace {
QMessageBox::Icon boxIcon(Prompt::Icon icon) {
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Error:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
// The box is as wide as its caption, which the title bar would cut otherwise, and as its
// author's longest line: a text broken into lines keeps those lines, where wrapping them again
// left a few words alone on a line of their own (the box wraps at about half the screen).
void fitText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    QFont bold = box.font();
    bold.setBold(true);
    int widest = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 40;
    // An explicit minimum replaces the label's own in the layout: it must hold the text's lines.
    const QStringList lines = box.text().split(QLatin1Char('\n'));
    int text = 0;
    for (const QString& line : lines)
        text = std::max(text, label->fontMetrics().horizontalAdvance(line) + 2 * label->margin() + 4);
    // A single line longer than the caption is left to the box, which wraps it when very long.
    if (lines.size() == 1 && text >= widest) return;
    widest = std::max(widest, text);
    if (const QScreen* screen = box.screen())
        widest = std::min(widest, screen->availableGeometry().width() - 120);
    label->setMinimumWidth(widest);
}
} // namespace

QString MessageBoxPrompt::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void MessageBoxPrompt::message(Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(boxIcon(icon), caption, displayText(text), QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    fitText(box);
    box.exec();
}

bool MessageBoxPrompt::ask(Icon icon, const QString& caption, const QString& text, bool defaultYes) {
    QMessageBox box(boxIcon(icon), caption, displayText(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // The questions name their answers ('Caso escolha "NÃO"'), whatever Qt's own language.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    fitText(box);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tesmira
