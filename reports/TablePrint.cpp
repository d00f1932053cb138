/*
 * Runs one table print from start to finish for the tool and the web program. It resolves the
 * period from the client record, prepares the ledger and a fresh module, then runs the period
 * check and the computation. printedSheet and printedReport afterwards read the module that
 * printTable leaves in TablePrint, so printTable must come first.
 */
#include "reports/TablePrint.h"

#include "data/DbError.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/PrintFlow.h"
#include "reports/ReportFrame.h"
#include "reports/TableModules.h"
#include "reports/TableReports.h"
#include "reports/TdmQuadro1.h"

#include <stdexcept>
#include <tuple>

namespace tesmira {

std::pair<QDate, QDate> printPeriod(const QString& exerciseYear, int quarter, const QDate& from,
                                    const QDate& to) {
    // Quarter 0 passes the request's dates through as given. The exercise year is then not parsed
    // at all, so a bad MEXER only fails quarter prints.
    if (quarter == 0) return {from, to};
    const std::optional<int> year = exerciseYearOf(exerciseYear);
    if (!year)
        throw DbError(
            QStringLiteral("Ano do exercício inválido no cadastro do cliente (CADCLI.MEXER = '%1').")
                .arg(exerciseYear));
    return quarterDates(quarter, *year);
}

TablePrint printTable(Tdm& ledger, const TableRequest& request, WaitScreen* wait) {
    TablePrint print;
    const ClientRecord client = ledger.cliente();
    const QString mexer = client.MEXER;
    print.municipality = client.CLNT1;
    std::tie(print.from, print.to) = printPeriod(mexer, request.quarter, request.from, request.to);
    // An empty setting in the request falls back to what the connection's settings hold.
    ledger.forecastSetting =
        request.forecastSetting.isEmpty() ? forecastSetting(ledger.settings()) : request.forecastSetting;
    // The main window sets the suffix when it opens; the tool stands in for it.
    ledger.footerVersionSuffix = report::footerVersionSuffix(mexer.trimmed());

    print.module = createTableModule(request.table);
    // Here an unknown id gives std::invalid_argument, not DbError.
    if (!print.module) throw std::invalid_argument("unknown table");
    TdmTable& tdm = *print.module;
    // Only Table 1's module carries the revenue-code flag, so every other table skips this step.
    if (auto* q1 = dynamic_cast<TdmQuadro1*>(&tdm)) q1->rewritesRevenueCodes = request.rewriteRevenueCodes;
    tdm.setExerciseYear(mexer);
    // Unit 1000 selects index 1, while 1 and any other value select index 0.
    tdm.grUnidIndex = request.unit == 1000 ? 1 : 0;
    tdm.setWaitScreen(wait);
    // The check and imprime take the period both as dates and as DD/MM/YYYY text.
    print.fromText = print.from.toString(QStringLiteral("dd/MM/yyyy"));
    print.toText = print.to.toString(QStringLiteral("dd/MM/yyyy"));
    // The || short-circuits, so a failed check leaves the table uncomputed. Either failure leaves
    // its message in refusal without carriage returns, and success leaves refusal empty.
    if (!checkPrintPeriod(request.table, mexer, print.from, print.to, tdm) ||
        !tdm.imprime(print.fromText, print.toText, print.from, print.to))
        print.refusal = QString(tdm.MsgErro()).remove(QLatin1Char('\r'));
    tdm.setWaitScreen(nullptr);
    return print;
}

report::SpreadsheetTable printedSheet(const TablePrint& print) {
    // The entity's name as the print's snapshot read it, with the rows.
    const auto& printed = print.module->printedLedger();
    // When the module kept no printed snapshot, the name read at print time is used instead.
    return report::spreadsheetTable(*print.module, printed ? printed->client.CLNT1 : print.municipality);
}

report::LaidOutReport printedReport(Tdm& ledger, const TablePrint& print) {
    const TableId table = print.module->id();
    // Checked before building, so a table without a layout gets a DbError that names it.
    if (!report::hasLayout(table))
        throw DbError(QStringLiteral("O relatório do quadro %1 ainda não está disponível nesta versão.")
                          .arg(tableName(table)));
    const auto def = report::tableReport(*print.module, report::loadFrameData(ledger, *print.module));
    return report::layoutReport(*def);
}

} // namespace tesmira
