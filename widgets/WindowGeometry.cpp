#include "widgets/WindowGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace {
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tesmira"),
                     QStringLiteral("janelas"));
}
} // namespace

WindowGeometry::WindowGeometry(QWidget* window, const QString& key, QSize defaultSize)
    : QObject(window), window_(window), key_(key), defaultSize_(defaultSize) {
    window_->installEventFilter(this);
}

QString WindowGeometry::fileName() {
    return store().fileName();
}

QByteArray WindowGeometry::stored(const QString& key) {
    return store().value(key).toByteArray();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // Before the window maps, so that it appears where it was rather than jumping there.
        if (event->type() == QEvent::Show && !restored_) restore();
        if (event->type() == QEvent::Hide && restored_) keep();
    }
    return QObject::eventFilter(watched, event);
}

QRect WindowGeometry::availableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowGeometry::fitOnScreen(QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty() || window->isMaximized() || window->isFullScreen()) return;
    // The title bar and borders count: the close button must stay in sight.
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    const QSize room = area.size() - decoration;
    if (window->width() > room.width() || window->height() > room.height()) {
        // A window whose contents ask for more than the screen shrinks below that request.
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(window->size().boundedTo(room));
    }
    const QRect now = window->frameGeometry();
    QPoint at = now.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - now.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height())));
    if (at != now.topLeft()) window->move(at);
}

void WindowGeometry::restore() {
    restored_ = true;
    const QByteArray kept = stored(key_);
    if (kept.isEmpty() || !window_->restoreGeometry(kept)) {
        QSize size = defaultSize_.expandedTo(window_->minimumSizeHint());
        if (const QRect area = availableArea(window_); !area.isEmpty()) size = size.boundedTo(area.size());
        window_->resize(size);
    }
    // What was kept on a larger screen, or written by hand, is brought within this one.
    fitOnScreen(window_);
}

void WindowGeometry::keep() {
    // A window larger than the screen would open so every time: keep only what fits.
    const QRect area = availableArea(window_);
    if (!area.isEmpty() && !window_->isMaximized() &&
        (window_->frameGeometry().width() > area.width() ||
         window_->frameGeometry().height() > area.height()))
        return;
    QSettings s = store();
    s.setValue(key_, window_->saveGeometry());
    s.sync();
}
