/*
 * Shows a frameless, application-modal frame with an "Aguarde..." caption over one detail line
 * while a table computes on the same thread. show sets the base text, centres the frame on the
 * primary screen, sets the wait cursor and forces a paint. step appends a part to that base text
 * through setLine, which repaints and emits lineShown only on a change. hide restores the cursor;
 * cursorSet_ pairs one override with one restore, however often show and hide are called.
 */
#include "reports/ui/TfrmAguardeVista.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tesmira {

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QFrame(parent, Qt::Dialog | Qt::FramelessWindowHint), lblCaption_(new QLabel(this)),
      Lmens1_(new QLabel(this)), Progress_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmAguardeVista"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(400, 100);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xCC, 0xFF, 0xCC));
    setPalette(p);

    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    lblCaption_->setText(QStringLiteral("Aguarde..."));
    lblCaption_->setAlignment(Qt::AlignCenter);
    QFont bold = lblCaption_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    lblCaption_->setFont(bold);
    Lmens1_->setObjectName(QStringLiteral("Lmens1"));
    Lmens1_->setText(QStringLiteral("..."));
    Lmens1_->setAlignment(Qt::AlignCenter);
    Progress_->setObjectName(QStringLiteral("Progress"));
    Progress_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption_);
    layout->addWidget(Lmens1_);
    layout->addWidget(Progress_);
}

TfrmAguardeVista::~TfrmAguardeVista() {
    // Hiding here restores the wait cursor if the frame is destroyed while shown.
    hide();
}

void TfrmAguardeVista::show(const QString& text) {
    // An empty text falls back to the same "..." the label starts with.
    text_ = text.isEmpty() ? QStringLiteral("...") : text;
    Lmens1_->setText(text_);
    emit lineShown(text_);
    Progress_->setVisible(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Qt stacks override cursors; the flag keeps repeated show calls from pushing more than the
    // one that hide restores.
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    QFrame::show();
    raise();
    // The work that follows keeps the event loop busy: paint now or never.
    repaint();
    // User input is left queued, so clicks and keys reach no window during the computation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmAguardeVista::step(const QString& part) {
    if (!isVisible()) return;
    // Base "A" with part "B" shows "A B"; an empty part returns to the base text.
    setLine(part.isEmpty() ? text_ : QStringLiteral("%1 %2").arg(text_, part));
}

void TfrmAguardeVista::setLine(const QString& line) {
    // An unchanged line skips the repaint and the signal, so repeated identical steps cost
    // nothing.
    if (Lmens1_->text() == line) return;
    Lmens1_->setText(line);
    emit lineShown(line);
    // As in show(): the computation keeps the event loop busy.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmAguardeVista::hide() {
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    QFrame::hide();
}

QString TfrmAguardeVista::caption() const {
    return lblCaption_->text();
}

QString TfrmAguardeVista::detail() const {
    return Lmens1_->text();
}

} // namespace tesmira
