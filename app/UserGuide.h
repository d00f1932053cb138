#pragma once

#include <QString>
#include <QUrl>

namespace tesmira {

// The user guide's folder (with a final separator) for a program in `programDir`: "guia" beside
// the program (the build tree, or a copy carried with the program), else the installed
// "../share/tesmira/guia". Empty when neither holds the guide's index page.
QString userGuideDirectory(const QString& programDir);

// The guide's folder for the running program.
QString installedGuideDirectory();

// The file URL of `page` in the guide in `dir`: the index when the guide has no such page or
// the name is not a plain page name of the guide.
QUrl userGuidePage(const QString& dir, const QString& page);

} // namespace tesmira
