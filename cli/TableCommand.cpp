#include "cli/Commands.h"

#include "cli/CliOptions.h"
#include "cli/JsonOutput.h"
#include "data/DbError.h"
#include "data/Interruption.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/PrintFlow.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPainter.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TableModules.h"
#include "reports/TablePrint.h"
#include "reports/TableReports.h"
#include "tools/BankReconciliation.h"

#include <QImage>
#include <QLocale>
#include <QSaveFile>

namespace tesmira::cli {

namespace {

// Enough for the report's 8 pt text to read on a screen, small enough for a README.
constexpr double kPngDpi = 110;

} // namespace

int runTable(const QStringList& args, const CliIo& io) {
    const Options o(args,
                    {QStringLiteral("--quarter"), QStringLiteral("--from"), QStringLiteral("--to"),
                     QStringLiteral("--unit"), QStringLiteral("--format"), QStringLiteral("--output"),
                     QStringLiteral("--pdf"), QStringLiteral("--png")},
                    {});
    if (o.words().size() != 1) throw UsageError{QStringLiteral("table precisa do número do quadro")};
    const QString name = o.words().front();
    if (name == QLatin1String("all") || name.contains(QLatin1Char(','))) return runPackage(o, io);
    const std::optional<TableId> parsed = parseTable(name);
    if (!parsed)
        throw UsageError{QStringLiteral("quadro desconhecido: %1 (disponíveis: %2)")
                             .arg(name, tableNames().join(QLatin1Char(' ')))};
    const TableId table = *parsed;
    const bool byQuarter = o.value("--quarter").has_value();
    if (byQuarter == (o.value("--from") || o.value("--to")))
        throw UsageError{QStringLiteral("informe --quarter ou --from e --to")};
    if (!byQuarter && !(o.value("--from") && o.value("--to")))
        throw UsageError{QStringLiteral("informe --from e --to")};
    const int quarter = byQuarter ? int(integerOption(o, "--quarter", 0, 1, 4)) : 0;
    const qint64 unit = integerOption(o, "--unit", 1, 1, 1000);
    if (unit != 1 && unit != 1000) throw UsageError{QStringLiteral("--unit aceita 1 ou 1000")};
    const QString format = o.value("--format").value_or(QStringLiteral("json"));
    if (format != QLatin1String("json") && format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        throw UsageError{QStringLiteral("formato não suportado: %1 (use json, csv ou xlsx)").arg(format)};
    if (format == QLatin1String("xlsx") && !o.value("--output"))
        throw UsageError{QStringLiteral("o formato xlsx precisa de --output ARQUIVO")};
    const std::optional<QString> pdf = o.value("--pdf");
    const std::optional<QString> png = o.value("--png");
    const bool wantReport = pdf || png;
    if (wantReport && table == TableId::Q7) throw UsageError{QStringLiteral("o quadro 7 não tem relatório")};
    if (wantReport && !report::hasLayout(table))
        throw DbError(
            QStringLiteral("O relatório do quadro %1 ainda não está disponível nesta versão.").arg(name));
    QDate from, to;
    if (!byQuarter) {
        from = dateOption(*o.value("--from"), "--from");
        to = dateOption(*o.value("--to"), "--to");
        if (from > to) throw UsageError{QStringLiteral("--from é posterior a --to")};
    }

    Tdm module;
    TerminalWait wait(io);
    const TablePrint print = printTable(module, TableRequest{table, quarter, from, to, int(unit)}, &wait);
    if (!print.refusal.isEmpty()) {
        io.err(line(print.refusal));
        return kExitUsage;
    }
    if (wantReport) {
        if (pdf) wait.note(QStringLiteral("Gravando o relatório em %1").arg(*pdf));
        const report::LaidOutReport laid = printedReport(module, print);
        if (pdf) report::writePdf(laid, *pdf, QStringLiteral("Quadro %1").arg(name));
        if (png) {
            QSaveFile file(*png);
            const QImage image = report::pageImage(laid, 0, kPngDpi);
            if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !interruption::commit(file))
                throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(*png, file.errorString()));
        }
    }
    // The desktop fills these in before its table list opens; the tool leaves that to
    // "reconcile" and says so once the table is written.
    const qint64 waiting = pendingBankAccountLines(module);
    const auto done = [&] {
        if (waiting > 0)
            io.err(line(
                QStringLiteral("aviso: %1 linha(s) do diário aguardam o código da conta bancária; os valores "
                               "por conta bancária (Quadro 4 e o que o lê) mudam depois de "
                               "\"tesmira-cli reconcile\".")
                    .arg(waiting)));
        return kExitOk;
    };
    const std::optional<QString> output = o.value("--output");
    // Every format writes the same row sets.
    const report::SpreadsheetTable sheet = printedSheet(print);
    if (format == QLatin1String("xlsx")) {
        wait.note(QStringLiteral("Gravando a planilha em %1").arg(*output));
        report::writeXlsx(sheet, *output);
    } else {
        const QByteArray bytes =
            format == QLatin1String("csv")
                ? report::csvText(sheet, report::csvFormat(QLocale::system()))
                : tableJson(name, print.fromText, print.toText, int(unit), sheet.rowSets);
        if (!output) {
            io.out(bytes);
            return done();
        }
        report::saveFile(*output, bytes);
    }
    io.out(line(*output));
    return done();
}

} // namespace tesmira::cli
