#include "data/Interruption.h"

#include "data/Attachment.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ibase.h>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace tesmira::interruption {

namespace {

enum : int { kRunning = 0, kRequested = 1, kCommitted = 2 };

// Touched by the signal handler: lock-free atomics only.
std::atomic<int> state{kRunning};
std::atomic<bool> signalled{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

#ifndef _WIN32
int wakePipe[2] = {-1, -1};

void onSignal(int) {
    signalled = true;
    int expected = kRunning;
    state.compare_exchange_strong(expected, kRequested);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        // Nothing to do when the pipe is full: it is readable already.
        [[maybe_unused]] const auto n = ::write(wakePipe[1], &byte, 1);
    }
}

void makePipe() {
    if (wakePipe[0] >= 0) return;
    if (::pipe(wakePipe) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        return;
    }
    for (int fd : wakePipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
}
#else
void onSignal(int sig) {
    signalled = true;
    int expected = kRunning;
    state.compare_exchange_strong(expected, kRequested);
    // The C runtime resets the handler before calling it.
    std::signal(sig, onSignal);
}
#endif

enum : int { kNone = 0, kHandlers = 1, kWaiter = 2 };
std::atomic<int> installed{kNone};
QMutex watchedLock;
std::vector<isc_db_handle> watched;

void cancelWatched() {
    const QMutexLocker lock(&watchedLock);
    for (isc_db_handle& handle : watched) {
        ISC_STATUS_ARRAY status;
        // A handle already detached only answers with an error.
        fb_cancel_operation(status, &handle, fb_cancel_raise);
    }
}

#ifndef _WIN32
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
#endif

void ignoreBrokenPipes() {
#ifndef _WIN32
    // A reader that went away must not kill the program silently: the write fails instead and
    // is reported.
    ::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace

void installWaiter() {
#ifndef _WIN32
    if (installed.exchange(kWaiter) == kWaiter) return;
    makePipe();
    ignoreBrokenPipes();
    // Blocked in this thread before any other starts, so in every thread the process will have,
    // the engine's included: no handler ever runs, whoever installs one. One thread takes them.
    const sigset_t set = stopSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) {
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) == 0) onSignal(sig);
            }
        }).detach();
        return;
    }
    installed = kHandlers;
#endif
    install();
}

void install() {
    if (installed != kWaiter) installed = kHandlers;
#ifndef _WIN32
    makePipe();
    ignoreBrokenPipes();
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM})
        ::sigaction(sig, &action, nullptr);
#else
    for (int sig : {SIGINT, SIGTERM})
        std::signal(sig, onSignal);
#endif
}

bool requested() {
    return state.load() == kRequested;
}

bool stopSignalled() {
    return signalled.load();
}

void beginOutput() {
    int expected = kRunning;
    if (!state.compare_exchange_strong(expected, kCommitted) && expected == kRequested) throw Interrupted();
}

bool commit(QSaveFile& file) {
    beginOutput();
    return file.commit();
}

int wakeDescriptor() {
#ifndef _WIN32
    return wakePipe[0];
#else
    return -1;
#endif
}

OpeningConnection::OpeningConnection() {
#ifndef _WIN32
    if (installed != kHandlers) return;
    const sigset_t set = stopSignals();
    // Threads the engine starts meanwhile inherit the mask, too.
    held_ = pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
#endif
}

OpeningConnection::~OpeningConnection() {
    if (installed == kHandlers) install();
#ifndef _WIN32
    if (!held_) return;
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
#endif
}

void watch(const QSqlDatabase& db) {
    const isc_db_handle handle = attachmentHandle(db);
    if (!handle) return;
    const QMutexLocker lock(&watchedLock);
    if (std::find(watched.begin(), watched.end(), handle) == watched.end()) watched.push_back(handle);
}

void beginWork() {
    int expected = kCommitted;
    state.compare_exchange_strong(expected, kRunning);
}

struct Canceller::State {
    std::mutex lock;
    std::condition_variable stop;
    bool stopping = false;
    std::thread thread;
};

Canceller::Canceller() : state_(std::make_unique<State>()) {
    state_->thread = std::thread([s = state_.get()] {
        using namespace std::chrono_literals;
        std::unique_lock lock(s->lock);
        // A statement started after the first cancel would run to its end: cancel again until
        // the work has unwound.
        while (!s->stop.wait_for(lock, requested() ? 50ms : 20ms, [s] { return s->stopping; }))
            if (requested()) cancelWatched();
    });
}

Canceller::~Canceller() {
    {
        const std::lock_guard lock(state_->lock);
        state_->stopping = true;
    }
    state_->stop.notify_all();
    state_->thread.join();
}

} // namespace tesmira::interruption
