#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace tesmira {

// Loads Qt's own texts (standard buttons, file dialogs, the print preview) in the user's
// language, from Qt's translations folder, and installs them on `app`, which owns the
// translator afterwards; returns it. Null when no translation for `locale` is installed there:
// the texts then stay in English, and the program's own texts are Portuguese regardless.
QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

// The folder Qt's translations are read from.
QString qtTranslationsPath();

} // namespace tesmira
