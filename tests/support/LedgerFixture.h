#pragma once

#include "data/Tdm.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

namespace tesmira::testing {

// A small ledger of the test's own: an empty database in a temporary installation, its
// settings file and the main data module open on it. Each test builds its own file, since
// the embedded engine opens a database for one process at a time.
class LedgerFixture {
  public:
    explicit LedgerFixture(int year = 2020);
    ~LedgerFixture();

    Tdm& dm() { return *dm_; }
    // Closes the connection so that another process (the tool) can open the file.
    void close() { dm_.reset(); }
    const QString& home() const { return home_; }
    QString databasePath() const;

    // One journal line; the classification columns not given stay null.
    void post(const QDate& date, const QString& balco, double debit, double credit, const QString& codre = {},
              int ie = 1);
    void revenueName(const QString& formattedCode, const QString& name);
    void setExerciseYear(const QString& mexer);
    // A statement run as the database's owner (schema changes the program's user may not make).
    void asOwner(const QString& sql);

  private:
    QTemporaryDir dir_;
    QString home_;
    int year_;
    std::unique_ptr<Tdm> dm_;
};

// Runs the headless tool as its own process: exit status, standard output and error.
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};
ToolRun runTool(const QStringList& args, const QStringList& extraEnvironment = {});

// What the tool wrote to standard error besides its warnings ("aviso: …" lines, such as the journal
// lines still waiting for their bank-account code), which leave the exit status as it is.
QByteArray besidesWarnings(const QByteArray& err);

// The tool making a demo installation in `dir` (replacing what is there).
ToolRun makeDemo(const QString& dir, int seed = 7, int lines = 20000);

// A small demo ledger (seed 7, 6,000 lines) made in a folder of its own for a suite that opens it
// in this process; the program's directory points at it until closeSuiteDemo.
void openSuiteDemo(std::unique_ptr<QTemporaryDir>& dir);
void closeSuiteDemo(std::unique_ptr<QTemporaryDir>& dir);

// Parameterised tests over one demo ledger made once for the suite: each suite its own, since
// the embedded engine opens a database for one process at a time and suites may run in parallel.
template <class Param> class DemoLedgerTest : public ::testing::TestWithParam<Param> {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const ToolRun run = makeDemo(dir_->path());
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static QString home() { return dir_->path(); }
    // The tool printing `table` for the first quarter to `pdf`, with the Brazilian number format.
    static ToolRun printFirstQuarter(const QString& table, const QString& pdf) {
        return runTool({QStringLiteral("--home"), home(), QStringLiteral("table"), table,
                        QStringLiteral("--quarter"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
                       {QStringLiteral("LC_ALL=pt_BR.UTF-8")});
    }
    static inline std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace tesmira::testing
