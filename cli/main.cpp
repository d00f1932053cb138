#include "cli/Cli.h"

#include <QCoreApplication>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    tesmira::CliIo io;
    io.out = [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stdout); };
    io.err = [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stderr); };
    io.errIsTerminal = isatty(fileno(stderr)) != 0;
    const int status = tesmira::runCli(args, io);
    std::fflush(stdout);
    return status;
}
