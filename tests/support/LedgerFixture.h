#pragma once

#include "data/Tdm.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariantList>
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

} // namespace tesmira::testing
