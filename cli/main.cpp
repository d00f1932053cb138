#include "cli/Cli.h"
#include "data/DbError.h"
#include "data/Interruption.h"

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
QString outputError(int error) {
    return QStringLiteral("Não foi possível escrever na saída padrão: %1")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

// A full disk or a reader that went away shows here, not as a truncated document and status 0.
void writeOut(const QByteArray& bytes) {
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw tesmira::DbError(outputError(errno));
}

} // namespace

int main(int argc, char** argv) {
    tesmira::interruption::installWaiter();
    qInstallMessageHandler(qtMessage);
    // PDF output needs fonts and a painter, not a display: run headless unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    tesmira::CliIo io;
    io.out = writeOut;
    io.err = [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stderr); };
    io.errIsTerminal = isatty(fileno(stderr)) != 0;
    const int status = tesmira::runCli(args, io);
    errno = 0;
    if (std::fflush(stdout) != 0 && status == tesmira::kExitOk) {
        io.err(outputError(errno).toUtf8() + '\n');
        return tesmira::kExitFailure;
    }
    return status;
}
