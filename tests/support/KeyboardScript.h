#pragma once

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace tesmira::test {

// A person at the keyboard: steps run one after the other as the windows they wait for come up.
// Each step waits until its condition holds (looked at every 20 ms), then acts. The next look is
// scheduled before the act, so that a modal window the act opens is driven from inside it.
class KeyboardScript {
  public:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit KeyboardScript(std::vector<Step> steps) : steps_(std::move(steps)) {}

    void start() {
        QTimer::singleShot(0, &guard_, [this] { poll(); });
    }
    bool done() const { return next_ >= steps_.size(); }
    // The step still waited for, for a failure's message.
    const char* waitingFor() const { return done() ? "nothing" : steps_[next_].what; }

    // A key as the keyboard gives it: to the widget with the focus, else the active window.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        if (target) QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    static void type(const QString& text) {
        if (QWidget* target = QApplication::focusWidget()) QTest::keyClicks(target, text);
    }

  private:
    void poll() {
        if (done()) return;
        const Step& step = steps_[next_];
        if (!step.ready()) {
            QTimer::singleShot(20, &guard_, [this] { poll(); });
            return;
        }
        ++next_;
        QTimer::singleShot(20, &guard_, [this] { poll(); });
        step.act();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    // Looks still pending when the script goes are dropped with it.
    QObject guard_;
};

} // namespace tesmira::test
