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
// A text broken into lines by its author keeps those lines: wrapping them as well leaves a few
// words alone on a line of their own.
void keepAuthorsLines(QMessageBox& box) {
    if (!box.text().contains(QLatin1Char('\n'))) return;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    // The box wraps at about half the screen; as wide as the longest line, it need not.
    int widest = 0;
    for (const QString& line : box.text().split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    if (const QScreen* screen = box.screen())
        widest = std::min(widest, screen->availableGeometry().width() - 120);
    label->setMinimumWidth(widest + 2 * label->margin() + 4);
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
    keepAuthorsLines(box);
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
    keepAuthorsLines(box);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tesmira
