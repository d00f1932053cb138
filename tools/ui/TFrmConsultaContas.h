#pragma once

#include "tools/AccountConsultation.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TEvDateEdit;

namespace tesmira {

class Tdm;
class WaitScreen;

// The journal's committed amounts per account, date and classification, filtered by what the
// user types, with their total. Only reads.
class TFrmConsultaContas : public QDialog {
    Q_OBJECT
  public:
    // `wait` (not owned, may be null) is shown while the query runs.
    TFrmConsultaContas(Tdm& tdm, WaitScreen* wait, QWidget* parent = nullptr);

    QLineEdit* edConta = nullptr;
    TEvDateEdit* evDtINI = nullptr;
    TEvDateEdit* EvDtFIM = nullptr;
    QLineEdit* edFuncao = nullptr;
    QLineEdit* edSub1 = nullptr;
    QLineEdit* edSub2 = nullptr;
    QLineEdit* edFon = nullptr;
    QLineEdit* edCatec = nullptr;
    QLineEdit* edVinGrupo = nullptr;
    QLineEdit* edVinGodigo = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Pesquisa"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* StatusBar1 = nullptr;

    // The filter fields in tab order.
    QList<QWidget*> filterFields() const;
    // What the fields hold now.
    AccountConsultation::Filter filter() const;
    const AccountConsultation& consultation() const { return consultation_; }

    // An amount as the total shows it: "R$ 1.234,56".
    static QString currencyText(qint64 cents);

  public slots:
    void BitBtn1Click();
    void edSub1Exit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The control that shows a field a refusal names.
    QWidget* control(InputField field) const;
    void showResult();
    void fitNameColumn();

    Tdm& tdm_;
    WaitScreen* wait_;
    AccountConsultation consultation_;
};

} // namespace tesmira
