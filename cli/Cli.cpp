#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "data/Conexao.h"
#include "data/DbError.h"
#include "data/Interruption.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "demo/DemoLedger.h"

#include <limits>

namespace tesmira {

namespace cli {

int runDemo(const QStringList& args, const CliIo& io) {
    const Options o(args, {QStringLiteral("--year"), QStringLiteral("--lines"), QStringLiteral("--seed")},
                    {QStringLiteral("--force")});
    if (o.words().size() != 1) throw UsageError{QStringLiteral("demo precisa de exatamente uma pasta")};
    demo::DemoOptions options;
    options.year = int(integerOption(o, "--year", 2020, 1900, 9999));
    options.lines = integerOption(o, "--lines", options.lines, 0, 100'000'000);
    options.seed = quint64(integerOption(o, "--seed", 1, 0, std::numeric_limits<qint64>::max()));
    options.force = o.flag("--force");
    demo::createDemoInstallation(o.words().front(), options, [&](const QString& text) {
        if (io.errIsTerminal) io.err(line(text));
    });
    io.out(line(o.words().front()));
    return kExitOk;
}

} // namespace cli

namespace {

const char* const kUsage =
    "uso: tesmira-cli [--home DIR] demo DIR [--year AAAA] [--lines N] [--seed S] [--force]\n"
    "     tesmira-cli [--home DIR] table T (--quarter Q | --from DD/MM/AAAA --to DD/MM/AAAA)\n"
    "                 [--unit 1|1000] [--format json|csv|xlsx] [--output ARQUIVO] [--pdf ARQUIVO]\n"
    "                 [--png ARQUIVO]  (primeira página do relatório, 110 dpi)\n"
    "     tesmira-cli [--home DIR] table (all | T,T,...) (--quarter Q | --from DD/MM/AAAA --to DD/MM/AAAA)\n"
    "                 [--unit 1|1000] [--format json|xlsx] [--output ARQUIVO] [--pdf ARQUIVO]\n"
    "                 (vários quadros num só cálculo; all = os nove quadros com relatório)\n"
    "     tesmira-cli [--home DIR] check (--quarter Q | --from DD/MM/AAAA --to DD/MM/AAAA)\n"
    "                 [--unit 1|1000] [--format text|json] [--pdf ARQUIVO]\n"
    "     tesmira-cli [--home DIR] explain --table T --seq N --key K --column C\n"
    "                 (--quarter Q | --from DD/MM/AAAA --to DD/MM/AAAA) [--unit 1|1000]\n"
    "     tesmira-cli [--home DIR] reconcile\n"
    "     tesmira-cli [--home DIR] consult [--conta C] [--from DD/MM/AAAA --to DD/MM/AAAA] [--funcao F]\n"
    "                 [--sub1 S [--sub2 S]] [--fonte F] [--catec C] [--vingrupo G] [--vincodigo V]\n"
    "                 [--format json|csv] [--output ARQUIVO]\n";

int runCommand(const QStringList& argsIn, const CliIo& io) {
    QStringList args = argsIn;
    try {
        while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
            if (args.front() == QLatin1String("--home") && args.size() >= 2) {
                setProgramDirectory(args.at(1));
                args.remove(0, 2);
            } else if (args.front() == QLatin1String("--help")) {
                io.out(kUsage);
                return kExitOk;
            } else {
                throw cli::UsageError{QStringLiteral("opção desconhecida: %1").arg(args.front())};
            }
        }
        if (args.isEmpty()) throw cli::UsageError{QStringLiteral("falta o comando")};
        const QString command = args.takeFirst();
        if (command == QLatin1String("demo")) return cli::runDemo(args, io);
        if (command == QLatin1String("table")) return cli::runTable(args, io);
        if (command == QLatin1String("check")) return cli::runCheck(args, io);
        if (command == QLatin1String("explain")) return cli::runExplain(args, io);
        if (command == QLatin1String("reconcile")) return cli::runReconcile(args, io);
        if (command == QLatin1String("consult")) return cli::runConsult(args, io);
        throw cli::UsageError{QStringLiteral("comando desconhecido: %1").arg(command)};
    } catch (const cli::UsageError& e) {
        io.err(cli::line(QStringLiteral("tesmira-cli: ") + e.message));
        io.err(kUsage);
        return kExitUsage;
    } catch (const LedgerNotFound& e) {
        QString reason = e.reason().simplified();
        if (ledgerInUse(reason))
            io.err(cli::line(ledgerOpenFailure(e.database(), reason)));
        else
            io.err(cli::line(QString::fromUtf8(kLedgerNotFound) + QStringLiteral(" (") + e.database() +
                             (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                             QLatin1Char(')')));
        return kExitFailure;
    } catch (const DbError& e) {
        io.err(cli::line(e.text().simplified()));
        return kExitFailure;
    } catch (const std::exception& e) {
        io.err(cli::line(QString::fromLocal8Bit(e.what()).simplified()));
        return kExitFailure;
    }
}

} // namespace

int runCli(const QStringList& args, const CliIo& io) {
    // Nothing reaches the output before the work is done: a request to stop until then ends the
    // run with its own line instead of the error the cancelled statement raised.
    interruption::beginWork();
    CliIo guarded = io;
    guarded.out = [&io](const QByteArray& bytes) {
        interruption::beginOutput();
        io.out(bytes);
    };
    guarded.err = [&io](const QByteArray& bytes) {
        if (!interruption::requested()) io.err(bytes);
    };
    int status = kExitFailure;
    {
        const interruption::Canceller canceller;
        status = runCommand(args, guarded);
    }
    if (!interruption::requested()) return status;
    io.err(cli::line(QString::fromUtf8(interruption::kInterrupted)));
    return kExitFailure;
}

} // namespace tesmira
