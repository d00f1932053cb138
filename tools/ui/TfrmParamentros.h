#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QGroupBox;

namespace tesmira {

// How Table 2's forecast values are taken: by the budget or by the revenue collection
// schedule, kept in the shared settings file. The only way out is "Sair", which stores the
// choice shown; when the file cannot be written the error is shown and the window stays open.
class TfrmParamentros : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmParamentros(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1 = nullptr; // " Valores da Previsão "
    QRadioButton* porOrcamento = nullptr;
    QRadioButton* porCronograma = nullptr;
    QPushButton* Button1 = nullptr; // "Sair"

    // The selected item: 0 by budget, 1 by schedule.
    int itemIndex() const;
    void setItemIndex(int index);

  public slots:
    void FormShow();
    void Button1Click();
    // There is nothing to cancel: Escape leaves as "Sair" does, storing the choice shown.
    void reject() override { Button1Click(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool leaving_ = false;
};

} // namespace tesmira
