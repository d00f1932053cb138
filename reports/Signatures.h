#pragma once

#include "data/SignatureSet.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tesmira {

class Tdm;

// What "Configurar Assinaturas" does: the desktop installs its signature window here (it opens
// it modally and returns when it closes). Returns the opener it replaces. Without an opener — the
// headless tool, most tests — reports print the signatures as configured and never ask.
using SignatureWindowOpener = std::function<void()>;
SignatureWindowOpener setSignatureWindowOpener(SignatureWindowOpener opener);
bool hasSignatureWindow();
// Runs the installed opener, if any.
void AcDefineAssina();

// The role list of every position: an empty item, then the officers of TABEMPRESA.
QStringList signatureRoles();

struct Officer {
    QString nome;
    QString cargo;
    QString cpf;
};
// The officer of role `role` (an index of signatureRoles()) registered for the entity; nothing
// for the empty role, an entity without a TABEMPRESA row or a code that is not a number.
std::optional<Officer> officerFor(Tdm& dm, const QString& entity, int role);

// The entity code an item of the window's entity list carries ("5 - NOME" gives "5",
// "12 - NOME" gives "12", "0 - CONSOLIDADO" gives "0").
QString entityCodeOfItem(const QString& item);

// Prepares the main data module's signature set; a file the store could not move aside is
// reported to the user.
void prepareSignatures(Tdm& dm);

inline constexpr const char* kDefineSignaturesCaption = "Definir Assinaturas?";
// The question asked when an entity has no signatures.
QString defineSignaturesQuestion(const QString& entity);

// The report's check: true when the report shows the regions the entity's row switches on (no
// row: none), false when it shows none. With no row stored for the entity it asks whether to
// define the signatures now; "Yes" opens the signature window and this report prints without
// them. Leaves the set filtered to the entity.
bool VerificaAssinatura(Tdm& dm, const QString& CodEMP);

// The regions of the set's filtered row, left, centre and right; empty without a row.
std::vector<report::SignatureRegion> signatureRegions(const SignatureSet& set);

// What a report starting for entity `codEmp` prints: through VerificaAssinatura when a
// signature window is installed, else the configured signatures without a question. With
// `printed` (the signatures read with the report's figures) the row comes from there, and the
// question is asked only when it has none.
std::vector<report::SignatureRegion> reportSignatures(Tdm& dm, const QString& codEmp,
                                                      const SignatureSet* printed = nullptr);

} // namespace tesmira
