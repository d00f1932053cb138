#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace tesmira {

QString qtTranslationsPath() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_pt_BR.qm", else "qtbase_pt.qm": the translator tries the locale's names in turn.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsPath()))
        return nullptr;
    translator->setParent(&app);
    if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
    return translator.release();
}

} // namespace tesmira
