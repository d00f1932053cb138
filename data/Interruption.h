#pragma once

#include <QSaveFile>
#include <QSqlDatabase>
#include <memory>
#include <stdexcept>

// A request to stop (SIGINT, SIGTERM; Ctrl+C or a session logging out) ends the work under way
// cleanly instead of killing the process in the middle of a statement. The embedded database
// engine puts handlers of its own on these signals that shut its attachments down under the
// program; ours take their place each time a connection opens.
namespace tesmira::interruption {

// Raised where the work notices the request; the caller ends with "Cálculo interrompido.".
class Interrupted : public std::runtime_error {
  public:
    Interrupted() : std::runtime_error("Cálculo interrompido.") {}
};

inline constexpr const char* kInterrupted = "Cálculo interrompido.";

// Puts the handlers in place. Programs call it first thing; tests and libraries do not, and
// then nothing here changes how a signal ends the process.
void install();
// For a program that starts no other: blocks the signals in every thread and takes them in one
// of its own, so that no handler the engine installs ever sees them (POSIX; elsewhere install()).
// Call it before any thread starts.
void installWaiter();
// Whether a stop was requested before the output was committed.
bool requested();
// Whether a stop was signalled at all, output or not (the desktop program closes then).
bool stopSignalled();
// Called just before the first output becomes visible (a file replaced, standard output
// written): throws Interrupted when a stop was requested; from then on a request no longer
// interrupts, as the work is done.
void beginOutput();
// beginOutput(), then the file replaces its target.
bool commit(QSaveFile& file);
// The read end of a pipe that becomes readable when a stop is requested (POSIX), or -1 where
// there is none: the desktop program polls stopSignalled() there.
int wakeDescriptor();

// While a connection opens: a stop signalled meanwhile waits, and the handlers are put back in
// place (if install() was called) before it is delivered, so the engine's never see it.
class OpeningConnection {
  public:
    OpeningConnection();
    ~OpeningConnection();
    OpeningConnection(const OpeningConnection&) = delete;
    OpeningConnection& operator=(const OpeningConnection&) = delete;

  private:
    bool held_ = false;
};

// Notes an open connection's attachment so that a stop cancels the statement it is running.
void watch(const QSqlDatabase& db);

// While alive, cancels the watched connections' statements as soon as a stop is requested,
// and again until the work has unwound.
class Canceller {
  public:
    Canceller();
    ~Canceller();
    Canceller(const Canceller&) = delete;
    Canceller& operator=(const Canceller&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A new piece of work in the same process: the former one's committed output no longer
// shields it. A pending request stays.
void beginWork();

} // namespace tesmira::interruption
