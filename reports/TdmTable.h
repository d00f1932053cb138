#pragma once

#include "data/SignatureSet.h"
#include "data/Tdm.h"
#include "data/TdmBase.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"
#include "tables/TableId.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tesmira {

class WaitScreen;

// A printable table's data module: its row sets and the print operation that checks the
// period, computes the rows in a context of that period on the module's ledger and shows the
// report.
class TdmTable : public TdmBase {
  public:
    TdmTable();
    ~TdmTable() override;

    virtual TableId id() const = 0;
    // The table's court number ("1", "5.1", …), as the tool, the captions and the files show it.
    QString table() const { return tableName(id()); }
    // The row sets the report prints, named as the tool's output names them.
    virtual std::vector<std::pair<QString, RowSet*>> rowSets() = 0;

    // 0 = R$1, 1 = R$1000.
    int grUnidIndex = 0;
    // Entity code of the client record, for the report's signatures.
    QString KORA_EMPRESA;
    // Text of the report's period label, set by the last successful print.
    QString periodo;

    void setWaitScreen(WaitScreen* w) { wait_ = w; }
    // Shows the report for the current rows; returns when the user closes it.
    void setReportShower(std::function<void(TdmTable&)> shower) { shower_ = std::move(shower); }

    // What opening the table's window does: the exercise year (the client record's MEXER)
    // becomes the year of the period the table is computed for.
    void setExerciseYear(const QString& year) { period_.AnoExercicio = year.trimmed().toInt(); }
    // The period of the last print attempt that passed the check (the year alone before one).
    const PeriodBounds& period() const { return period_; }

    // The print: true when the report was shown; false when the period was refused, with the
    // message and control to focus set. Database errors propagate after the wait screen hides.
    bool imprime(const QString& dataIniText, const QString& dataFimText, const QDate& dataIniDate,
                 const QDate& dataFimDate);
    // Computes the last successful print again, same period and unit, on the ledger as it is
    // now, without showing the report: the rows change when postings did. False when the
    // period is now refused (message set) or nothing was printed yet.
    bool recompute();
    // What the report's frame prints from the ledger besides the rows, read in the snapshot the
    // last successful print computed its rows in.
    struct PrintedLedger {
        ClientRecord client;
        QByteArray logo;
        SignatureSet signatures;
    };
    const std::optional<PrintedLedger>& printedLedger() const { return printed_; }
    // First and last day of the last successful print; null dates before one.
    QDate printedFrom() const { return last_ ? last_->ini : QDate(); }
    QDate printedTo() const { return last_ ? last_->fim : QDate(); }

  protected:
    // Calls the engine operations that fill the row sets.
    virtual void generate(const TableContext& context) = 0;
    // Names the part now being computed on the wait screen.
    void step(const QString& text);
    // Table 1 shows the wait screen before the check and normalises the revenue codes.
    virtual bool waitBeforeCheck() const { return false; }
    virtual void afterCheck() {}

  private:
    bool compute(const QString& dataIniText, const QString& dataFimText, const QDate& dataIniDate,
                 const QDate& dataFimDate);

    struct LastPrint {
        QString iniText, fimText;
        QDate ini, fim;
        int unit = 0;
    };
    std::optional<LastPrint> last_;
    std::optional<PrintedLedger> printed_;
    PeriodBounds period_;
    // The ledger the module reads: the program's connection when it was created.
    Tdm* db_ = nullptr;
    WaitScreen* wait_ = nullptr;
    std::function<void(TdmTable&)> shower_;
};

} // namespace tesmira
