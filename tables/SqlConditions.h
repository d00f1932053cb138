#pragma once

#include <QString>
#include <QStringList>

namespace tesmira {

// A revenue-code condition: each pattern compared with P.CODRE by LIKE (a pattern ending in %
// is a prefix, any other an exact code), joined by OR, in parentheses.
QString revenueCodes(const QStringList& patterns);

} // namespace tesmira
