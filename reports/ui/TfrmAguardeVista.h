#pragma once

#include "reports/WaitScreen.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace tesmira {

// The "Aguarde..." window shown while a table is computed. The computation runs on this
// thread and blocks painting, so showing it paints it at once, before the work starts.
class TfrmAguardeVista : public QFrame, public WaitScreen {
    Q_OBJECT
  public:
    explicit TfrmAguardeVista(QWidget* parent = nullptr);
    ~TfrmAguardeVista() override;

    void show(const QString& text) override;
    // Adds the part now computed to the shown text; ignored while hidden.
    void step(const QString& part) override;
    void hide() override;

    QString caption() const;
    QString detail() const;

  signals:
    // Each new line, as it is painted: a print answered from memory changes it between two
    // statements, or with none sent at all.
    void lineShown(const QString& line);

  private:
    // Shows `line` and paints it now when it differs from the shown one.
    void setLine(const QString& line);

    QString text_;
    QLabel* lblCaption_;
    QLabel* Lmens1_;
    QProgressBar* Progress_;
    bool cursorSet_ = false;
};

} // namespace tesmira
