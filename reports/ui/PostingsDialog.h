#pragma once

#include "reports/AuditReport.h"

#include <QDialog>
#include <memory>

class QLabel;
class QTableWidget;

namespace tesmira {

// The postings behind one figure of Tables 1 to 4 (date, account, amounts, codes, their sum and
// the figure), or, for a figure of Tables 5 to 9, the rows of Tables 1 to 4 that make it; a
// double-click on such a row opens that row's postings.
class PostingsDialog : public QDialog {
    Q_OBJECT
  public:
    PostingsDialog(const FigureTrace& trace, const AuditPeriod& period, QWidget* parent = nullptr);
    PostingsDialog(const DerivedTrace& trace, const AuditPeriod& period, int divisor,
                   QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QString summary() const;

    // Lists the figure of (table, seq, key, column) for the period and unit and shows it modally.
    // For Tables 5 to 9, `seq` is the row's position in its part and `key` the part ("A", "B",
    // "C"; empty for Table 8). `quarter` 1-4 takes the exercise year's quarter, 0 the two dates.
    // Refusals, unknown figures and database errors are told through the prompt.
    static void showFor(TableId table, int seq, const QStringList& key, const QString& column, int quarter,
                        const QDate& from, const QDate& to, int divisor, QWidget* parent);
    // The same list, not yet shown; null after telling the user why there is none.
    static std::unique_ptr<PostingsDialog> createFor(TableId table, int seq, const QStringList& key,
                                                     const QString& column, int quarter, const QDate& from,
                                                     const QDate& to, int divisor, QWidget* parent);

  private:
    void build(const QString& heading, const QStringList& headers);

    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
    AuditPeriod period_;
    int divisor_ = 1;
};

} // namespace tesmira
