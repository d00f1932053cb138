#pragma once

#include <QString>

namespace tesmira {
struct InstallSettings;
class Tdm;
} // namespace tesmira

namespace tesmira::web {

// What every signed-in page says it reads: the municipality, the exercise year and whether the
// ledger is a local file or on a server ("PREFEITURA … · Exercício 2020 · razão local").
QString pageFrame(const InstallSettings& settings, Tdm& ledger);

} // namespace tesmira::web
