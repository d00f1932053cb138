/*
 * Builds what every page shares: the fixed style sheet and script served as files of their own,
 * the escaping helpers, the whole HTML page, the error page and amounts in Brazilian format.
 * htmlPage is the point the others feed into: it escapes the title but inserts the body as given,
 * so callers escape their own text with esc. The header's links and sign-out form appear only for
 * a signed-in user, and errorReply wraps htmlPage with the error's status.
 */
#include "web/WebPage.h"

#include <QLocale>
#include <QUrl>

namespace tesmira::web {

namespace {

// Served as /estilo.css. Classes recuo1 to recuo12 are indentation steps, and the print rule hides
// the header, forms and progress line and lifts the scroll limits of .rolagem.
const char* const kStyle = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:0;color:#1a1a1a;background:#f6f6f4}
header{background:#234;color:#fff;padding:.5em 1em;display:flex;flex-wrap:wrap;gap:1em;align-items:center}
header a{color:#fff}header form{margin-left:auto}
main{padding:1em;max-width:1300px}
table{border-collapse:collapse;background:#fff;margin:.5em 0 1.5em}
td,th{border:1px solid #bbb;padding:.2em .5em;font-size:.9em}
th{background:#e4e8ee;text-align:left}td.n{text-align:right;white-space:nowrap}
.rolagem{overflow-x:auto;max-width:100%}
.erro{background:#fde8e8;border:1px solid #c33;padding:.7em;white-space:pre-wrap}
#progresso{font-style:italic;min-height:1.3em}
pre{background:#fff;border:1px solid #bbb;padding:.5em;overflow-x:auto}
fieldset{border:1px solid #bbb;margin:.5em 0}label{margin-right:1em;display:inline-block}
input,select,button{font-size:1em}
table.quadro td,table.quadro th{white-space:nowrap}table.quadro td.b{font-weight:bold}
table.quadro thead th,tr.cabecalho th{text-align:center;vertical-align:bottom}tr.cabecalho th.n{text-align:right}
tr.grupo td{background:#eef1f5;font-weight:bold}tr.total td{background:#e4e8ee;font-weight:bold}
tr.texto td{white-space:normal}
.recuo1{padding-left:.7em}.recuo2{padding-left:1em}.recuo3{padding-left:1.3em}.recuo4{padding-left:1.6em}
.recuo5{padding-left:1.9em}.recuo6{padding-left:2.2em}.recuo7{padding-left:2.5em}.recuo8{padding-left:2.8em}
.recuo9{padding-left:3.1em}.recuo10{padding-left:3.4em}.recuo11{padding-left:3.7em}.recuo12{padding-left:4em}
.cabecalho-quadro p{margin:.2em 0}header .razao{font-size:.9em;opacity:.9}
td.cumprido{color:#006e00}td.descumprido{color:#b40000}td.abaixo{color:#aa5a00}
.pendencia{background:#fff6dd;border:1px solid #c90;padding:.5em .8em;margin:.5em 0}
.aviso{background:#fff6dd;border:1px solid #c90;padding:.4em}.ok{background:#e5f4e5;border:1px solid #393;padding:.4em}
.rolagem{max-height:80vh;overflow:auto;border:1px solid #ddd}
.assinaturas{display:flex;flex-wrap:wrap;gap:2em;margin:2em 0}
.assinatura{min-width:14em;border-top:1px solid #333;padding-top:.3em;text-align:center}.assinatura p{margin:.1em 0}
@media print{header,form,.acoes,#progresso{display:none}main{padding:0;max-width:none}
body{background:#fff}.rolagem{overflow:visible;max-height:none;border:0}
table.quadro{font-size:8pt}table.quadro a{color:inherit;text-decoration:none}tr{break-inside:avoid}}
@media (max-width:700px){main{padding:.5em}td,th{font-size:.8em}}
)";

// The progress line of a long print, and the period form's choice between a quarter and two
// dates; served as a file, since the pages' policy runs no script written into them.
const char* const kScript = R"((function(){
var t=null;
function line(){return document.getElementById('progresso');}
function poll(){fetch('/progresso',{credentials:'same-origin'}).then(function(r){return r.text();})
.then(function(s){if(line())line().textContent=s;});}
function start(){if(!line())return;line().textContent='Aguarde...';
if(t)clearInterval(t);t=setInterval(poll,700);setTimeout(function(){clearInterval(t);},600000);}
function periodo(r){var f=r.form,q=r.value==='t';f.trimestre.disabled=!q;f.de.disabled=q;f.ate.disabled=q;}
document.addEventListener('DOMContentLoaded',function(){
document.querySelectorAll('a.longo').forEach(function(a){a.addEventListener('click',start);});
document.querySelectorAll('form.longo').forEach(function(f){f.addEventListener('submit',start);});
document.querySelectorAll('input[name=modo]').forEach(function(r){
r.addEventListener('click',function(){periodo(r);});});});
window.addEventListener('pageshow',function(){if(t)clearInterval(t);if(line())line().textContent='';});
})();
)";

} // namespace

// Each call copies the literal up to its terminating NUL into a new QByteArray; pageScript below
// does the same.
QByteArray pageStyle() {
    return QByteArray(kStyle);
}

QByteArray pageScript() {
    return QByteArray(kScript);
}

// toHtmlEscaped replaces &, <, > and the double quote, which is enough for text content and for
// the double-quoted attributes this file writes.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// Percent-encodes the UTF-8 bytes and leaves only unreserved characters, so "a b/c" becomes
// "a%20b%2Fc"; the result is plain ASCII, so fromLatin1 reads it back exactly.
QString queryValue(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QByteArray htmlPage(const QString& title, const QString& body, const PageUser& user) {
    QString header = QStringLiteral("<header><strong>Tesmira</strong>");
    // An empty name, as errorReply callers pass with {}, leaves a bare header; the frame is shown
    // only when there is also a name.
    if (!user.name.isEmpty()) {
        if (!user.frame.isEmpty())
            header += QStringLiteral("<span class=\"razao\">%1</span>").arg(esc(user.frame));
        // The sign-out form carries the session's form token as "token"; the second button adds
        // todas=1 for ending every session.
        header += QStringLiteral(
                      "<a href=\"/\">Quadros</a><a href=\"/minimos\">Mínimos legais</a>"
                      "<a href=\"/consulta\">Consulta de contas</a><a href=\"/assinaturas\">Assinaturas</a>"
                      "<a href=\"/configuracao\">Parâmetros</a><a href=\"/ajuda/navegador.html\">Ajuda</a>"
                      "<form method=\"post\" action=\"/sair\"><span>%1</span> "
                      "<input type=\"hidden\" name=\"token\" value=\"%2\">"
                      "<button type=\"submit\">Sair</button> "
                      "<button type=\"submit\" name=\"todas\" value=\"1\">"
                      "Sair de todas as sessões</button></form>")
                      .arg(esc(user.name), esc(QString::fromStdString(user.formToken)));
    }
    header += QStringLiteral("</header>");
    // The three-argument arg fills %1 to %3 in a single pass, so a "%2" inside the escaped title
    // is not filled again by the header or body.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1 - Tesmira</title><link rel=\"stylesheet\" href=\"/estilo.css\">"
               "<script src=\"/tesmira.js\"></script></head><body>%2<main>%3</main></body></html>\n")
        .arg(esc(title), header, body)
        .toUtf8();
}

// The status is the error's own, and its message is escaped into the "erro" paragraph.
Reply errorReply(const WebError& error, const PageUser& user) {
    Reply r;
    r.status = error.status;
    r.body = htmlPage(QStringLiteral("Erro"),
                      QStringLiteral("<h1>Não foi possível atender</h1><p class=\"erro\">%1</p>"
                                     "<p><a href=\"/\">Voltar à lista de quadros</a></p>")
                          .arg(esc(error.message)),
                      user);
    return r;
}

QString brazilianAmount(double value) {
    // Built once, on the first call; C++ makes that first initialization thread-safe.
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // -0.0 compares equal to 0, so the assignment turns it into +0.
    if (value == 0) value = 0; // never "-0,00"
    // Fixed, two decimals, with the locale's "." grouping and "," decimal: 1234.5 gives
    // "1.234,50".
    return brazil.toString(value, 'f', 2);
}

} // namespace tesmira::web
