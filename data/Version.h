#pragma once

#include <QString>

namespace tesmira {

// Four decimal numbers without leading zeros — major, minor, release, build — from a dotted
// version text; missing parts count as 0.
QString formatVersion(const QString& dotted);

// The program's version text, from the build's version.
QString VersaoSistema();

} // namespace tesmira
