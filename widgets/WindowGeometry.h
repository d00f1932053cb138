#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Keeps a window's size and place per user: restored when it is first shown, kept when it is
// hidden. Without a kept geometry the window opens at `defaultSize` (what its columns need to
// be read), within the screen. The store is the per-user settings folder of the program's
// remembered choices, never the installation's shared settings file.
class WindowGeometry : public QObject {
    Q_OBJECT
  public:
    // Watches `window`, which owns this object; `key` names the window in the store.
    WindowGeometry(QWidget* window, const QString& key, QSize defaultSize);

    // The store's file, for whoever must tell the user or a test where it lives.
    static QString fileName();
    // The kept geometry of `key`; empty when there is none.
    static QByteArray stored(const QString& key);

    // Shrinks `window` to the available area of its screen (task bars and panels left out,
    // its frame included) and moves it wholly onto it.
    static void fitOnScreen(QWidget* window);
    // The available area of the screen `window` is on; empty without a screen.
    static QRect availableArea(const QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void restore();
    void keep();

    QWidget* window_;
    QString key_;
    QSize defaultSize_;
    bool restored_ = false;
};
