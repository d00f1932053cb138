#pragma once

#include "reports/TableList.h"
#include "reports/ui/ReportHooks.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEvFocusColor;

namespace tesmira {

class TFrmQuadro;

// Where the link below the list leads: the audit court's page that publishes the education
// workbook for the municipalities.
inline constexpr const char* kWorkbookAddress = "https://www.tce.sp.gov.br/audesp";

// The table list: one line per printable table; a click ticks the line and opens the table's
// parameter window, modally, freeing it when it closes.
class TFrmImprime : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmImprime(ReportHooks hooks = {}, QWidget* parent = nullptr);
    ~TFrmImprime() override;

    // How an opened parameter window is run; by default, modally. Tests watch it instead.
    void setWindowRunner(std::function<void(TFrmQuadro&)> runner) { runner_ = std::move(runner); }

    // Ticks the selected line and opens its table's window; nothing without a selection.
    void ListView1Click();
    void spHelpClick();
    // Asks a quarter and shows whether the legal minimums were met in it.
    void btnMinimosClick();
    // Opens one parameter window for every ticked table, printed together as one package; a
    // message when none is ticked.
    void btnImprimirMarcadosClick();
    // The ticked lines' tables, in the list's order.
    std::vector<TableId> tickedTables() const;
    // Clears a tick by hand (a click only ticks): the line's, or every line's. Delete clears the
    // selected line's; the list's context menu offers both.
    void clearTick(QTreeWidgetItem* item);
    void clearTicks();

    QTreeWidget* ListView1() const { return ListView1_; }
    // Gives the list the keyboard, on its current line (the first when there is none).
    void focusList();
    QToolButton* spHelp() const { return spHelp_; }
    QPushButton* btnMinimos() const { return btnMinimos_; }
    QPushButton* btnImprimirMarcados() const { return btnImprimirMarcados_; }
    QLabel* RzURLLabel1() const { return RzURLLabel1_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Selects and ticks `item` and opens its table's window.
    void openLine(QTreeWidgetItem* item);
    // Gives the list the keyboard again after a window opened from it has closed.
    void backToList();

    ReportHooks hooks_;
    std::function<void(TFrmQuadro&)> runner_;
    QTreeWidget* ListView1_;
    QToolButton* spHelp_;
    QLabel* RzURLLabel1_;
    QPushButton* btnMinimos_ = nullptr;
    QPushButton* btnImprimirMarcados_ = nullptr;
    TEvFocusColor* EvFocusColor1_;
};

} // namespace tesmira
