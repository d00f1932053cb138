#include "app/CloseOnSignal.h"

#include "data/Interruption.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tesmira {

namespace {

void closeAll() {
    // Open dialogs first: their nested event loops end, then the main window closes.
    QApplication::closeAllWindows();
}

} // namespace

void closeWindowsOnStopSignal(QObject* parent) {
    const int fd = interruption::wakeDescriptor();
    if (fd >= 0) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, parent);
        QObject::connect(notifier, &QSocketNotifier::activated, parent, [fd] {
#ifndef _WIN32
            char bytes[16];
            while (::read(fd, bytes, sizeof bytes) > 0) {
            }
#endif
            closeAll();
        });
        return;
    }
    // No pipe to wake on: look at the flag a few times a second.
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, parent, [] {
        if (interruption::stopSignalled()) closeAll();
    });
    timer->start(250);
}

} // namespace tesmira
