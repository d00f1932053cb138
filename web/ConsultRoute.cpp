/*
 * Serves the account consultation as a filter form, an HTML result table or a CSV download. A
 * plain visit only shows the form. A search (the form's button, or any CSV request) copies each
 * field listed in kFields into a Filter through its member pointer, parses the two dates and runs
 * the search on the request's ledger connection. It then renders the rows. The form always echoes
 * the submitted values, and the page's CSV link repeats the current query, so the download
 * reproduces the same search.
 */
#include "web/Routes.h"

#include "cli/ConsultOutput.h"
#include "tools/AccountConsultation.h"

namespace tesmira::web {

namespace {

// The filters: the form's field names and where each goes; longer texts than any code of the
// ledger are refused.
constexpr qsizetype kMaxFilterLength = 60;

// One filter field: its query parameter, the label shown beside it and the Filter member that
// receives its text. Parsing and the form walk the same table, so they cannot disagree.
struct FilterField {
    const char* param;
    const char* label;
    QString AccountConsultation::Filter::*member;
};
const FilterField kFields[] = {
    {"conta", "Conta", &AccountConsultation::Filter::conta},
    {"funcao", "Função", &AccountConsultation::Filter::funcao},
    {"sub1", "Subfunção de", &AccountConsultation::Filter::sub1},
    {"sub2", "até", &AccountConsultation::Filter::sub2},
    {"fonte", "Fonte", &AccountConsultation::Filter::fon},
    {"catec", "Categoria", &AccountConsultation::Filter::catec},
    {"vingrupo", "Grupo de aplicação", &AccountConsultation::Filter::vinGrupo},
    {"vincodigo", "Código de aplicação", &AccountConsultation::Filter::vinCodigo},
};

// A blank field gives an invalid QDate, meaning no bound. Any other text must be dd/MM/yyyy:
// "05/03/2020" is 5 March, while "2020-03-05" is refused with 400. The message quotes at most 40
// characters of the text.
QDate dateFilter(const Params& params, const char* name, const char* what) {
    const QString text = params.value(QLatin1String(name)).trimmed();
    if (text.isEmpty()) return {};
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw WebError{400, QStringLiteral("A data %1 \"%2\" não é uma data válida (use DD/MM/AAAA).")
                                .arg(QLatin1String(what), text.left(40))};
    return d;
}

// Refills each input with the escaped value just submitted, so a search can be adjusted. Each
// filter input's maxlength is kMaxFilterLength, so the browser's limit matches the server's check.
QString formHtml(const Params& params) {
    QString fields;
    for (const FilterField& f : kFields)
        fields +=
            QStringLiteral("<label>%1 <input name=\"%2\" size=\"12\" maxlength=\"%3\" value=\"%4\"></label>")
                .arg(esc(QString::fromUtf8(f.label)), QLatin1String(f.param))
                .arg(kMaxFilterLength)
                .arg(esc(params.value(QLatin1String(f.param))));
    return QStringLiteral(
               "<form class=\"longo\" method=\"get\" action=\"/consulta\"><fieldset>"
               "<legend>Filtros</legend>%1<label>De <input name=\"de\" size=\"10\" "
               "placeholder=\"DD/MM/AAAA\" value=\"%2\"></label><label>até <input name=\"ate\" size=\"10\" "
               "placeholder=\"DD/MM/AAAA\" value=\"%3\"></label><button type=\"submit\" name=\"pesquisar\" "
               "value=\"1\">Pesquisar</button></fieldset></form>")
        .arg(fields, esc(params.value(QStringLiteral("de"))), esc(params.value(QStringLiteral("ate"))));
}

} // namespace

Reply consultRoute(bool csv, const Params& params, const RouteContext& context) {
    Reply r;
    // A CSV request always searches; the HTML page searches only when the submit button has put
    // "pesquisar" in the query.
    const bool search = csv || params.contains(QStringLiteral("pesquisar"));
    if (!search) {
        r.body =
            htmlPage(QStringLiteral("Consulta de contas"),
                     QStringLiteral(
                         "<h1>Consulta de contas</h1><p><a href=\"/ajuda/ferramentas.html\">Ajuda</a></p>") +
                         formHtml(params) +
                         QStringLiteral("<p>%1</p>").arg(esc(AccountConsultation::initialStatusText())),
                     context.user);
        return r;
    }
    AccountConsultation::Filter f;
    for (const FilterField& field : kFields) {
        const QString value = params.value(QLatin1String(field.param));
        // Checked before assigning: a 61-character value is refused with 400 naming the field's
        // label.
        if (value.size() > kMaxFilterLength)
            throw WebError{400, QStringLiteral("O filtro %1 passa de %2 caracteres.")
                                    .arg(QString::fromUtf8(field.label))
                                    .arg(kMaxFilterLength)};
        f.*field.member = value;
    }
    f.dataIni = dateFilter(params, "de", "inicial");
    f.dataFim = dateFilter(params, "ate", "final");
    // Both dates must be valid or both invalid; giving only one is refused.
    if (f.dataIni.isValid() != f.dataFim.isValid())
        throw WebError{400, QStringLiteral("Informe as duas datas, inicial e final, ou nenhuma.")};
    // The window completes the range when the first field is left; the page does the same.
    AccountConsultation::edSub1Exit(f);

    AccountConsultation consultation;
    // A failed search turns the consultation's own message into the 400 reply.
    if (!consultation.pesquisa(context.ledger(), f, nullptr)) throw WebError{400, consultation.MsgErro()};
    const QStringList columns = AccountConsultation::columnNames();
    if (csv) {
        r.body = consultCsv(consultation);
        r.contentType = "text/csv; charset=utf-8";
        r.headers.push_back({"Content-Disposition", "attachment; filename=\"consulta.csv\""});
        return r;
    }
    QString table = QStringLiteral("<div class=\"rolagem\"><table><tr>");
    for (const QString& c : columns)
        table += QStringLiteral("<th>%1</th>").arg(esc(c));
    table += QStringLiteral("</tr>");
    // Amounts are held in cents and divided by 100 for display: 12345 shows as 123.45 in
    // brazilianAmount's format.
    for (const AccountConsultation::Row& row : consultation.rows()) {
        table +=
            QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td>"
                           "<td>%8</td><td>%9</td>")
                .arg(esc(row.BALCO), row.DATAE.toString(QStringLiteral("dd/MM/yyyy")), esc(row.FUNCAO),
                     esc(row.SUBFUNCAO), esc(row.FONGRUPO), esc(row.VINGRUPO), esc(row.VINCODIGO),
                     esc(row.CATEC), esc(row.NOME));
        table +=
            QStringLiteral("<td class=\"n\">%1</td></tr>").arg(brazilianAmount(double(row.EMPENHADO) / 100));
    }
    table += QStringLiteral("</table></div>");
    QString query;
    // Rebuilds the query string from every parameter, "pesquisar" included, so the CSV link
    // repeats exactly this search. Each key and value goes through queryValue, and the whole
    // string is then passed through esc for the href.
    for (auto it = params.begin(); it != params.end(); ++it)
        query += (query.isEmpty() ? QString() : QStringLiteral("&")) + queryValue(it.key()) +
                 QLatin1Char('=') + queryValue(it.value());
    r.body = htmlPage(QStringLiteral("Consulta de contas"),
                      QStringLiteral("<h1>Consulta de contas</h1><p><a "
                                     "href=\"/ajuda/ferramentas.html\">Ajuda</a></p>%1<p>%2 · Total: %3 · "
                                     "<a href=\"/consulta.csv?%4\">CSV</a></p>%5%6")
                          .arg(formHtml(params),
                               esc(AccountConsultation::statusText(int(consultation.rows().size()))),
                               brazilianAmount(double(consultation.totalCents()) / 100), esc(query), table,
                               progressScript()),
                      context.user);
    return r;
}

} // namespace tesmira::web
