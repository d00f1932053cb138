#pragma once

#include "cli/Cli.h"

#include <QStringList>

// The tool's commands, one function each; usage errors are thrown as cli::UsageError.
namespace tesmira::cli {

int runDemo(const QStringList& args, const CliIo& io);
int runTable(const QStringList& args, const CliIo& io);
class Options;
// `table all` and `table 1,5,9`: the tables named by the options' one word, as one package.
int runPackage(const Options& o, const CliIo& io);
int runCheck(const QStringList& args, const CliIo& io);
int runExplain(const QStringList& args, const CliIo& io);
int runReconcile(const QStringList& args, const CliIo& io);
int runConsult(const QStringList& args, const CliIo& io);

} // namespace tesmira::cli
