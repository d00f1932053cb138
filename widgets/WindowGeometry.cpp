#include "widgets/WindowGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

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

void WindowGeometry::restore() {
    restored_ = true;
    const QByteArray kept = stored(key_);
    if (!kept.isEmpty() && window_->restoreGeometry(kept)) return;
    QSize size = defaultSize_.expandedTo(window_->minimumSizeHint());
    if (const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    window_->resize(size);
}

void WindowGeometry::keep() {
    QSettings s = store();
    s.setValue(key_, window_->saveGeometry());
    s.sync();
}
