#pragma once

#include "web/WebPage.h"

#include <QString>

namespace tesmira::web {

// The user guide's folder (with a final "/"): "guia" in the program's folder (beside KORA.INI),
// beside the executable, or installed at ../share/tesmira/guia; empty when none holds it.
QString webGuideDirectory();

// "/ajuda" and "/ajuda/<page>": a file of the guide's folder, and only of it: a plain name of
// letters, digits and "-" ending in .html, .css or .png; 404 otherwise.
Reply guideRoute(const QString& page, const QString& guideDirectory);

} // namespace tesmira::web
