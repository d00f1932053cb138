#include "web/Routes.h"

#include "reports/GuidePages.h"
#include "reports/PackagePrint.h"
#include "reports/ReportFileName.h"
#include "reports/ReportPainter.h"
#include "reports/ReportTable.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TableList.h"
#include "reports/TableModules.h"
#include "reports/TablePrint.h"
#include "reports/TableReports.h"
#include "reports/WaitScreen.h"
#include "web/ChangeRoutes.h"
#include "web/ProgressWait.h"
#include "web/TableHtml.h"
#include "web/WebPeriod.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace tesmira::web {

namespace {

enum class Format { Html, Pdf, Xlsx, Csv };

// Builds the period form with two modes: "t" (a quarter) and "d" (a date range). The inputs of the
// mode not chosen are disabled, and browsers do not submit disabled fields. The first .arg fills
// %1 to %8 and the second fills the three placeholders left, %9 to %11, in that order; `extra` is
// placed just before the button.
QString periodChoiceForm(const WebPeriod& p, const QString& action, const QString& extra = {}) {
    QString quarters;
    // Four options, one per quarter; the period's current quarter is preselected.
    for (int q = 1; q <= 4; ++q)
        quarters += QStringLiteral("<option value=\"%1\"%2>%1º trimestre</option>")
                        .arg(q)
                        .arg(p.quarter == q ? QStringLiteral(" selected") : QString());
    const QString date = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral(
               "<form method=\"get\" action=\"%1\"><fieldset><legend>Período</legend>"
               "<label><input type=\"radio\" name=\"modo\" value=\"t\"%2> "
               "Trimestre "
               "<select name=\"trimestre\"%3>%4</select></label>"
               "<label><input type=\"radio\" name=\"modo\" value=\"d\"%5> De "
               "<input name=\"de\" size=\"10\" placeholder=\"DD/MM/AAAA\" value=\"%6\"%7></label>"
               "<label>até <input name=\"ate\" size=\"10\" placeholder=\"DD/MM/AAAA\" value=\"%8\"%7></label>"
               "<label>Unidade <select name=\"unidade\"><option value=\"1\"%9>R$ 1,00</option>"
               "<option value=\"1000\"%10>R$ 1.000,00</option></select></label>%11"
               "<button type=\"submit\">Escolher</button></fieldset></form>")
        .arg(action, p.quarter ? QStringLiteral(" checked") : QString(),
             p.quarter ? QString() : QStringLiteral(" disabled"), quarters,
             p.quarter ? QString() : QStringLiteral(" checked"),
             p.quarter ? QString() : p.from.toString(date),
             p.quarter ? QStringLiteral(" disabled") : QString(), p.quarter ? QString() : p.to.toString(date))
        .arg(p.unit == 1 ? QStringLiteral(" selected") : QString(),
             p.unit == 1000 ? QStringLiteral(" selected") : QString(), extra);
}

QString listCaption(TableId table) {
    for (const TableListItem& item : tableListItems())
        if (item.table == table)
            return QStringLiteral("%1 - %2").arg(QString::fromUtf8(item.quadro),
                                                 QString::fromUtf8(item.demonstrativo));
    // A table missing from the list still gets a caption built from its name.
    return QStringLiteral("Quadro %1").arg(tableName(table));
}

// Every printable table of the period in one PDF, computed from one snapshot.
Reply packagePdf(const Params& params, const RouteContext& context) {
    const WebPeriod period = periodParams(params);
    Tdm& ledger = context.ledger();
    ProgressWait wait(context.progress);
    const PackagePrint package =
        printPackage(ledger,
                     PackageRequest{printableTables(), period.quarter, period.from, period.to, period.unit,
                                    mayChange(context), currentForecastSetting()},
                     &wait);
    // A refusal from the print is reported to the user with status 400, and nothing is rendered.
    if (!package.refusal.isEmpty()) throw WebError{400, package.refusal};
    if (context.progress) context.progress(QStringLiteral("Gerando o PDF dos quadros..."));
    Reply r;
    r.body = report::pdfDocument(packageReport(ledger, package), packageTitle(package));
    // An empty message clears the progress line once the PDF is done.
    if (context.progress) context.progress(QString());
    r.contentType = "application/pdf";
    const QString fileName = packageFileBaseName(package.from, package.to) + QStringLiteral(".pdf");
    // The filename* form carries the UTF-8 file name percent-encoded, so accented names survive
    // the header.
    r.headers.push_back(
        {std::string("Content-Disposition"), QStringLiteral("inline; filename*=UTF-8''%1")
                                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileName)))
                                                 .toStdString()});
    return r;
}

} // namespace

QString progressScript() {
    // /tesmira.js fills it.
    return QStringLiteral("<p id=\"progresso\" aria-live=\"polite\"></p>");
}

Reply tableListPage(const Params& params, const RouteContext& context) {
    const WebPeriod period = periodParams(params, false);
    QString rows;
    for (const TableListItem& item : tableListItems()) {
        const TableId table = item.table;
        const QString base = QStringLiteral("/quadros/") + tableName(table);
        const QString q = period.query();
        QString links = QStringLiteral("<a class=\"longo\" href=\"%1?%2\">Ver</a>").arg(base, q);
        // The PDF link appears only for tables with a report layout, matching the 404 that
        // tableRoute gives otherwise.
        if (report::hasLayout(table))
            links += QStringLiteral(" · <a class=\"longo\" href=\"%1.pdf?%2\" target=\"_blank\">PDF</a>")
                         .arg(base, q);
        links += QStringLiteral(" · <a class=\"longo\" href=\"%1.xlsx?%2\">XLSX</a>"
                                " · <a class=\"longo\" href=\"%1.csv?%2\">CSV</a>")
                     .arg(base, q);
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(esc(QString::fromUtf8(item.numero)), esc(QString::fromUtf8(item.quadro)),
                         esc(QString::fromUtf8(item.demonstrativo)), links);
    }
    Reply r;
    // Placeholders are filled in numeric order, so the bank account notice (%5) comes right after
    // the heading, before the period form (%1).
    r.body = htmlPage(
        QStringLiteral("Quadros"),
        QStringLiteral("<h1>Relação de Quadros do Ensino</h1>%5%1"
                       "<div class=\"rolagem\"><table><tr><th>Nº</th><th>QUADRO</th>"
                       "<th>DEMONSTRATIVO</th><th>Abrir</th></tr>%2</table></div>"
                       "<p><a class=\"longo\" href=\"/quadros/todos.pdf?%3\" target=\"_blank\">Imprimir "
                       "todos os quadros deste período (PDF)</a></p>"
                       "<p><a class=\"longo\" href=\"/minimos?%3\">Verificar os mínimos legais "
                       "deste período</a></p>%4")
            .arg(periodChoiceForm(period, QStringLiteral("/")), rows, period.query(), progressScript(),
                 bankAccountNotice(context)),
        context.user);
    return r;
}

Reply tableRoute(const QString& path, const Params& params, const RouteContext& context) {
    QString name = path;
    Format format = Format::Html;
    for (const auto& [suffix, f] :
         {std::pair{".pdf", Format::Pdf}, std::pair{".xlsx", Format::Xlsx}, std::pair{".csv", Format::Csv}}) {
        if (name.endsWith(QLatin1String(suffix))) {
            name.chop(qsizetype(qstrlen(suffix)));
            format = f;
            break;
        }
    }
    if (name == QLatin1String("todos") && format == Format::Pdf) return packagePdf(params, context);
    const std::optional<TableId> id = parseTable(name);
    if (!id)
        throw WebError{404, QStringLiteral("O quadro \"%1\" não existe. Quadros disponíveis: %2.")
                                .arg(name.left(40), tableNames().join(QStringLiteral(", ")))};
    const TableId table = *id;
    // A PDF needs a report layout; Table 7 gets its own message pointing to the page and the
    // spreadsheet.
    if (format == Format::Pdf && !report::hasLayout(table))
        throw WebError{
            404, table == TableId::Q7
                     ? QStringLiteral("O quadro 7 não tem relatório; veja-o como página ou planilha.")
                     : QStringLiteral("O relatório do quadro %1 ainda não está disponível nesta versão.")
                           .arg(name)};
    const WebPeriod period = periodParams(params);

    Tdm& ledger = context.ledger();
    ProgressWait wait(context.progress);
    const TablePrint print =
        printTable(ledger,
                   TableRequest{table, period.quarter, period.from, period.to, period.unit,
                                mayChange(context), currentForecastSetting()},
                   &wait);
    if (!print.refusal.isEmpty()) throw WebError{400, print.refusal};

    Reply r;
    const QString fileName = report::reportFileBaseName(name, print.from, print.to);
    // "inline" lets the browser show the PDF, while "attachment" makes CSV and XLSX downloads; all
    // three share the report's base file name.
    const auto disposition = [&](const char* how, const char* extension) {
        const QString name = fileName + QLatin1String(extension);
        return std::pair{std::string("Content-Disposition"),
                         QStringLiteral("%1; filename*=UTF-8''%2")
                             .arg(QLatin1String(how), QString::fromLatin1(QUrl::toPercentEncoding(name)))
                             .toStdString()};
    };
    if (format == Format::Pdf) {
        if (context.progress) context.progress(QStringLiteral("Gerando o PDF do Quadro %1...").arg(name));
        r.body = report::pdfDocument(printedReport(ledger, print), QStringLiteral("Quadro %1").arg(name));
        if (context.progress) context.progress(QString());
        r.contentType = "application/pdf";
        r.headers.push_back(disposition("inline", ".pdf"));
        return r;
    }
    // Downloads are for people: titled as the report, as the desktop saves them.
    report::SpreadsheetTable sheet = printedSheet(print);
    sheet.headings = report::Headings::ReportTitles;
    if (format == Format::Csv) {
        // The CSV format follows the system locale.
        r.body = report::csvText(sheet, report::csvFormat(QLocale::system()));
        r.contentType = "text/csv; charset=utf-8";
        r.headers.push_back(disposition("attachment", ".csv"));
        return r;
    }
    if (format == Format::Xlsx) {
        // The spreadsheet is written to a file in a temporary directory and read back into the
        // reply; QTemporaryDir removes the directory when it goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("quadro.xlsx"));
        report::writeXlsx(sheet, file);
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw WebError{500, QStringLiteral("A planilha não pôde ser lida.")};
        r.body = in.readAll();
        r.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        r.headers.push_back(disposition("attachment", ".xlsx"));
        return r;
    }
    QString body = QStringLiteral("<h1>%1</h1><div class=\"cabecalho-quadro\">").arg(esc(listCaption(table)));
    for (const QString& line : sheet.heading)
        body += QStringLiteral("<p>%1</p>").arg(esc(line));
    body += QStringLiteral("</div>");
    const QString base = QStringLiteral("/quadros/") + name;
    const QString q = period.query();
    body += QStringLiteral("<p class=\"acoes\">");
    if (report::hasLayout(table))
        body +=
            QStringLiteral("<a class=\"longo\" href=\"%1.pdf?%2\" target=\"_blank\">PDF</a> · ").arg(base, q);
    body += QStringLiteral("<a href=\"%1.xlsx?%2\">XLSX</a> · <a href=\"%1.csv?%2\">CSV</a> · "
                           "<a href=\"/?%2\">Lista de quadros</a> · <a href=\"/ajuda/%3\">Ajuda</a></p>")
                .arg(base, q, guidePageForTable(table));
    body += QStringLiteral("<p class=\"acoes\">Cada valor sublinhado leva às linhas que o compõem.</p>");
    // The sheet's row sets are passed on as named sets, so the links address figures by those row
    // sets.
    NamedRowSets rowSets;
    for (const auto& [setName, rows] : sheet.rowSets)
        rowSets.emplace_back(setName, rows);
    if (report::hasLayout(table)) {
        const auto def = report::tableReport(*print.module, report::loadFrameData(ledger, *print.module));
        // The report is tabulated with Brazilian Portuguese formatting, whatever the system
        // locale.
        body += reportTableHtml(table,
                                report::tabulateReport(*def, QLocale(QLocale::Portuguese, QLocale::Brazil)),
                                rowSets, period);
    } else {
        body += rowSetsHtml(table, rowSets, period);
    }
    body += progressScript();
    r.body = htmlPage(listCaption(table), body, context.user);
    return r;
}

} // namespace tesmira::web
