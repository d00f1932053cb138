#include "web/Routes.h"

#include "reports/PackagePrint.h"
#include "reports/ReportFileName.h"
#include "reports/ReportPainter.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TableList.h"
#include "reports/TableModules.h"
#include "reports/TablePrint.h"
#include "reports/TableReports.h"
#include "reports/WaitScreen.h"
#include "tables/DerivedTrace.h"
#include "tables/FigureTrace.h"
#include "tables/RowSetCells.h"
#include "web/WebPeriod.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace tesmira::web {

namespace {

// The session's progress line: which table and which of its parts is being computed.
class ProgressWait : public WaitScreen {
  public:
    explicit ProgressWait(std::function<void(const QString&)> report) : report_(std::move(report)) {}
    void show(const QString& text) override {
        current_ = text;
        if (report_) report_(text);
    }
    void step(const QString& text) override {
        if (report_) report_(current_ + QStringLiteral(" ") + text);
    }
    void hide() override {
        if (report_) report_(QString());
    }

  private:
    std::function<void(const QString&)> report_;
    QString current_;
};

enum class Format { Html, Pdf, Xlsx, Csv };

QString periodChoiceForm(const WebPeriod& p, const QString& action, const QString& extra = {}) {
    QString quarters;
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

// The part of a row set's name after "Q<table>": "A" of "Q5A", empty for "Q8".
QString partOf(TableId table, const QString& rowSetName) {
    const QString prefix = rowSetPrefix(table);
    return rowSetName.startsWith(prefix) ? rowSetName.mid(prefix.size()) : rowSetName;
}

// Where each amount of a row links: the same figure the explain command takes.
class OriginLinks {
  public:
    OriginLinks(TableId table, const QString& part, const RowSet& rows, const WebPeriod& period)
        : table_(table), part_(part), rows_(rows), period_(period), traceable_(isDataTable(table)) {
        if (traceable_) {
            columns_ = traceColumns(table);
            lines_ = traceLines(table);
        }
    }
    // The address for the cell of `field` in the row (at 1-based `position` of the part), or
    // empty when the figure cannot be traced.
    QString href(const std::vector<Cell>& cells, int position, const QString& field) const {
        try {
            return hrefOrThrow(cells, position, field);
        } catch (const TraceRequestError&) {
            return {};
        }
    }

    // A text cell of a table whose figures are derived from Tables 1 to 4: its amounts are texts
    // formatted for print in VALOR. Every amount the derived engines show is recorded, so traced.
    QString derivedHref(int position, const QString& field) const {
        if (traceable_ || !isPrintedFigureField(field)) return {};
        return link(position, part_, field);
    }

  private:
    QString hrefOrThrow(const std::vector<Cell>& cells, int position, const QString& field) const {
        if (!traceable_) return link(position, part_, field);
        if (!columns_.contains(field)) return {};
        const int seqField = rows_.fieldIndex(QStringLiteral("SEQ"));
        if (seqField < 0 || cells[size_t(seqField)].kind != CellKind::Integer) return {};
        const int seq = cells[size_t(seqField)].integer;
        // Totals and titles are not data lines: they have no postings of their own.
        if (!lines_.contains(seq)) return {};
        QStringList key;
        for (const QString& name : traceKeyFields(table_, seq)) {
            const int index = rows_.fieldIndex(name);
            if (index < 0) return {};
            const Cell& c = cells[size_t(index)];
            key << (c.kind == CellKind::Integer ? QString::number(c.integer) : c.text.trimmed());
        }
        while (!key.isEmpty() && key.back().isEmpty())
            key.removeLast();
        return link(seq, key.join(QLatin1Char('/')), field);
    }
    QString link(int seq, const QString& key, const QString& column) const {
        return QStringLiteral("/origem?quadro=%1&linha=%2&chave=%3&coluna=%4&%5")
            .arg(queryValue(tableName(table_)), QString::number(seq), queryValue(key), queryValue(column),
                 period_.query());
    }
    TableId table_;
    QString part_;
    const RowSet& rows_;
    const WebPeriod& period_;
    bool traceable_;
    QStringList columns_;
    QList<int> lines_;
};

QString rowSetHtml(TableId table, const QString& name, const RowSet& rows, const WebPeriod& period) {
    const OriginLinks links(table, partOf(table, name), rows, period);
    QString html = QStringLiteral("<h2>%1</h2><div class=\"rolagem\"><table><tr>").arg(esc(name));
    for (const FieldDef& f : rows.fields())
        html += QStringLiteral("<th>%1</th>").arg(esc(f.name));
    html += QStringLiteral("</tr>");
    int position = 0;
    forEachRow(rows, [&](const std::vector<Cell>& cells) {
        ++position;
        html += QStringLiteral("<tr>");
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            switch (c.kind) {
            case CellKind::Null:
                html += QStringLiteral("<td></td>");
                break;
            case CellKind::Integer:
                html += QStringLiteral("<td class=\"n\">%1</td>").arg(c.integer);
                break;
            case CellKind::Text: {
                // Tables 8 and 9 hold their figures as texts formatted for print.
                const QString href = links.derivedHref(position, rows.fieldDef(int(i)).name);
                html += href.isEmpty() || c.text.trimmed().isEmpty()
                            ? QStringLiteral("<td>%1</td>").arg(esc(c.text.trimmed()))
                            : QStringLiteral("<td class=\"n\"><a href=\"%1\">%2</a></td>")
                                  .arg(esc(href), esc(c.text.trimmed()));
                break;
            }
            case CellKind::Percent:
                html += QStringLiteral("<td class=\"n\">%1 %</td>").arg(brazilianAmount(c.text.toDouble()));
                break;
            case CellKind::Amount: {
                const QString amount = brazilianAmount(c.text.toDouble());
                const QString href = links.href(cells, position, rows.fieldDef(int(i)).name);
                html +=
                    href.isEmpty()
                        ? QStringLiteral("<td class=\"n\">%1</td>").arg(amount)
                        : QStringLiteral("<td class=\"n\"><a href=\"%1\">%2</a></td>").arg(esc(href), amount);
                break;
            }
            }
        }
        html += QStringLiteral("</tr>");
    });
    return html + QStringLiteral("</table></div>");
}

QString listCaption(TableId table) {
    for (const TableListItem& item : tableListItems())
        if (item.table == table)
            return QStringLiteral("%1 - %2").arg(QString::fromUtf8(item.quadro),
                                                 QString::fromUtf8(item.demonstrativo));
    return QStringLiteral("Quadro %1").arg(tableName(table));
}

// Every printable table of the period in one PDF, computed from one snapshot.
Reply packagePdf(const Params& params, const RouteContext& context) {
    const WebPeriod period = periodParams(params);
    Tdm& ledger = context.ledger();
    ProgressWait wait(context.progress);
    const PackagePrint package = printPackage(
        ledger, PackageRequest{printableTables(), period.quarter, period.from, period.to, period.unit},
        &wait);
    if (!package.refusal.isEmpty()) throw WebError{400, package.refusal};
    if (context.progress) context.progress(QStringLiteral("Gerando o PDF dos quadros..."));
    Reply r;
    r.body = report::pdfDocument(packageReport(ledger, package), packageTitle(package));
    if (context.progress) context.progress(QString());
    r.contentType = "application/pdf";
    const QString fileName = packageFileBaseName(package.from, package.to) + QStringLiteral(".pdf");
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
    r.body = htmlPage(
        QStringLiteral("Quadros"),
        QStringLiteral("<h1>Relação de Quadros do Ensino</h1>%1"
                       "<div class=\"rolagem\"><table><tr><th>Nº</th><th>QUADRO</th>"
                       "<th>DEMONSTRATIVO</th><th>Abrir</th></tr>%2</table></div>"
                       "<p><a class=\"longo\" href=\"/quadros/todos.pdf?%3\" target=\"_blank\">Imprimir "
                       "todos os quadros deste período (PDF)</a></p>"
                       "<p><a class=\"longo\" href=\"/minimos?%3\">Verificar os mínimos legais "
                       "deste período</a></p>%4")
            .arg(periodChoiceForm(period, QStringLiteral("/")), rows, period.query(), progressScript()),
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
        printTable(ledger, TableRequest{table, period.quarter, period.from, period.to, period.unit}, &wait);
    if (!print.refusal.isEmpty()) throw WebError{400, print.refusal};

    Reply r;
    const QString fileName = report::reportFileBaseName(name, print.from, print.to);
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
    const report::SpreadsheetTable sheet = printedSheet(print);
    if (format == Format::Csv) {
        r.body = report::csvText(sheet, report::csvFormat(QLocale::system()));
        r.contentType = "text/csv; charset=utf-8";
        r.headers.push_back(disposition("attachment", ".csv"));
        return r;
    }
    if (format == Format::Xlsx) {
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
    QString body = QStringLiteral("<h1>%1</h1>").arg(esc(listCaption(table)));
    for (const QString& line : sheet.heading)
        body += QStringLiteral("<p>%1</p>").arg(esc(line));
    const QString base = QStringLiteral("/quadros/") + name;
    const QString q = period.query();
    body += QStringLiteral("<p>");
    if (report::hasLayout(table))
        body +=
            QStringLiteral("<a class=\"longo\" href=\"%1.pdf?%2\" target=\"_blank\">PDF</a> · ").arg(base, q);
    body += QStringLiteral("<a href=\"%1.xlsx?%2\">XLSX</a> · <a href=\"%1.csv?%2\">CSV</a> · "
                           "<a href=\"/?%2\">Lista de quadros</a></p>")
                .arg(base, q);
    body += QStringLiteral("<p>Cada valor com sublinhado leva às linhas que o compõem.</p>");
    for (const auto& [name, rows] : sheet.rowSets)
        body += rowSetHtml(table, name, *rows, period);
    body += progressScript();
    r.body = htmlPage(listCaption(table), body, context.user);
    return r;
}

} // namespace tesmira::web
