/*
 * Links reports to the signature configuration. It holds a process-wide opener that the desktop
 * installs to show its signature window, looks up officers by role in TABEMPRESA, and decides
 * which signature regions a report prints. VerificaAssinatura prepares the data module's signature
 * set, filters it to the entity and, with no stored row, asks whether to define signatures now.
 * reportSignatures goes through that check only when an opener is installed; without one it
 * filters and reads the regions silently, and with a separately read set it looks the row up
 * there.
 */
#include "reports/Signatures.h"

#include "data/Prompt.h"
#include "data/Tdm.h"

namespace tesmira {

namespace {

// A function-local static, built on first use and empty until an opener is set.
SignatureWindowOpener& opener() {
    static SignatureWindowOpener instance;
    return instance;
}

struct RoleColumns {
    const char* role;
    const char* nome;
    const char* cargo;
    const char* cpf;
};
// Row k of this table is role k + 1, since signatureRoles puts an empty item at index 0.
const RoleColumns kRoles[] = {
    {"AUTORIDADE", "NOME_AUTORID", "CARGO_AUTORID", "CPF_AUTORID"},
    {"CONTADOR", "NOME_CONT", "CARGO_CONTADOR", "CPF_CONT"},
    {"TESOUREIRO", "NOME_TESOU", "CARGO_TESOU", "CPF_TESOU"},
    {"AUTORIZADOR DE DESPESA", "NOME_ORDENA", "CARGO_ORDENA", "CPF_ORDENA"},
    {"SECRETÁRIO DE FINANÇAS", "NOME_FINAN", "CARGO_FINAN", "CPF_FINAN"},
};

} // namespace

// The caller gets the replaced opener back, so it can restore it later.
SignatureWindowOpener setSignatureWindowOpener(SignatureWindowOpener o) {
    SignatureWindowOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

bool hasSignatureWindow() {
    return bool(opener());
}

void AcDefineAssina() {
    // A copy: the window may install another opener while it is open.
    const SignatureWindowOpener o = opener();
    if (o) o();
}

QStringList signatureRoles() {
    QStringList roles{QString()};
    for (const RoleColumns& r : kRoles)
        roles << QString::fromUtf8(r.role);
    return roles;
}

std::optional<Officer> officerFor(Tdm& dm, const QString& entity, int role) {
    // Role 0, the empty item, and any index past the table give nothing.
    if (role < 1 || role > int(std::size(kRoles))) return std::nullopt;
    bool ok = false;
    const qlonglong code = entityCode(entity).toLongLong(&ok);
    if (!ok) return std::nullopt;
    const QueryResult r =
        dm.select(QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?"), {QVariant(code)});
    if (r.isEmpty()) return std::nullopt;
    // role - 1 skips the empty item at index 0.
    const RoleColumns& c = kRoles[role - 1];
    return Officer{r.text(0, QLatin1String(c.nome)), r.text(0, QLatin1String(c.cargo)),
                   r.text(0, QLatin1String(c.cpf))};
}

// Collects the digits before the first blank, pads them to four with zeros, then normalises them.
// Example: "5 - NOME" gives "0005" before entityCode; any non-digit before the blank is skipped.
QString entityCodeOfItem(const QString& item) {
    // The digits before the first blank: entities numbered 100 or more keep all their digits.
    QString digits;
    for (const QChar c : item) {
        if (c == QLatin1Char(' ')) break;
        if (c.isDigit()) digits += c;
    }
    return entityCode(digits.rightJustified(4, QLatin1Char('0')));
}

void prepareSignatures(Tdm& dm) {
    QString warning;
    dm.CdsAssinatura.prepare(dm, &warning);
    // The warning goes to the user only when prepare filled it.
    if (!warning.isEmpty()) prompt().message(Prompt::Icon::Warning, QStringLiteral("Assinaturas"), warning);
}

QString defineSignaturesQuestion(const QString& entity) {
    return QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"") + entity +
           QStringLiteral("\" \rDeseja definir as assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o "
                          "relatório será apresentado sem as assinaturas.");
}

namespace {

// An entity without signatures: true when the user chose to define them now (the window opened,
// and this report prints without them).
bool definesSignaturesNow(const QString& code) {
    // On "No" the caller prints without signatures and no window opens.
    if (!prompt().ask(Prompt::Icon::Question, QString::fromUtf8(kDefineSignaturesCaption),
                      defineSignaturesQuestion(code), false))
        return false;
    AcDefineAssina();
    return true;
}

// One region per stored place, in the row's order; no row gives none.
std::vector<report::SignatureRegion> regionsOf(const std::optional<EntitySignatures>& row) {
    if (!row) return {};
    std::vector<report::SignatureRegion> regions;
    for (const Signature& s : row->places)
        regions.push_back({s.faz, s.nome, s.cargo, s.cpf});
    return regions;
}

} // namespace

bool VerificaAssinatura(Tdm& dm, const QString& CodEMP) {
    prepareSignatures(dm);
    SignatureSet& set = dm.CdsAssinatura;
    // An empty code or a closed set answers false without asking.
    if (CodEMP.trimmed().isEmpty() || !set.isOpen()) return false;
    const QString code = entityCode(CodEMP);
    // The filter is left in place; signatureRegions reads through it afterwards.
    set.setFilter(code);
    if (set.filteredRow()) return true;
    // No row: "No" returns true (the report prints, with no regions), while "Yes" opens the window
    // and returns false.
    return !definesSignaturesNow(code);
}

std::vector<report::SignatureRegion> signatureRegions(const SignatureSet& set) {
    return regionsOf(set.filteredRow());
}

std::vector<report::SignatureRegion> reportSignatures(Tdm& dm, const QString& codEmp,
                                                      const SignatureSet* printed) {
    // The separately read set is searched with find; the module's set is not filtered. The
    // question's answer does not change the result: regions come from the found row or are empty.
    if (printed) {
        if (codEmp.trimmed().isEmpty() || !printed->isOpen()) return {};
        const std::optional<EntitySignatures> row = printed->find(codEmp);
        if (!row && hasSignatureWindow()) definesSignaturesNow(entityCode(codEmp));
        return regionsOf(row);
    }
    if (hasSignatureWindow()) {
        if (!VerificaAssinatura(dm, codEmp)) return {};
    } else {
        // Without a window there is no question and the set's open state is not checked here
        // before filtering.
        prepareSignatures(dm);
        if (codEmp.trimmed().isEmpty()) return {};
        dm.CdsAssinatura.setFilter(codEmp);
    }
    return signatureRegions(dm.CdsAssinatura);
}

} // namespace tesmira
