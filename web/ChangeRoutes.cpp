/*
 * Handles the web pages that change shared data: the bank account codes of journal lines, the
 * Table 2 forecast parameter, and the signatures printed on reports. Each change route first calls
 * requireChange, which looks the user up in the grant file and writes any refusal to stderr.
 * Writes to the ledger run inside ledgerChange, which turns the ledger server's permission errors
 * into a 403 and a busy entity-records lock into a 503. A successful change writes one log line
 * with the UTC time and the user. BankLineNotes keeps each session's count of journal lines still
 * awaiting a bank code, so the notice need not recount on every page. The signatures form carries
 * a SHA-256 version of the row it showed, and a save is refused with 409 when the stored row no
 * longer matches.
 */
#include "web/ChangeRoutes.h"

#include "data/DbError.h"
#include "data/SignatureSet.h"
#include "data/Tdm.h"
#include "reports/ReportFrame.h"
#include "reports/Signatures.h"
#include "tools/Quadro2Config.h"
#include "web/Grants.h"
#include "web/ProgressWait.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <cstdio>

namespace tesmira::web {

namespace {

// How long a session's count is kept at most; sessions live no longer.
constexpr qint64 kNoteSeconds = 12 * 3600;

// Writes one line to stderr: the UTC time in ISO format, the user's name and a description of the
// change.
void logChange(const RouteContext& context, const QString& what) {
    std::fprintf(stderr, "tesmira-web: %s %s alterou: %s\n",
                 QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8().constData(),
                 context.user.name.toUtf8().constData(), what.toUtf8().constData());
}

// The form's token was checked against the session's before any signed-in POST reached a route.
void requireChange(const RouteContext& context, const QString& what) {
    // Users with the grant pass silently. Any other user is logged and sent a 403 whose message
    // names the command that grants the permission.
    if (mayChange(context)) return;
    std::fprintf(stderr, "tesmira-web: %s recusado a %s: sem permissão para alterar\n",
                 what.toUtf8().constData(), context.user.name.toUtf8().constData());
    throw WebError{403, QStringLiteral("O usuário %1 pode consultar, mas não alterar: %2 não foi feito. "
                                       "O administrador concede a permissão com "
                                       "\"tesmira-web user grant %1\".")
                            .arg(context.user.name, what)};
}

// A refusal of the ledger server's grants, in Portuguese; empty for any other failure.
QString serverRefusal(const QString& message) {
    // Matches messages such as 'no permission for DELETE access to TABLE "TABEMPRESA"'. The first
    // capture is the operation and the second is the table name.
    static const QRegularExpression refused(
        QStringLiteral("no permission for (\\w+) access to (?:TABLE|VIEW) \"?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = refused.match(message);
    if (!m.hasMatch()) return {};
    const QString operation = m.captured(1).toUpper();
    // SELECT, INSERT and DELETE get their own verbs. Any other operation, UPDATE included, is
    // described as "alterar".
    const QString verb = operation == QLatin1String("SELECT")   ? QStringLiteral("ler")
                         : operation == QLatin1String("INSERT") ? QStringLiteral("incluir linhas em")
                         : operation == QLatin1String("DELETE") ? QStringLiteral("excluir linhas de")
                                                                : QStringLiteral("alterar");
    return QStringLiteral("o servidor do razão não permite a este usuário %1 a tabela %2")
        .arg(verb, m.captured(2));
}

// Runs a change on the ledger, turning the server's refusal into a 403 and a held lock into
// a 503, both with nothing changed.
template <typename F> auto ledgerChange(const RouteContext& context, const QString& what, F&& change) {
    // Returns whatever change() returns. Only a DbError is caught, so a WebError thrown inside
    // change, such as the signatures conflict, passes through unchanged.
    try {
        return change();
    } catch (const DbError& e) {
        const QString refusal = serverRefusal(e.text());
        if (!refusal.isEmpty()) {
            std::fprintf(stderr, "tesmira-web: %s recusado a %s pelo servidor do razão: %s\n",
                         what.toUtf8().constData(), context.user.name.toUtf8().constData(),
                         e.text().simplified().toUtf8().constData());
            throw WebError{403,
                           QStringLiteral("Não foi possível %1: %2. Nada foi alterado.").arg(what, refusal)};
        }
        // The lock case is recognised only when the message text equals kEntityRecordsBusy
        // exactly.
        if (e.text() == QString::fromUtf8(kEntityRecordsBusy)) throw WebError{503, e.text()};
        // Any other database error is rethrown as it was caught.
        throw;
    }
}

// The session's form token is sent as a hidden field, so a POST from this form passes the token
// check.
QString tokenField(const RouteContext& context) {
    return QStringLiteral("<input type=\"hidden\" name=\"token\" value=\"%1\">")
        .arg(esc(QString::fromStdString(context.user.formToken)));
}

// Users with the grant get an empty string. Everyone else gets a note that the page is read-only
// for them.
QString noticeOfRights(const RouteContext& context) {
    return mayChange(context)
               ? QString()
               : QStringLiteral("<p class=\"aviso\">Você pode consultar esta página; para alterar, "
                                "peça ao administrador a permissão de alteração.</p>");
}

} // namespace

// The lookup runs under the mutex, and a session that has no note yields nullopt.
std::optional<BankLineCounts> BankLineNotes::get(const std::string& session) const {
    const std::lock_guard lock(lock_);
    const auto found = notes_.find(session);
    if (found == notes_.end()) return std::nullopt;
    return found->second.first;
}

// Notes are pruned only here, under the same mutex. Each call first drops every note older than
// kNoteSeconds and then stores this session's note with the current time.
void BankLineNotes::set(const std::string& session, const BankLineCounts& counts) {
    const std::lock_guard lock(lock_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::erase_if(notes_, [&](const auto& note) { return note.second.second.secsTo(now) > kNoteSeconds; });
    notes_[session] = {counts, now};
}

bool mayChange(const RouteContext& context) {
    // Builds a GrantStore from its default path on every call. A grant that was given or removed
    // therefore counts from the next request onward.
    return GrantStore(GrantStore::defaultPath()).allows(context.user.name);
}

// --- Bank accounts ---------------------------------------------------------------------------

namespace {

// Picks the singular sentence for exactly one line and the plural sentence for any other count,
// zero included.
QString unmatchedText(qint64 unmatched) {
    return unmatched == 1 ? QStringLiteral("1 linha sem conta correspondente no cadastro")
                          : QStringLiteral("%1 linhas sem conta correspondente no cadastro").arg(unmatched);
}

// The session's form token is the cache key. Without a BankLineNotes, the ledger is counted on
// every call.
BankLineCounts countsOf(const RouteContext& context) {
    if (context.bankLines)
        if (const std::optional<BankLineCounts> known = context.bankLines->get(context.user.formToken))
            return *known;
    const BankLineCounts counts = bankAccountLineCounts(context.ledger());
    if (context.bankLines) context.bankLines->set(context.user.formToken, counts);
    return counts;
}

} // namespace

// Returns the HTML of the notice about journal lines that still lack a bank account code, or an
// empty string when there is nothing to report.
QString bankAccountNotice(const RouteContext& context) {
    BankLineCounts counts;
    try {
        counts = countsOf(context);
    } catch (const DbError& e) {
        // A user the ledger server does not let read the journal still gets the list.
        const QString refusal = serverRefusal(e.text());
        // Only a permission refusal is turned into a note on the page. Any other database error
        // still reaches the caller.
        if (refusal.isEmpty()) throw;
        return QStringLiteral(
                   "<p class=\"aviso\">As linhas que aguardam o código da conta bancária não puderam ser "
                   "contadas: %1.</p>")
            .arg(esc(refusal));
    }
    // No pending lines means no notice at all, whatever the unmatched count.
    if (counts.pending == 0) return {};
    QString html =
        QStringLiteral(
            "<div class=\"pendencia\"><p><strong>%1 do diário %2 o código da conta bancária.</strong> "
            "Até serem preenchidas, os valores do Quadro 4 por conta bancária (e os quadros que os "
            "leem) não são os que a versão para Windows imprime, que as preenche antes de abrir a "
            "lista de quadros.")
            .arg(counts.pending == 1 ? QStringLiteral("1 linha")
                                     : QStringLiteral("%1 linhas").arg(counts.pending),
                 counts.pending == 1 ? QStringLiteral("aguarda") : QStringLiteral("aguardam"));
    if (counts.unmatched > 0)
        html += QStringLiteral(" Destas, %1: continuarão sem código após o acerto.")
                    .arg(unmatchedText(counts.unmatched));
    html += QStringLiteral("</p>");
    // Only a user with the grant is shown the form that fills the codes. The other users are asked
    // to find someone who has the grant.
    if (mayChange(context))
        html += QStringLiteral("<form class=\"longo\" method=\"post\" action=\"/contas-bancarias\">%1"
                               "<button type=\"submit\">Acertar as contas bancárias</button></form>")
                    .arg(tokenField(context));
    else
        html += QStringLiteral(
            "<p>Peça a um usuário com permissão de alteração que acerte as contas bancárias.</p>");
    return html + QStringLiteral("</div>");
}

// Fills the missing bank account codes of the journal, then reports how many lines received a code
// and how many have no matching account.
Reply bankAccountsRoute(const Params&, const RouteContext& context) {
    const QString what = QStringLiteral("acertar as contas bancárias do diário");
    // Checked before the ledger is touched. A refused user changes nothing and waits for nothing.
    requireChange(context, what);
    Tdm& ledger = context.ledger();
    ProgressWait wait(context.progress);
    // ACERTA_CONTAS_BANCARIA returns the number of lines that received a code. The wait object
    // passes its progress to the request's callback.
    const int filled = ledgerChange(context, what, [&] { return ACERTA_CONTAS_BANCARIA(ledger, &wait); });
    logChange(
        context,
        QStringLiteral("contas bancárias do diário acertadas (%1 linhas receberam o código)").arg(filled));
    // Recounts right after the change and replaces the session's note, so the next page's notice
    // shows the new counts without waiting for the note to expire.
    const BankLineCounts after = bankAccountLineCounts(ledger);
    if (context.bankLines) context.bankLines->set(context.user.formToken, after);
    QString body =
        QStringLiteral("<h1>Contas bancárias</h1><p class=\"ok\">%1</p>")
            .arg(filled == 1 ? QStringLiteral("1 linha do diário recebeu o código da conta bancária.")
                             : QStringLiteral("%1 linhas do diário receberam o código da conta bancária.")
                                   .arg(filled));
    if (after.unmatched > 0)
        body += QStringLiteral("<p class=\"aviso\">%1: cadastre a conta bancária e acerte novamente.</p>")
                    .arg(unmatchedText(after.unmatched));
    body += QStringLiteral("<p><a href=\"/\">Voltar à lista de quadros</a></p>");
    Reply r;
    r.body = htmlPage(QStringLiteral("Contas bancárias"), body, context.user);
    return r;
}

// --- Table 2 setting ---------------------------------------------------------------------------

QString currentForecastSetting() {
    // Reads the stored index from the shared settings file and converts it to the value the ledger
    // expects.
    return Quadro2Config::valueFor(Quadro2Config::read(Quadro2Config::settingsPath()));
}

// Shows the two choices with the stored one checked. The button is disabled for users without the
// grant, and the save route still checks the grant on its own.
Reply configurationPage(const Params&, const RouteContext& context) {
    const int index = Quadro2Config::read(Quadro2Config::settingsPath());
    // The option whose index equals the stored index gets "checked". Both options use the same
    // field name, so exactly one value is posted.
    const auto option = [&](int i, const char* value, const char* label) {
        return QStringLiteral("<label><input type=\"radio\" name=\"quadro2\" value=\"%1\"%2> %3</label>")
            .arg(QLatin1String(value), index == i ? QStringLiteral(" checked") : QString(),
                 QString::fromUtf8(label));
    };
    Reply r;
    r.body = htmlPage(
        QStringLiteral("Parâmetros"),
        QStringLiteral(
            "<h1>Parâmetro para o Quadro 2</h1><p><a href=\"/ajuda/ferramentas.html\">Ajuda</a></p>%1<form "
            "method=\"post\" action=\"/configuracao\">%2"
            "<fieldset><legend>Valores da Previsão</legend>%3%4</fieldset>"
            "<button type=\"submit\"%5>Gravar</button></form>")
            .arg(noticeOfRights(context), tokenField(context),
                 option(Quadro2Config::PorOrcamento, "O", "por Orçamento"),
                 option(Quadro2Config::PorCronograma, "C", "por Cronograma de Arrecadação"),
                 mayChange(context) ? QString() : QStringLiteral(" disabled")),
        context.user);
    return r;
}

Reply saveConfiguration(const Params& params, const RouteContext& context) {
    const QString what = QStringLiteral("gravar o parâmetro do Quadro 2");
    requireChange(context, what);
    const QString value = params.value(QStringLiteral("quadro2"));
    // Only "O" or "C" is accepted, and case matters: "o" is refused with a 400.
    if (value != QLatin1String("O") && value != QLatin1String("C"))
        throw WebError{400,
                       QStringLiteral("Escolha os valores da previsão: por Orçamento (O) ou por Cronograma "
                                      "de Arrecadação (C).")};
    const QString path = Quadro2Config::settingsPath();
    try {
        // A DbError from writing the file becomes a 500 page, and the change is not logged.
        Quadro2Config::write(path, Quadro2Config::indexFor(value));
    } catch (const DbError& e) {
        throw WebError{500, QStringLiteral("O parâmetro não pôde ser gravado: %1").arg(e.text())};
    }
    logChange(context, QStringLiteral("parâmetro do Quadro 2 = %1").arg(value));
    Reply r;
    r.body = htmlPage(
        QStringLiteral("Parâmetros"),
        QStringLiteral("<h1>Parâmetro para o Quadro 2</h1><p class=\"ok\">Gravado: valores da "
                       "previsão %1. Os próximos quadros já o usam.</p>"
                       "<p><a href=\"/configuracao\">Voltar</a> · <a href=\"/\">Lista de quadros</a></p>")
            .arg(value == QLatin1String("O") ? QStringLiteral("por Orçamento")
                                             : QStringLiteral("por Cronograma de Arrecadação")),
        context.user);
    return r;
}

// --- Signatures ------------------------------------------------------------------------------

namespace {

// These names become the suffixes of the form fields, such as mostrar_esquerda or nome_direita.
// The save route reads the fields back by the same suffixes.
const char* const kPlaces[3] = {"esquerda", "centro", "direita"};
const char* const kPlaceTitles[3] = {"Assinatura da Esquerda", "Assinatura do Centro",
                                     "Assinatura da Direita"};

struct Entity {
    QString code;
    QString label;
};

// An empty TABEMPRESA gives an empty list, which the signatures page turns into a 404. Otherwise
// the list starts with the consolidated entry, code "0", followed by each entity in code order.
std::vector<Entity> entities(Tdm& dm) {
    std::vector<Entity> out;
    const QueryResult r = dm.select(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    if (r.isEmpty()) return out;
    out.push_back({QStringLiteral("0"), QStringLiteral("0 - CONSOLIDADO")});
    for (int i = 0; i < r.size(); ++i) {
        const QString label = r.text(i, QStringLiteral("EMPRESA")).trimmed() + QStringLiteral(" - ") +
                              r.text(i, QStringLiteral("NOME"));
        // The code is taken from the built label by entityCodeOfItem, the same way a code is read
        // back from a chosen item.
        out.push_back({entityCodeOfItem(label), label});
    }
    return out;
}

// Identifies the entity's row as a form showed it, so that a save can tell whether another
// workstation changed it since.
QString versionOf(const std::optional<EntitySignatures>& row) {
    // With no stored row the version is the hash of "0". With a row it is the hash of "1" followed
    // by every field of the three places, each preceded by the 0x1f separator. The result is 64
    // hex characters.
    QByteArray bytes = row ? QByteArray("1") : QByteArray("0");
    if (row)
        for (const Signature& s : row->places)
            bytes += '\x1f' + QByteArray(s.faz ? "1" : "0") + '\x1f' + s.nome.toUtf8() + '\x1f' +
                     s.cargo.toUtf8() + '\x1f' + s.cpf.toUtf8() + '\x1f' + QByteArray::number(s.tipo);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The entity asked for; without one, the client's, whose signatures the reports print.
QString entityParam(const Params& params, const std::vector<Entity>& list, Tdm& dm) {
    // With no "entidade" parameter, the client entity is used. Either way the code must be in the
    // list, or the request gets a 404 echoing at most 20 characters of the code.
    const QString asked = params.value(QStringLiteral("entidade"));
    const QString code = entityCode(asked.isEmpty() ? report::clientEntity(dm) : asked);
    for (const Entity& e : list)
        if (e.code == code) return code;
    throw WebError{404, QStringLiteral("A entidade \"%1\" não está no cadastro.").arg(code.left(20))};
}

// Builds a fresh SignatureSet on each call. The save route therefore compares versions against the
// ledger's state at save time.
SignatureSet readSignatures(Tdm& dm) {
    SignatureSet set;
    set.prepare(dm);
    return set;
}

} // namespace

Reply signaturesPage(const Params& params, const RouteContext& context) {
    Tdm& dm = context.ledger();
    const std::vector<Entity> list = entities(dm);
    // Without any entity there is nothing to choose from, so the page is refused with a 404.
    if (list.empty()) throw WebError{404, QStringLiteral("Não há entidades no cadastro (TABEMPRESA).")};
    const QString code = entityParam(params, list, dm);
    const SignatureSet set = readSignatures(dm);
    const std::optional<EntitySignatures> row = set.find(code);
    const QStringList roles = signatureRoles();
    QString choice;
    for (const Entity& e : list)
        choice +=
            QStringLiteral("<option value=\"%1\"%2>%3</option>")
                .arg(esc(e.code), e.code == code ? QStringLiteral(" selected") : QString(), esc(e.label));
    QString body =
        QStringLiteral(
            "<h1>Definições de assinaturas para relatórios</h1>"
            "<p><a href=\"/ajuda/assinaturas.html\">Ajuda</a></p>%1"
            "<form method=\"get\" action=\"/assinaturas\"><label>Entidade: <select "
            "name=\"entidade\">%2</select></label> <button type=\"submit\">Mostrar</button></form>")
            .arg(noticeOfRights(context), choice);
    // Filling a position from the entity's officer of a role: a plain question, nothing saved.
    QString fills;
    QString places;
    for (int k = 0; k < 3; ++k) {
        const QString place = QLatin1String(kPlaces[k]);
        // An entity with no stored signatures starts with each place shown, empty fields and role
        // 0.
        Signature s = row ? row->places[size_t(k)] : Signature{true, {}, {}, {}, 0};
        bool ok = false;
        // A valid preencher_ value must lie between 1 and the number of roles minus one, so role 0
        // never fills anything. If no officer is found for the role, only the role changes.
        const int fill = params.value(QStringLiteral("preencher_") + place).toInt(&ok);
        if (ok && fill > 0 && fill < roles.size()) {
            s.tipo = fill;
            if (const std::optional<Officer> officer = officerFor(dm, code, fill)) {
                s.nome = officer->nome;
                s.cargo = officer->cargo;
                s.cpf = officer->cpf;
            }
        }
        // The same role list is used twice: in the place's own select, and in the fill form below.
        QString options;
        for (int i = 0; i < roles.size(); ++i)
            options += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                           .arg(i)
                           .arg(i == s.tipo ? QStringLiteral(" selected") : QString(), esc(roles[i]));
        places +=
            QStringLiteral(
                "<fieldset><legend>%1</legend>"
                "<label><input type=\"checkbox\" name=\"mostrar_%2\"%3> Mostrar Assinatura no "
                "Relatorio</label><br>"
                "<label>Cargo da lista: <select name=\"tipo_%2\">%4</select></label><br>"
                "<label>Nome: <input name=\"nome_%2\" maxlength=\"200\" size=\"50\" value=\"%5\"></label><br>"
                "<label>Cargo: <input name=\"cargo_%2\" maxlength=\"200\" size=\"50\" "
                "value=\"%6\"></label><br>"
                "<label>CPF: <input name=\"cpf_%2\" maxlength=\"20\" size=\"20\" value=\"%7\"></label>"
                "</fieldset>")
                .arg(QString::fromUtf8(kPlaceTitles[k]), place,
                     s.faz ? QStringLiteral(" checked") : QString(), options, esc(s.nome), esc(s.cargo),
                     esc(s.cpf));
        // The fill forms use GET, so filling only reloads the page. The hidden version still
        // describes the stored row, not the filled values.
        fills += QStringLiteral(
                     "<form method=\"get\" action=\"/assinaturas\"><input type=\"hidden\" name=\"entidade\" "
                     "value=\"%1\"><label>%2: preencher pelo cargo <select name=\"preencher_%3\">%4</select>"
                     "</label> <button type=\"submit\">Preencher</button></form>")
                     .arg(esc(code), QString::fromUtf8(kPlaceTitles[k]), place, options);
    }
    body += QStringLiteral("<div class=\"preencher\">%1</div>").arg(fills);
    // The save form carries the session token, the entity and the version of the row as loaded.
    // The Confirmar button is disabled for users without the grant.
    body += QStringLiteral("<form method=\"post\" action=\"/assinaturas\">%1"
                           "<input type=\"hidden\" name=\"entidade\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"versao\" value=\"%3\">%4"
                           "<button type=\"submit\"%5>Confirmar</button></form>")
                .arg(tokenField(context), esc(code), versionOf(row), places,
                     mayChange(context) ? QString() : QStringLiteral(" disabled"));
    Reply r;
    r.body = htmlPage(QStringLiteral("Assinaturas"), body, context.user);
    return r;
}

// Saves the three signature places of one entity, as posted by the signatures form.
Reply saveSignatures(const Params& params, const RouteContext& context) {
    const QString what = QStringLiteral("gravar as assinaturas");
    requireChange(context, what);
    Tdm& dm = context.ledger();
    const std::vector<Entity> list = entities(dm);
    const QString code = entityParam(params, list, dm);
    const int roleCount = int(signatureRoles().size());
    EntitySignatures e;
    e.codEmpresa = code;
    for (int k = 0; k < 3; ++k) {
        const QString place = QLatin1String(kPlaces[k]);
        Signature& s = e.places[size_t(k)];
        // A checkbox sends its field only when it is ticked, so the field's presence alone decides
        // whether the signature is shown.
        s.faz = params.contains(QStringLiteral("mostrar_") + place);
        // As the desktop's fields take them: upper case, within their lengths.
        s.nome = params.value(QStringLiteral("nome_") + place).left(200).toUpper();
        s.cargo = params.value(QStringLiteral("cargo_") + place).left(200).toUpper();
        s.cpf = params.value(QStringLiteral("cpf_") + place).left(20).toUpper();
        bool ok = false;
        const int tipo = params.value(QStringLiteral("tipo_") + place).toInt(&ok);
        // A role that is missing, not a number or out of range is stored as 0.
        s.tipo = ok && tipo >= 0 && tipo < roleCount ? tipo : 0;
    }
    const QString conflict = QStringLiteral(
        "As assinaturas não foram salvas: outra estação alterou as assinaturas desta entidade "
        "depois que esta página foi aberta. Abra a página novamente para ver o que está gravado.");
    // The read, the version check and the save run inside ledgerChange, so a server refusal or a
    // held lock still maps to 403 or 503.
    ledgerChange(context, what, [&] {
        SignatureSet set = readSignatures(dm);
        if (versionOf(set.find(code)) != params.value(QStringLiteral("versao")))
            throw WebError{409, conflict};
        set.put(e);
        try {
            // A SignatureConflict raised while saving gets the same 409 as a version mismatch.
            set.save(dm);
        } catch (const SignatureConflict&) {
            throw WebError{409, conflict};
        }
        // The return value is never used. It exists only so that ledgerChange has a value to
        // return.
        return 0;
    });
    // The change is logged only after the save returned without any error.
    logChange(context, QStringLiteral("assinaturas da entidade %1").arg(code));
    Reply r;
    r.body = htmlPage(QStringLiteral("Assinaturas"),
                      QStringLiteral("<h1>Assinaturas</h1><p class=\"ok\">Salvo com Sucesso!</p>"
                                     "<p><a href=\"/assinaturas?entidade=%1\">Voltar às assinaturas</a> · "
                                     "<a href=\"/\">Lista de quadros</a></p>")
                          .arg(queryValue(code)),
                      context.user);
    return r;
}

} // namespace tesmira::web
