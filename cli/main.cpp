#include "cli/Cli.h"

#include <QGuiApplication>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {
// Standard error carries the tool's own one-line reasons; Qt's notices about the headless
// environment (no runtime folder, no display) are not the user's business. Its critical and
// fatal messages still show.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("TESMIRA_QT_MESSAGES"))
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(qtMessage);
    // PDF output needs fonts and a painter, not a display: run headless unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    tesmira::CliIo io;
    io.out = [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stdout); };
    io.err = [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stderr); };
    io.errIsTerminal = isatty(fileno(stderr)) != 0;
    const int status = tesmira::runCli(args, io);
    std::fflush(stdout);
    return status;
}
