// The print benchmark: how long each table takes on a demo ledger against the time of one
// full scan of the journal (the floor), how many statements it sends and how much memory it
// needs, for every way the program can talk to the server.
//
//   ledger_bench [--sizes 20000,1000000] [--seed S] [--modes each,snapshot,combined]
//                [--tables 1,2,…] [--cache DIR] [--no-bounds] [--no-package]
//
// Each ledger is made once per seed and size and kept under the cache folder. Every
// measurement runs in a process of its own (this program, called back with --child), so that
// each starts with the same cold engine cache and its peak memory is its own; every figure is
// the median of three such runs, taken in three rounds over all the rows. After the tables comes
// the package: every printable table computed in one snapshot through one print plan, as the tool
// prints it, written as JSON and as one PDF. Beside the floor it measures what other designs would
// start from: reading the year's lines once (through the driver and through the client library's
// calls) and grouping them once by account.
#include "cli/JsonOutput.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "demo/DemoLedger.h"
#include "reports/PackagePrint.h"
#include "reports/PrintFlow.h"
#include "reports/ReportPainter.h"
#include "reports/TableModules.h"
#include "reports/TablePrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ibase.h>
#include <map>
#include <optional>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#elif defined(Q_OS_WIN)
#include <psapi.h>
#include <windows.h>
#endif

using namespace tesmira;

namespace {

const int kYear = 2020;
const int kQuarter = 4;
const QStringList kAllTables{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("5.1"),
                             QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                             QStringLiteral("9")};

struct Mode {
    const char* name;
    QueryMode mode;
};
const Mode kModes[] = {{"each", QueryMode::StatementByStatement},
                       {"snapshot", QueryMode::Snapshot},
                       {"combined", QueryMode::Combined}};

std::optional<QueryMode> modeNamed(const QString& name) {
    for (const Mode& m : kModes)
        if (name == QLatin1String(m.name)) return m.mode;
    return std::nullopt;
}

// Peak resident memory of this process in MB; -1 where the platform does not tell.
double peakMegabytes() {
#if defined(Q_OS_UNIX)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
#if defined(Q_OS_MACOS)
    return double(usage.ru_maxrss) / (1024.0 * 1024.0);
#else
    return double(usage.ru_maxrss) / 1024.0;
#endif
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

void say(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// ------------------------------------------------------------------ one measurement (child)

// The journal columns the table statements read, for the reading bounds.
const char* const kLineColumns =
    "DEBIT, CREDI, BALCO, DATAE, VINGRUPO, FONGRUPO, CODRE, VINCODIGO, IE, UG, CONTA, CDCATEC, PKEMP, "
    "FICHA_DES, CDSUBFUNCAO, CDFUNCAO";

QString yearLines() {
    return QStringLiteral("SELECT %1 FROM CONDIA_TCE WHERE DATAE <= '31.12.%2'")
        .arg(QLatin1String(kLineColumns))
        .arg(kYear);
}

// Every line of the year fetched through the program's own driver, each value read.
qint64 readThroughDriver(Tdm& module) {
    QSqlQuery q(module.Conexao());
    q.setForwardOnly(true);
    if (!q.exec(yearLines())) throw std::runtime_error(q.lastError().text().toStdString());
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
    }
    return rows;
}

// The same lines through the client library's own calls on the driver's attachment: no
// driver between the engine and the program, one row per fetch as the engine hands them.
qint64 readThroughClientApi(Tdm& module) {
    // The driver hands its attachment out as the handle's own value (an unsigned integer).
    const QVariant handle = module.Conexao().driver()->handle();
    if (handle.metaType() != QMetaType::fromType<isc_db_handle>())
        throw std::runtime_error(std::string("the driver gives no attachment handle: ") + handle.typeName());
    isc_db_handle attachment = handle.value<isc_db_handle>();
    isc_db_handle* db = &attachment;
    ISC_STATUS_ARRAY status{};
    const auto check = [&status](const char* what) {
        if (status[0] == 1 && status[1] != 0) throw std::runtime_error(what);
    };
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, db, 0, nullptr);
    check("isc_start_transaction");
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status, db, &stmt);
    check("isc_dsql_allocate_statement");
    std::vector<char> area(XSQLDA_LENGTH(32));
    auto* out = reinterpret_cast<XSQLDA*>(area.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 32;
    const QByteArray sql = yearLines().toLatin1();
    isc_dsql_prepare(status, &tr, &stmt, 0, sql.constData(), 3, out);
    check("isc_dsql_prepare");
    std::vector<std::vector<char>> buffers(out->sqld);
    std::vector<short> nulls(out->sqld);
    for (int i = 0; i < out->sqld; ++i) {
        buffers[i].resize(out->sqlvar[i].sqllen + sizeof(short));
        out->sqlvar[i].sqldata = buffers[i].data();
        out->sqlvar[i].sqlind = &nulls[i];
    }
    isc_dsql_execute(status, &tr, &stmt, 3, nullptr);
    check("isc_dsql_execute");
    qint64 rows = 0;
    ISC_STATUS fetched = 0;
    while ((fetched = isc_dsql_fetch(status, &stmt, 3, out)) == 0)
        ++rows;
    if (fetched != 100) check("isc_dsql_fetch"); // 100: no more rows
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_commit_transaction(status, &tr);
    return rows;
}

// "floor": one full-scan aggregate of the journal; "read-driver", "read-api", "group": the
// year's lines read once, or grouped once by account on the server, the costs other designs
// would start from; a table name: that table's print without the report.
// Prints "<milliseconds> <statements> <peak MB>".
int child(const QString& home, const QString& what, QueryMode mode) {
    setProgramDirectory(home);
    Tdm module;
    module.queryMode = mode;
    QElapsedTimer timer;
    qint64 statements = 0;
    if (what == QLatin1String("read-driver") || what == QLatin1String("read-api")) {
        timer.start();
        const qint64 rows =
            what == QLatin1String("read-driver") ? readThroughDriver(module) : readThroughClientApi(module);
        statements = 1;
        if (rows == 0) return 1;
    } else if (what == QLatin1String("group")) {
        timer.start();
        const QueryResult r = module.select(
            QStringLiteral("SELECT BALCO, SUM(DEBIT), SUM(CREDI), COUNT(*) FROM CONDIA_TCE WHERE DATAE <= "
                           "'31.12.%1' GROUP BY BALCO")
                .arg(kYear));
        statements = 1;
        if (r.isEmpty()) return 1;
    } else if (what == QLatin1String("floor")) {
        const qint64 before = module.statementCount();
        timer.start();
        const QueryResult r = module.select(
            QStringLiteral("SELECT COUNT(*), SUM(DEBIT) FROM CONDIA_TCE WHERE DATAE <= '31.12.%1'")
                .arg(kYear));
        statements = module.statementCount() - before;
        if (r.isEmpty()) return 1;
    } else if (what == QLatin1String("package") || what == QLatin1String("package-pdf")) {
        // Every printable table as the tool prints the package: one snapshot, one plan, then
        // each table's JSON, or the one PDF with its contents page.
        module.forecastSetting = forecastSetting(module.settings());
        const qint64 before = module.statementCount();
        timer.start();
        const PackagePrint package =
            printPackage(module, PackageRequest{printableTables(), kQuarter, {}, {}, 1}, nullptr);
        if (!package.refusal.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(package.refusal));
            return 1;
        }
        QByteArray output;
        if (what == QLatin1String("package-pdf")) {
            output = report::pdfDocument(packageReport(module, package), packageTitle(package));
        } else {
            for (const TablePrint& print : package.prints)
                output += tableJson(tableName(print.module->id()), print.fromText, print.toText, 1,
                                    printedSheet(print).rowSets);
        }
        statements = module.statementCount() - before;
        if (output.isEmpty()) return 1;
    } else {
        module.forecastSetting = forecastSetting(module.settings());
        const std::optional<TableId> table = parseTable(what);
        if (!table) return 2;
        std::unique_ptr<TdmTable> tdm = createTableModule(*table);
        tdm->setExerciseYear(module.cliente().MEXER);
        tdm->grUnidIndex = 0;
        const auto [from, to] = quarterDates(kQuarter, kYear);
        const QString fmt = QStringLiteral("dd/MM/yyyy");
        const qint64 before = module.statementCount();
        timer.start();
        if (!tdm->imprime(from.toString(fmt), to.toString(fmt), from, to)) {
            std::fprintf(stderr, "%s\n", qPrintable(tdm->MsgErro()));
            return 1;
        }
        statements = module.statementCount() - before;
    }
    const qint64 ms = timer.elapsed();
    std::printf("%lld %lld %.1f\n", static_cast<long long>(ms), static_cast<long long>(statements),
                peakMegabytes());
    return 0;
}

// ------------------------------------------------------------------ the run (parent)

struct Figures {
    double seconds = 0;
    qint64 statements = 0;
    double megabytes = -1;
};

std::optional<Figures> measure(const QString& home, const QString& what, const char* mode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), what, QStringLiteral("--mode"), QLatin1String(mode),
             QStringLiteral("--home"), home});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        say(QStringLiteral("  falhou: %1 (%2)").arg(what, QLatin1String(mode)));
        return std::nullopt;
    }
    const QStringList parts = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() != 3) return std::nullopt;
    return Figures{parts[0].toDouble() / 1000.0, parts[1].toLongLong(), parts[2].trimmed().toDouble()};
}

// The median of a row's runs by time (every run sends the same statements; the peak memory is
// the largest of them); none unless every round measured it.
std::optional<Figures> medianOf(std::vector<Figures> runs, size_t rounds) {
    if (runs.size() != rounds || runs.empty()) return std::nullopt;
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    Figures m = runs[runs.size() / 2];
    for (const Figures& f : runs)
        m.megabytes = std::max(m.megabytes, f.megabytes);
    return m;
}

// The demo ledger of this seed and size, made once and kept.
QString ledger(const QString& cache, qint64 lines, quint64 seed) {
    const QString dir = QDir(cache).filePath(QStringLiteral("ledger-seed%1-lines%2").arg(seed).arg(lines));
    const QString done = QDir(dir).filePath(QStringLiteral("COMPLETO"));
    if (QFile::exists(done)) return dir;
    say(QStringLiteral("Criando o diário de demonstração (%1 lançamentos, semente %2) em %3…")
            .arg(lines)
            .arg(seed)
            .arg(dir));
    QElapsedTimer timer;
    timer.start();
    QDir().mkpath(dir);
    demo::DemoOptions options;
    options.year = kYear;
    options.lines = lines;
    options.seed = seed;
    options.force = true;
    demo::createDemoInstallation(dir, options, [](const QString& text) { say(QStringLiteral("  ") + text); });
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the cache marker");
    say(QStringLiteral("  pronto em %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return dir;
}

// Whether the journal lies in date order, as a real one does (its storage order is its
// posting order): prints how many lines come after a later date.
void checkDateOrder(const QString& home) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-order"), home});
    p.waitForFinished(-1);
    say(QStringLiteral("  ") + QString::fromUtf8(p.readAllStandardOutput()).trimmed());
}

int childOrder(const QString& home) {
    setProgramDirectory(home);
    Tdm module;
    // Lines in storage order: a date earlier than the one before breaks the order.
    const QueryResult r = module.select(
        QStringLiteral("SELECT COUNT(*) AS N, MIN(DATAE) AS PRIMEIRA, MAX(DATAE) AS ULTIMA FROM CONDIA_TCE"));
    const QueryResult breaks = module.select(QStringLiteral(
        "EXECUTE BLOCK RETURNS (QUEBRAS INTEGER) AS DECLARE D DATE; DECLARE ANTERIOR DATE; BEGIN QUEBRAS = "
        "0; "
        "FOR SELECT DATAE FROM CONDIA_TCE INTO :D DO BEGIN IF (ANTERIOR IS NOT NULL AND D < ANTERIOR) THEN "
        "QUEBRAS = QUEBRAS + 1; ANTERIOR = D; END SUSPEND; END"));
    std::printf("%s lançamentos de %s a %s; fora da ordem de data: %s\n",
                qPrintable(r.text(0, QStringLiteral("N"))), qPrintable(r.text(0, QStringLiteral("PRIMEIRA"))),
                qPrintable(r.text(0, QStringLiteral("ULTIMA"))),
                qPrintable(breaks.text(0, QStringLiteral("QUEBRAS"))));
    return 0;
}

QString column(const QString& text, int width) {
    return text.rightJustified(width);
}

void benchSize(const QString& cache, qint64 lines, quint64 seed, const QStringList& modes,
               const QStringList& tables, bool bounds, bool withPackage) {
    const QString home = ledger(cache, lines, seed);
    checkDateOrder(home);
    say(QStringLiteral("\nDiário de %1 lançamentos — %2º trimestre de %3, unidade R$1")
            .arg(lines)
            .arg(kQuarter)
            .arg(kYear));

    // Three rounds, each measuring the floor and then every row once, every run in a fresh
    // process: a burst of load on the shared machine then falls on one run of many rows instead
    // of on all three runs of one, and the floor is taken across the whole run like the rows.
    constexpr size_t kRounds = 3;
    QStringList rows = tables;
    if (withPackage) rows << QStringLiteral("package") << QStringLiteral("package-pdf");
    std::vector<Figures> floorRuns;
    std::map<std::pair<QString, QString>, std::vector<Figures>> runs; // by row and mode
    for (size_t round = 1; round <= kRounds; ++round) {
        say(QStringLiteral("  rodada %1 de %2…").arg(round).arg(kRounds));
        if (const auto f = measure(home, QStringLiteral("floor"), "each")) floorRuns.push_back(*f);
        for (const QString& t : rows)
            for (const QString& m : modes)
                if (const auto f = measure(home, t, qPrintable(m))) runs[{t, m}].push_back(*f);
    }
    const auto floorRun = medianOf(floorRuns, kRounds);
    if (!floorRun || floorRun->seconds <= 0) throw std::runtime_error("the floor could not be measured");
    const double floor = floorRun->seconds;
    say(QStringLiteral("Piso (uma varredura agregada do diário, mediana de 3): %1 s").arg(floor, 0, 'f', 3));
    if (bounds) {
        // What other designs would start from: the lines read once, or grouped once on the
        // server.
        const std::pair<const char*, const char*> probes[] = {
            {"read-driver", "ler as linhas do ano pelo driver do programa"},
            {"read-api", "ler as linhas do ano pela API do cliente"},
            {"group", "agrupá-las por conta no servidor"}};
        for (const auto& [what, label] : probes)
            if (const auto f = measure(home, QLatin1String(what), "each"))
                say(QStringLiteral("  referência: %1: %2 s = %3× o piso")
                        .arg(QString::fromUtf8(label))
                        .arg(f->seconds, 0, 'f', 3)
                        .arg(f->seconds / floor, 0, 'f', 1));
    }

    say(QStringLiteral("Medianas de 3 execuções, cada uma num processo novo; instr. = instruções enviadas ao "
                       "servidor, MB = pico de memória residente."));
    QString header = QStringLiteral("Quadro  ");
    for (const QString& m : modes)
        header += column(m + QStringLiteral(" s"), 12) + column(QStringLiteral("×piso"), 8) +
                  column(QStringLiteral("instr."), 8) + column(QStringLiteral("MB"), 7);
    say(header);
    std::map<QString, double> printable; // the nine printable tables printed one by one, by mode
    std::map<QString, double> worstTable;   // the largest ratio of a single table other than 9
    std::map<QString, double> table9;
    std::map<QString, Figures> package, packagePdf;
    for (const QString& t : rows) {
        const bool isPdf = t == QLatin1String("package-pdf");
        const bool isPackage = isPdf || t == QLatin1String("package");
        QString row = (isPdf ? QStringLiteral("pct.PDF") : isPackage ? QStringLiteral("pacote") : t).leftJustified(8);
        for (const QString& m : modes) {
            const auto f = medianOf(runs[{t, m}], kRounds);
            if (!f) {
                row += column(QStringLiteral("falhou"), 35);
                continue;
            }
            row +=
                column(QString::number(f->seconds, 'f', 3), 12) +
                column(QString::number(f->seconds / floor, 'f', 1), 8) +
                column(QString::number(f->statements), 8) +
                column(f->megabytes < 0 ? QStringLiteral("n/d") : QString::number(f->megabytes, 'f', 0), 7);
            if (isPackage) {
                (isPdf ? packagePdf : package)[m] = *f;
            } else {
                if (t != QLatin1String("7")) printable[m] += f->seconds;
                if (t == QLatin1String("9"))
                    table9[m] = f->seconds;
                else if (t != QLatin1String("7"))
                    worstTable[m] = std::max(worstTable[m], f->seconds / floor);
            }
        }
        say(row);
    }
    for (const QString& m : modes) {
        QString line = QStringLiteral("%1:").arg(m);
        if (table9.count(m))
            line += QStringLiteral(" quadro 9 = %1× o piso (meta ≤ 4×);").arg(table9[m] / floor, 0, 'f', 1);
        if (worstTable.count(m))
            line += QStringLiteral(" pior outro quadro = %1× (meta ≤ 4×);").arg(worstTable[m], 0, 'f', 1);
        if (package.count(m))
            line += QStringLiteral(" pacote JSON = %1× (meta ≤ 5×), pico %2 MB (meta ≤ 200);")
                        .arg(package[m].seconds / floor, 0, 'f', 1)
                        .arg(package[m].megabytes, 0, 'f', 0);
        if (packagePdf.count(m))
            line += QStringLiteral(" pacote PDF = %1× (meta ≤ 6×), pico %2 MB;")
                        .arg(packagePdf[m].seconds / floor, 0, 'f', 1)
                        .arg(packagePdf[m].megabytes, 0, 'f', 0);
        line += QStringLiteral(" os quadros impressos um a um somam %1× o piso").arg(printable[m] / floor, 0, 'f', 1);
        say(line);
    }
}

QStringList listOption(const QStringList& args, const char* name, const QStringList& fallback) {
    const int i = int(args.indexOf(QLatin1String(name)));
    if (i < 0 || i + 1 >= args.size()) return fallback;
    return args.at(i + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString valueOption(const QStringList& args, const char* name, const QString& fallback) {
    const int i = int(args.indexOf(QLatin1String(name)));
    return i < 0 || i + 1 >= args.size() ? fallback : args.at(i + 1);
}

} // namespace

int main(int argc, char** argv) {
    // The table modules load report resources; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--child")) {
            const auto mode = modeNamed(valueOption(args, "--mode", QStringLiteral("combined")));
            if (!mode) return 2;
            return child(valueOption(args, "--home", {}), args.value(1), *mode);
        }
        if (args.value(0) == QLatin1String("--child-order")) return childOrder(args.value(1));

        QStringList sizes = listOption(args, "--sizes", {QStringLiteral("20000"), QStringLiteral("1000000")});
        const quint64 seed = valueOption(args, "--seed", QStringLiteral("1")).toULongLong();
        const QStringList modes = listOption(args, "--modes", {"each", "snapshot", "combined"});
        for (const QString& m : modes)
            if (!modeNamed(m)) {
                std::fprintf(stderr, "modo desconhecido: %s (each, snapshot, combined)\n", qPrintable(m));
                return 2;
            }
        const QStringList tables = listOption(args, "--tables", kAllTables);
        const QString cache =
            valueOption(args, "--cache",
                        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                            QStringLiteral("/tesmira-bench"));
        for (const QString& size : sizes)
            benchSize(cache, size.toLongLong(), seed, modes, tables,
                      !args.contains(QLatin1String("--no-bounds")), !args.contains(QLatin1String("--no-package")));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
