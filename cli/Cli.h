#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace tesmira {

struct CliIo {
    std::function<void(const QByteArray&)> out;
    std::function<void(const QByteArray&)> err;
    bool errIsTerminal = false; // progress lines only go to a terminal
};

// Exit statuses of the tool.
// kExitUnmet: the compliance check ran and some legal minimum is not met.
enum CliStatus { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitUnmet = 3 };

// Runs the tool on its arguments (without the program name). When the program installed the
// interruption handlers, a stop requested before the output is written ends it with status 1,
// "Cálculo interrompido." and no output.
int runCli(const QStringList& args, const CliIo& io);

} // namespace tesmira
