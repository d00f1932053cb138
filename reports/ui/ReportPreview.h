#pragma once

#include "reports/ReportLayout.h"
#include "reports/ui/FigureOrigins.h"

#include <QKeySequence>
#include <QPrintPreviewDialog>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class QGraphicsItem;
class QGraphicsView;
class QLabel;
class QMenu;
class QMenuBar;

namespace tesmira {

class Tdm;
class TdmTable;

// The laid-out report of a computed table: its layout over the main data module's client
// record, logo and footer suffix, the period and unit of the last print, and the entity's
// signatures. Throws DbError when the table has no report or the data cannot be read.
report::LaidOutReport buildTableReport(TdmTable& table, Tdm& module);

// Shows a computed table's report in a maximised print preview and returns when the user
// closes it. Errors building the report propagate (DbError).
void showTableReport(TdmTable& table, QWidget* parent);

struct PackagePrint;

// Shows a computed package's report (its contents page, then every table) in a maximised
// print preview that saves it as one PDF named after the package and its period; returns when
// the user closes it. Errors building the report propagate (DbError).
void showPackageReport(const PackagePrint& package, Tdm& module, QWidget* parent);

// A print preview of laid-out pages: the same painting pass as the PDF, on the printer's
// page, plus an action that saves the PDF. Opened on a computed table, it also saves the
// table as a spreadsheet or CSV and recomputes it ("Atualizar").
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
  public:
    ReportPreviewDialog(report::LaidOutReport report, const QString& title, QWidget* parent = nullptr);
    // The report of `table`, computed on `module`, which must both outlive the dialog.
    ReportPreviewDialog(TdmTable& table, Tdm& module, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    // Asks where to save: caption, proposed path, file filter; an empty answer cancels.
    using SavePathAsker = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& proposed, const QString& filter)>;
    // Replaces the file dialog (tests answer it themselves).
    void setSavePathAsker(SavePathAsker asker) { askSavePath_ = std::move(asker); }

    // Where a save proposes to write: `fileName` in the user's documents folder.
    static QString proposedPath(const QString& fileName);
    // The proposed file's name without extension: the table and its period.
    const QString& fileBaseName() const { return fileBaseName_; }
    // Where the last save wrote, as the preview tells it; empty before one.
    QString savedText() const;
    // Each writes its file; on failure tells the user why and returns false.
    bool savePdf(const QString& path);
    bool saveXlsx(const QString& path);
    bool saveCsv(const QString& path);
    // Recomputes the table with the same period and unit and repaints; on failure tells the
    // user why, keeps the pages shown and returns false.
    bool refresh();
    // Paints every page on the printer, one printer page per report page.
    void paintOn(QPrinter* printer);

    const report::LaidOutReport& report() const { return report_; }

    // What a double click on a printed figure of the table opens; by default its origins (the
    // postings, or the rows of Tables 1 to 4 that make it). Tests watch it instead.
    void setFigureOpener(std::function<void(const FigureRequest&)> opener) {
        figureOpener_ = std::move(opener);
    }
    // The figure printed at `mm` on page `pageIndex` (0-based), as the origins window names it;
    // nothing where no traceable amount of the table is printed.
    std::optional<FigureRequest> figureAt(int pageIndex, const QPointF& mm) const;
    // The page (0-based) and the place on it in mm under a point of the pages' view.
    std::optional<std::pair<int, QPointF>> pagePointAt(const QPoint& viewportPos);
    // The point of the pages' view where `mm` of page `pageIndex` shows, scrolled into sight.
    QPoint viewportPointOf(int pageIndex, const QPointF& mm);
    // The widget that receives the mouse over the pages.
    QWidget* pagesViewport() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The preview's pages in page order, and the view that shows them.
    std::vector<QGraphicsItem*> pageItems() const;
    QGraphicsView* pagesView() const;
    double dotsPerMm();
    void openFigure(const FigureRequest& request);

    // A tool bar button that Tab reaches and an entry of the "Arquivo" menu, with `keys`.
    void addToolAction(const QString& name, const QString& text, const QString& tip,
                       void (ReportPreviewDialog::*slot)(), const QKeySequence& keys = {});
    // The menus that reach every action from the keyboard: Alt letters, F10, the usual keys.
    void buildMenus();
    // The preview's own action of this (untranslated) text, or null.
    QAction* qtAction(const char* text) const;
    // Shows the report's sheet orientation on the buttons, which cannot change it.
    void fixOrientation();
    // Lets Tab reach the tool bar's buttons, in their order, before the pages.
    void makeToolBarReachable();
    // Asks for a path proposing `fileName` and saves there with `save`.
    void askAndSave(const QString& caption, const QString& fileName, const QString& filter,
                    bool (ReportPreviewDialog::*save)(const QString&));
    void askAndSavePdf();
    void askAndSaveXlsx();
    void askAndSaveCsv();
    void refreshClicked();
    // Throws DbError when there are no complete table rows to save.
    void checkRowsSavable() const;
    // Runs a file write to `path`, showing its error under `caption`, or where it went.
    bool write(const QString& caption, const QString& path, const std::function<void()>& work);

    report::LaidOutReport report_;
    QString title_;
    QString fileBaseName_;
    QLabel* savedLabel_ = nullptr;
    QMenuBar* menus_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* closeAction_ = nullptr;
    QString savedText_;
    TdmTable* table_ = nullptr;
    Tdm* module_ = nullptr;
    // A refresh that failed midway leaves the table's rows incomplete: they are not saved.
    bool rowsIncomplete_ = false;
    SavePathAsker askSavePath_;
    std::function<void(const FigureRequest&)> figureOpener_;
};

} // namespace tesmira
