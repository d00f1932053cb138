#include "widgets/DialogFlags.h"

#include <QGuiApplication>

Qt::WindowFlags titleOnlyDialogFlags() {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) flags |= Qt::WindowCloseButtonHint;
    return flags;
}
