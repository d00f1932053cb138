#include "cli/Commands.h"

#include "cli/CliOptions.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/AuditReport.h"
#include "reports/ComplianceReport.h"
#include "reports/FigureExplanation.h"
#include "reports/PrintFlow.h"
#include "reports/ReportPainter.h"
#include "reports/TableModules.h"

#include <optional>

namespace tesmira::cli {

namespace {

// The period the options name in the exercise year; nothing once the refusal is printed.
std::optional<AuditPeriod> periodOrRefusal(const PeriodOptions& p, const CliIo& io) {
    AuditPeriod period;
    const QString refusal = resolveAuditPeriod(p.quarter, p.from, p.to, period);
    if (refusal.isEmpty()) return period;
    io.err(line(refusal));
    return std::nullopt;
}

} // namespace

int runCheck(const QStringList& args, const CliIo& io) {
    const Options o(args,
                    {QStringLiteral("--quarter"), QStringLiteral("--from"), QStringLiteral("--to"),
                     QStringLiteral("--unit"), QStringLiteral("--format"), QStringLiteral("--pdf")},
                    {});
    if (!o.words().isEmpty())
        throw UsageError{QStringLiteral("argumento inesperado: %1").arg(o.words().front())};
    const PeriodOptions p = periodOptions(o);
    const QString format = o.value("--format").value_or(QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw UsageError{QStringLiteral("formato não suportado: %1 (use text ou json)").arg(format)};

    Tdm module;
    module.forecastSetting = forecastSetting(module.settings());
    TerminalWait wait(io);
    wait.show(QStringLiteral("Verificando os mínimos legais..."));
    AuditPeriod period;
    ComplianceResult result;
    const QString refusal = runComplianceCheck(module, p.quarter, p.from, p.to, p.unit, period, result);
    if (!refusal.isEmpty()) {
        io.err(line(refusal));
        return kExitUsage;
    }
    if (const std::optional<QString> pdf = o.value("--pdf")) {
        module.footerVersionSuffix = report::footerVersionSuffix(module.cliente().MEXER.trimmed());
        wait.note(QStringLiteral("Gravando o relatório em %1").arg(*pdf));
        report::writePdf(
            report::complianceReport(result, report::complianceFrameData(module, period, p.unit)), *pdf,
            QStringLiteral("Verificação dos Mínimos Legais"));
    }
    io.out(format == QLatin1String("json") ? complianceJson(result) : complianceText(result).toUtf8());
    return result.allMet() ? kExitOk : kExitUnmet;
}

int runExplain(const QStringList& args, const CliIo& io) {
    const Options o(args,
                    {QStringLiteral("--table"), QStringLiteral("--seq"), QStringLiteral("--key"),
                     QStringLiteral("--column"), QStringLiteral("--quarter"), QStringLiteral("--from"),
                     QStringLiteral("--to"), QStringLiteral("--unit")},
                    {});
    if (!o.words().isEmpty())
        throw UsageError{QStringLiteral("argumento inesperado: %1").arg(o.words().front())};
    for (const char* required : {"--table", "--seq", "--key", "--column"})
        if (!o.value(required))
            throw UsageError{QStringLiteral("falta a opção %1").arg(QLatin1String(required))};
    const QString name = *o.value("--table");
    const std::optional<TableId> parsed = parseTable(name);
    if (!parsed) throw UsageError{QStringLiteral("quadro desconhecido: %1").arg(name)};
    const TableId table = *parsed;
    const int seq = int(integerOption(o, "--seq", 0, 0, 1'000'000));
    const QStringList key = o.value("--key")->split(QLatin1Char('/'));
    const QString column = o.value("--column")->toUpper();
    const PeriodOptions p = periodOptions(o);

    Tdm module;
    module.forecastSetting = forecastSetting(module.settings());
    // The period's check and every filter's postings come from one ledger state.
    const Tdm::Snapshot snapshot(module);
    const std::optional<AuditPeriod> resolved = periodOrRefusal(p, io);
    if (!resolved) return kExitUsage;
    const AuditPeriod& period = *resolved;
    const FigureExplanation explanation = explainFigure(module, period, p.unit, table, seq, key, column);
    if (!explanation.refusal.isEmpty()) {
        io.err(line(explanation.refusal));
        return kExitUsage;
    }
    io.out(explanation.text.toUtf8());
    return kExitOk;
}

} // namespace tesmira::cli
