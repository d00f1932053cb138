#pragma once

#include "reports/AuditReport.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

class QInputDialog;
class QLabel;
class QTableWidget;

namespace tesmira {

// Shows the legal minimums of a period, one row per minimum: base, required and applied
// amounts, the required and applied percentages side by side and the verdict in colour; the
// law, the note and the sources in the minimum's tooltip. Saves the check as a one-page PDF.
class ComplianceDialog : public QDialog {
    Q_OBJECT
  public:
    enum Column { Minimum, Base, Required, Applied, RequiredPercent, AppliedPercent, Verdict, ColumnCount };

    ComplianceDialog(const AuditPeriod& period, const ComplianceResult& result, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QString readingNote() const;
    QString conclusion() const;
    // The colour a verdict is shown in.
    static QColor verdictColour(ComplianceVerdict verdict);

    // Asks where to save: caption, proposed path, file filter; an empty answer cancels.
    using SavePathAsker = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& proposed, const QString& filter)>;
    void setSavePathAsker(SavePathAsker asker) { askSavePath_ = std::move(asker); }
    // Writes the check's report to `path` through the main data module (header, signatures);
    // on failure tells the user why and returns false.
    bool savePdf(const QString& path);
    // Where the last save wrote, as the window tells it; empty before one.
    QString savedText() const;

    // Runs the check for the period and unit (1 or 1000) behind a wait cursor and shows the
    // result modally. A refused period or a database error is told through the prompt.
    static void runAndShow(int quarter, const QDate& from, const QDate& to, int divisor, QWidget* parent);
    // The question of the quarter to check, among `quarters`, with the title-bar buttons of the
    // program's other dialogs.
    static std::unique_ptr<QInputDialog> quarterQuestion(const QStringList& quarters, QWidget* parent);

  private:
    void askAndSavePdf();

    AuditPeriod period_;
    ComplianceResult result_;
    QTableWidget* table_;
    QLabel* reading_ = nullptr;
    QLabel* conclusion_ = nullptr;
    QLabel* saved_ = nullptr;
    SavePathAsker askSavePath_;
};

} // namespace tesmira
