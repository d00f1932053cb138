#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/JsonOutput.h"
#include "data/Tdm.h"
#include "reports/PackagePrint.h"
#include "reports/ReportPainter.h"
#include "reports/SpreadsheetExport.h"

#include <algorithm>

namespace tesmira::cli {

int runPackage(const Options& o, const CliIo& io) {
    QString error;
    const std::vector<TableId> tables = parseTableList(o.words().front(), &error);
    if (tables.empty()) throw UsageError{error};
    const PeriodOptions period = periodOptions(o);
    const QString format = o.value("--format").value_or(QStringLiteral("json"));
    // One CSV file holds one set of columns: several tables go to a workbook instead.
    if (format == QLatin1String("csv"))
        throw UsageError{QStringLiteral("o formato csv vale para um quadro só; para vários quadros use json ou xlsx")};
    if (format != QLatin1String("json") && format != QLatin1String("xlsx"))
        throw UsageError{QStringLiteral("formato não suportado: %1 (use json ou xlsx)").arg(format)};
    if (format == QLatin1String("xlsx") && !o.value("--output"))
        throw UsageError{QStringLiteral("o formato xlsx precisa de --output ARQUIVO")};
    if (o.value("--png")) throw UsageError{QStringLiteral("--png vale para um quadro só")};
    const std::optional<QString> pdf = o.value("--pdf");
    if (pdf && std::find(tables.begin(), tables.end(), TableId::Q7) != tables.end())
        throw UsageError{QStringLiteral("o quadro 7 não tem relatório")};

    Tdm module;
    TerminalWait wait(io);
    const PackagePrint package =
        printPackage(module, PackageRequest{tables, period.quarter, period.from, period.to, period.unit}, &wait);
    if (!package.refusal.isEmpty()) {
        io.err(line(package.refusal));
        return kExitUsage;
    }
    if (pdf) {
        wait.note(QStringLiteral("Gravando o relatório em %1").arg(*pdf));
        report::writePdf(packageReport(module, package), *pdf, packageTitle(package));
    }
    if (format == QLatin1String("xlsx")) {
        const QString output = *o.value("--output");
        wait.note(QStringLiteral("Gravando a planilha em %1").arg(output));
        report::writeXlsx(packageSheets(package), output);
        io.out(line(output));
        return kExitOk;
    }
    std::vector<std::pair<QString, QByteArray>> documents;
    for (const TablePrint& print : package.prints) {
        const QString name = tableName(print.module->id());
        documents.emplace_back(
            name, tableJson(name, print.fromText, print.toText, period.unit, printedSheet(print).rowSets));
    }
    writeOutput(o, io, packageJson(documents));
    return kExitOk;
}

} // namespace tesmira::cli
