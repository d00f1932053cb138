#include "data/Interruption.h"
#include "support/LedgerFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/types.h>
#endif

namespace tesmira {
namespace {

#ifndef _WIN32

// Whether the tool has taken over SIGTERM: it blocks it in every thread and waits for it in one.
// Before that (the program still loading) the signal ends it as any program.
bool stopSignalsTaken(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return true; // no /proc: rely on the delay alone
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return true;
}

struct Outcome {
    int status = -1;
    bool crashed = false;
    QByteArray out, err;
    bool fileWritten = false;
};

// Table 9 of a demo ledger big enough for a print of a second or more, stopped by a signal at
// a given point of it.
class InterruptionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const testing::ToolRun demo = testing::makeDemo(dir_->path(), 3, 40000);
        ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static Outcome print(int signal, int delayMs, const QString& output = {}) {
        QStringList args{QStringLiteral("--home"),    dir_->path(),
                         QStringLiteral("table"),     QStringLiteral("9"),
                         QStringLiteral("--quarter"), QStringLiteral("4")};
        if (!output.isEmpty()) args << QStringLiteral("--output") << output;
        QProcess p;
        p.start(QStringLiteral(TESMIRA_CLI_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        if (signal != 0) {
            QElapsedTimer started;
            started.start();
            while (!stopSignalsTaken(p.processId()) && started.elapsed() < 5000 &&
                   p.state() == QProcess::Running)
                QThread::msleep(2);
            QThread::msleep(delayMs);
            if (p.state() == QProcess::Running) ::kill(pid_t(p.processId()), signal);
        }
        Outcome o;
        EXPECT_TRUE(p.waitForFinished(120'000));
        o.crashed = p.exitStatus() != QProcess::NormalExit;
        o.status = p.exitCode();
        o.out = p.readAllStandardOutput();
        o.err = p.readAllStandardError();
        o.fileWritten = !output.isEmpty() && QFile::exists(output);
        return o;
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* InterruptionTest::dir_ = nullptr;

TEST_F(InterruptionTest, AStoppedPrintEndsCleanlyAndWritesNothing) {
    QElapsedTimer clock;
    clock.start();
    const Outcome whole = print(0, 0);
    const qint64 duration = clock.elapsed();
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    ASSERT_FALSE(whole.out.isEmpty());

    // Points from the opening of the ledger to past the end of the print, SIGTERM (a session
    // logging out) and SIGINT (Ctrl+C) in turn, to standard output and to a file.
    constexpr int kRuns = 10;
    int interrupted = 0;
    for (int i = 0; i < kRuns; ++i) {
        const int delay = int(duration * 11 / 10 * i / (kRuns - 1));
        const int signal = i % 2 ? SIGINT : SIGTERM;
        const QString file = i % 3 == 2 ? dir_->filePath(QStringLiteral("q9-%1.json").arg(i)) : QString();
        const Outcome o = print(signal, delay, file);
        SCOPED_TRACE(::testing::Message() << "run " << i << ", signal " << signal << " after " << delay
                                          << " ms" << (file.isEmpty() ? "" : ", to a file"));
        ASSERT_FALSE(o.crashed) << "ended by a signal or a crash, exit code " << o.status;
        if (o.status == 1) {
            ++interrupted;
            EXPECT_EQ(o.err, QByteArray(interruption::kInterrupted) + '\n');
            EXPECT_TRUE(o.out.isEmpty()) << o.out.left(200).toStdString();
            EXPECT_FALSE(o.fileWritten);
        } else {
            // The signal came after the output was complete: the whole document, as uninterrupted.
            ASSERT_EQ(o.status, 0) << o.err.toStdString();
            if (file.isEmpty()) {
                EXPECT_EQ(o.out, whole.out);
            } else {
                QFile written(file);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_EQ(written.readAll(), whole.out);
            }
        }
    }
    EXPECT_GE(interrupted, kRuns / 2) << "most signals came during the print";
}

#endif

} // namespace
} // namespace tesmira
