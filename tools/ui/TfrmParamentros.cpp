#include "tools/ui/TfrmParamentros.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "tools/Quadro2Config.h"
#include "widgets/DialogFlags.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tesmira {

TfrmParamentros::TfrmParamentros(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmParamentros"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    // A title bar without buttons: the window is left through "Sair" only.
    setWindowFlags(titleOnlyDialogFlags());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* title = new QLabel(QStringLiteral("Parâmetro para o Quadro 2"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setAutoFillBackground(true);
    QPalette strip = title->palette();
    strip.setColor(QPalette::Window, QColor(0, 128, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(strip);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(10);
    title->setFont(bold);
    title->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(title);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Valores da Previsão "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* items = new QVBoxLayout(RadioGroup1);
    porOrcamento = new QRadioButton(QStringLiteral("por Orçamento"), RadioGroup1);
    porCronograma = new QRadioButton(QStringLiteral("por Cronograma de Arrecadação"), RadioGroup1);
    auto* group = new QButtonGroup(this);
    group->addButton(porOrcamento, Quadro2Config::PorOrcamento);
    group->addButton(porCronograma, Quadro2Config::PorCronograma);
    items->addWidget(porOrcamento);
    items->addWidget(porCronograma);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(RadioGroup1);
    layout->addLayout(body);

    Button1 = new QPushButton(QStringLiteral("Sair"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(buttons);
    // Of a fixed size, so that window managers that draw a maximise button whatever the hints
    // say (openbox) give it nothing to do.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &TfrmParamentros::Button1Click);
}

int TfrmParamentros::itemIndex() const {
    return porCronograma->isChecked() ? Quadro2Config::PorCronograma : Quadro2Config::PorOrcamento;
}

void TfrmParamentros::setItemIndex(int index) {
    (index == Quadro2Config::PorOrcamento ? porOrcamento : porCronograma)->setChecked(true);
}

void TfrmParamentros::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmParamentros::FormShow() {
    setItemIndex(Quadro2Config::read(Quadro2Config::settingsPath()));
}

void TfrmParamentros::Button1Click() {
    try {
        Quadro2Config::write(Quadro2Config::settingsPath(), itemIndex());
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, windowTitle(), e.text());
        return;
    }
    leaving_ = true;
    accept();
}

void TfrmParamentros::closeEvent(QCloseEvent* event) {
    // Closing by the system (Alt+F4) would leave without storing.
    if (!leaving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tesmira
