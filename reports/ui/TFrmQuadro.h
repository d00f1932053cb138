#pragma once

#include "data/TdmBase.h"
#include "reports/ui/ReportHooks.h"
#include "tables/TableId.h"

#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TEvDateEdit;
class TEvFocusColor;

namespace tesmira {

class TdmTable;
class TfrmAguardeVista;

// A table's parameter window: reference quarter or free period, money unit, print. The
// decisions run in plain member functions, so tests drive them without showing the window.
class TFrmQuadro : public QDialog {
    Q_OBJECT
  public:
    // The window of `table`, captioned with its court number; `title` has its lines separated
    // by "\n".
    TFrmQuadro(TableId table, const QString& title, ReportHooks hooks = {}, QWidget* parent = nullptr);
    // The window of a package: the same choices, and "Imprimir" computes every one of `tables`
    // (in the court's order) from one ledger state and shows them as one report.
    TFrmQuadro(const std::vector<TableId>& tables, ReportHooks hooks = {}, QWidget* parent = nullptr);
    ~TFrmQuadro() override;

    // The quarter list's items, in order.
    static QStringList quarterItems();
    // The quarter's first and last day in `year`, from the item's first character; nothing
    // for an item or year that names none.
    static std::optional<std::pair<QDate, QDate>> quarterPeriod(const QString& item, const QString& year);

    // Reads the exercise year and the Table 2 setting, creates a fresh data module,
    // appends the footer suffix and restores the user's last choice for this table.
    // Showing the window runs it once.
    void FormShow();
    // Fills both dates from the chosen quarter.
    void cbMesRefChange(int index);
    // Validates, prints, and reports a refusal or an error with the control to focus.
    void BtnImprimirClick();
    // Lists the rows of the last print, each amount traceable to where it comes from.
    void btnOrigemClick();

    TdmTable* dataModule() const { return module_.get(); }
    const QString& exerciseYear() const { return anoExercicio_; }
    TfrmAguardeVista* waitScreen() const { return wait_.get(); }
    TEvFocusColor* EvFocusColor1() const { return EvFocusColor1_; }
    QComboBox* cbMesRef() const { return cbMesRef_; }
    TEvDateEdit* evDataIni() const { return evDataIni_; }
    TEvDateEdit* evDataFim() const { return evDataFim_; }
    QButtonGroup* grUnid() const { return grUnid_; }
    QPushButton* BtnImprimir() const { return BtnImprimir_; }
    QPushButton* btncancel() const { return btncancel_; }
    QPushButton* btnOrigem() const { return btnOrigem_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    // FormShow without restoring the last choice.
    void prepare();
    void restoreChoice();
    // Keeps the quarter or typed period and the unit for next time; nothing without a period.
    void rememberChoice();
    void FormClose();
    void showReport(TdmTable& table);
    void printPackageClick(const QDate& ini, const QDate& fim);
    // A print that failed on the ledger or in the program, said over this window.
    void showFailure(const QString& text);
    // Where the window keeps the user's last choice: the table's number, or the package's.
    QString choiceKey() const;
    // The control that shows a field a refusal names.
    QWidget* control(InputField field) const;

    TableId table_;
    std::vector<TableId> package_; // empty for a single table's window
    ReportHooks hooks_;
    QString anoExercicio_;
    std::unique_ptr<TdmTable> module_;
    std::unique_ptr<TfrmAguardeVista> wait_;
    bool prepared_ = false;
    // The period and unit of the last print, which the origins of its figures are listed for.
    QDate printedFrom_, printedTo_;
    int printedDivisor_ = 1;

    QLabel* Label1_;
    QComboBox* cbMesRef_;
    TEvDateEdit* evDataIni_;
    TEvDateEdit* evDataFim_;
    QButtonGroup* grUnid_;
    QPushButton* BtnImprimir_;
    QPushButton* btncancel_;
    QPushButton* btnOrigem_;
    TEvFocusColor* EvFocusColor1_;
};

} // namespace tesmira
