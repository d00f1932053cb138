#include "reports/ui/DefineAssina.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "data/Version.h"
#include "reports/Signatures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace tesmira {

namespace {

const char* const kPlaces[3] = {"ESQ", "CEN", "DIR"};
const char* const kPanelTitles[3] = {"Assinatura da Esquerda", "Assinatura do Centro",
                                     "Assinatura da Direita"};

// Letters become upper case as they are typed.
class UpperCase final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* upperEdit(const QString& name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setValidator(new UpperCase(e));
    return e;
}

// A name or role of about 36 letters, within a third of the screen's width.
int fieldWidth(const QLineEdit& edit) {
    const int wanted =
        edit.fontMetrics().horizontalAdvance(QStringLiteral("SECRETÁRIO MUNICIPAL DE EDUCAÇÃO ABC")) + 16;
    const QScreen* screen = edit.screen() ? edit.screen() : QGuiApplication::primaryScreen();
    const int third = screen ? screen->availableGeometry().width() / 3 - 180 : wanted;
    return std::max(200, std::min(wanted, third));
}

// A text longer than its field shows its beginning, as a role's name is read, not its end.
void setFromStart(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

template <typename F> void TFDefineAssina::guarded(F&& step) {
    try {
        step();
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, windowTitle(), e.text());
    }
}

TFDefineAssina::TFDefineAssina(Tdm& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint),
      dm_(dm) {
    setObjectName(QStringLiteral("FDefineAssina"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(QStringLiteral("   DEFINIÇÕES DE ASSINATURAS PARA RELATÓRIOS"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setStyleSheet(
        QStringLiteral("background-color: #008080; color: white; font-weight: bold; padding: 6px;"));
    root->addWidget(title);

    auto* entityRow = new QHBoxLayout;
    entityRow->addWidget(new QLabel(QStringLiteral("Entidade:"), this));
    cboEmp = new QComboBox(this);
    cboEmp->setObjectName(QStringLiteral("cboEmp"));
    cboEmp->setEditable(false);
    cboEmp->setMinimumWidth(420);
    entityRow->addWidget(cboEmp, 1);
    root->addLayout(entityRow);

    auto* panels = new QHBoxLayout;
    for (int k = 0; k < 3; ++k) {
        const QString place = QLatin1String(kPlaces[k]);
        auto* box = new QGroupBox(QString::fromUtf8(kPanelTitles[k]), this);
        auto* form = new QFormLayout(box);
        check[k] = new QCheckBox(QStringLiteral("Mostrar Assinatura no Relatorio"), box);
        check[k]->setObjectName(QStringLiteral("Check") + place);
        check[k]->setChecked(true);
        form->addRow(check[k]);
        comboTipo[k] = new QComboBox(box);
        comboTipo[k]->setObjectName(QStringLiteral("ComboTipo") + place);
        comboTipo[k]->addItems(signatureRoles());
        form->addRow(QStringLiteral("Redefinir para:"), comboTipo[k]);
        edtNome[k] = upperEdit(QStringLiteral("EdtNome") + place, 200, box);
        edtCargo[k] = upperEdit(QStringLiteral("EdtCargo") + place, 200, box);
        edtCpf[k] = upperEdit(QStringLiteral("EdtCpf") + place, 20, box);
        // Wide enough for a role's usual title ("SECRETÁRIO MUNICIPAL DE EDUCAÇÃO"); the three
        // panels side by side still fit the screen.
        for (QLineEdit* e : {edtNome[k], edtCargo[k]}) {
            e->setMinimumWidth(fieldWidth(*e));
            connect(e, &QLineEdit::textChanged, e, [e](const QString& text) { e->setToolTip(text); });
        }
        form->addRow(QStringLiteral("Nome:"), edtNome[k]);
        form->addRow(QStringLiteral("Cargo:"), edtCargo[k]);
        form->addRow(QStringLiteral("CPF:"), edtCpf[k]);
        panels->addWidget(box);
        // A user's choice only: loading a stored role must not overwrite the texts.
        connect(comboTipo[k], &QComboBox::activated, this, [this, k] { ComboTipoChange(k); });
    }
    root->addLayout(panels);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnconfirma = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnconfirma->setObjectName(QStringLiteral("btnconfirma"));
    rzbitbtn3 = new QPushButton(QStringLiteral("Fecha&r"), this);
    rzbitbtn3->setObjectName(QStringLiteral("rzbitbtn3"));
    for (QPushButton* b : {btnconfirma, rzbitbtn3}) {
        // Enter in an edit must not save half-typed signatures.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    connect(cboEmp, &QComboBox::currentIndexChanged, this, [this] { cboEmpChange(); });
    connect(btnconfirma, &QPushButton::clicked, this, [this] { BtnConfirmaClick(); });
    connect(rzbitbtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFDefineAssina::~TFDefineAssina() {
    dm_.CdsAssinatura.close();
}

void TFDefineAssina::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    guarded([this] { FormShow(); });
}

void TFDefineAssina::FormShow() {
    setWindowTitle(VersaoSistema());
    const QueryResult r = dm_.select(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    {
        const QSignalBlocker block(cboEmp);
        cboEmp->clear();
        if (!r.isEmpty()) {
            cboEmp->addItem(QStringLiteral("0 - CONSOLIDADO"));
            for (int i = 0; i < r.size(); ++i)
                cboEmp->addItem(r.text(i, QStringLiteral("EMPRESA")).trimmed() + QStringLiteral(" - ") +
                                r.text(i, QStringLiteral("NOME")));
        }
        cboEmp->setCurrentIndex(cboEmp->count() > 0 ? 0 : -1);
    }
    VarCodEMP = entityCode(QStringLiteral("0"));
    SignatureSet& set = dm_.CdsAssinatura;
    set.clearFilter();
    set.close();
    prepareSignatures(dm_);
    CarregaAssinatura();
}

void TFDefineAssina::cboEmpChange() {
    guarded([this] {
        VarCodEMP = entityCodeOfItem(cboEmp->currentText());
        SignatureSet& set = dm_.CdsAssinatura;
        set.clearFilter();
        set.close();
        prepareSignatures(dm_);
        CarregaAssinatura();
    });
}

void TFDefineAssina::CarregaAssinatura(std::optional<int> place) {
    SignatureSet& set = dm_.CdsAssinatura;
    if (!set.isOpen()) prepareSignatures(dm_);
    const std::optional<EntitySignatures> row = set.find(VarCodEMP);
    for (int k = 0; k < 3; ++k) {
        if (place && *place != k) continue;
        const Signature s = row ? row->places[size_t(k)] : Signature{true, {}, {}, {}, 0};
        check[k]->setChecked(s.faz);
        setFromStart(edtNome[k], s.nome);
        setFromStart(edtCargo[k], s.cargo);
        setFromStart(edtCpf[k], s.cpf);
        if (!place) comboTipo[k]->setCurrentIndex(s.tipo >= 0 && s.tipo < comboTipo[k]->count() ? s.tipo : 0);
    }
}

void TFDefineAssina::ComboTipoChange(int place) {
    guarded([&] { PreencheCargo(place, comboTipo[place]->currentText()); });
}

void TFDefineAssina::PreencheCargo(int place, const QString& role) {
    if (role.trimmed().isEmpty()) {
        CarregaAssinatura(place);
        return;
    }
    const std::optional<Officer> officer = officerFor(dm_, VarCodEMP, comboTipo[place]->currentIndex());
    if (!officer) {
        CarregaAssinatura(place);
        return;
    }
    setFromStart(edtNome[place], officer->nome);
    setFromStart(edtCargo[place], officer->cargo);
    setFromStart(edtCpf[place], officer->cpf);
}

void TFDefineAssina::BtnConfirmaClick() {
    EntitySignatures e;
    e.codEmpresa = VarCodEMP;
    for (int k = 0; k < 3; ++k) {
        Signature& s = e.places[size_t(k)];
        s.faz = check[k]->isChecked();
        s.nome = edtNome[k]->text();
        s.cargo = edtCargo[k]->text();
        s.cpf = edtCpf[k]->text();
        s.tipo = comboTipo[k]->currentIndex();
    }
    SignatureSet& set = dm_.CdsAssinatura;
    const SignatureSet before = set;
    QString warning;
    try {
        if (!set.isOpen()) prepareSignatures(dm_);
        set.put(e);
        set.save(dm_, &warning);
    } catch (const DbError& error) {
        // Nothing was stored: the set goes back to what the ledger holds, and the window keeps
        // what the user typed so that it can be saved again.
        set = before;
        prompt().message(Prompt::Icon::Error, windowTitle(),
                         QStringLiteral("As assinaturas não foram salvas.\n") + error.text());
        return;
    }
    if (!warning.isEmpty()) prompt().message(Prompt::Icon::Warning, windowTitle(), warning);
    prompt().message(Prompt::Icon::Information, windowTitle(), QStringLiteral("Salvo com Sucesso!"));
}

void openSignatureWindow(QWidget* parent) {
    if (!dm) return;
    TFDefineAssina window(*dm, parent);
    window.exec();
}

void installSignatureWindow(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    setSignatureWindowOpener([owner] { openSignatureWindow(owner.data()); });
}

} // namespace tesmira
