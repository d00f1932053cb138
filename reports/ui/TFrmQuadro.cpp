/*
 * Builds and runs the parameter window for one table or for a package of ticked tables. A quarter
 * in the combo fills the two date fields, the user may type over them, and a radio pair picks R$1
 * or R$1000. The first show runs FormShow: prepare() reads the exercise year, creates the wait
 * screen and, for a single table, the table's data module; restoreChoice() then reloads the last
 * choice saved under choiceKey(). "Imprimir" checks the dates, saves the choice and prints, either
 * through the module or through printPackage. closeEvent and done both run FormClose, which saves
 * the choice and drops the module, so the next show prepares again.
 */
#include "reports/ui/TFrmQuadro.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/GuidePages.h"
#include "reports/PackagePrint.h"
#include "reports/PrintFlow.h"
#include "reports/TableModules.h"
#include "reports/TdmTable.h"
#include "reports/ui/FigureOrigins.h"
#include "reports/ui/ParameterChoices.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/TfrmAguardeVista.h"
#include "widgets/DialogFlags.h"
#include "widgets/TEvDateEdit.h"
#include "widgets/TEvFocusColor.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace tesmira {

namespace {
const char* const kEmptyPeriod = "É Necessário Informar um intervalo Válido!";
const char* const kDisplayFormat = "dd/MM/yyyy";

QString messageCaption() {
    return QString::fromUtf8(kApplicationTitle);
}

// The names of the tables follow a fixed two-line heading, joined with ", ". For {Q1, Q3} that
// gives the heading, then the two names; an empty vector leaves nothing after "Quadros ".
QString packageWindowTitle(const std::vector<TableId>& tables) {
    QStringList names;
    for (const TableId table : tables)
        names << tableName(table);
    return QStringLiteral("DEMONSTRATIVOS DO ENSINO\nQuadros %1").arg(names.join(QStringLiteral(", ")));
}

// Keeps "Imprimir" from starting a second print while one runs, however the first ends.
class PrintingGuard {
  public:
    // Disabling in the constructor and enabling in the destructor ties the button's state to the
    // guard's scope, so an exception thrown from the print still re-enables it during unwinding,
    // before the catch handlers show their message.
    explicit PrintingGuard(QWidget* w) : w_(w) { w_->setEnabled(false); }
    ~PrintingGuard() { w_->setEnabled(true); }
    PrintingGuard(const PrintingGuard&) = delete;
    PrintingGuard& operator=(const PrintingGuard&) = delete;

  private:
    QWidget* w_;
};
} // namespace

// Every child widget is created parented to the dialog, so Qt deletes it with the dialog; the data
// module is not built here but on the first show.
TFrmQuadro::TFrmQuadro(TableId table, const QString& title, ReportHooks hooks, QWidget* parent)
    : QDialog(parent, titleOnlyDialogFlags() | Qt::MSWindowsFixedSizeDialogHint), table_(table),
      hooks_(std::move(hooks)), Label1_(new QLabel(this)), cbMesRef_(new QComboBox(this)),
      evDataIni_(new TEvDateEdit(this)), evDataFim_(new TEvDateEdit(this)), grUnid_(new QButtonGroup(this)),
      BtnImprimir_(new QPushButton(QStringLiteral("&Imprimir"), this)),
      btncancel_(new QPushButton(QStringLiteral("Sair"), this)),
      btnOrigem_(new QPushButton(QStringLiteral("&Origem dos Valores"), this)),
      EvFocusColor1_(new TEvFocusColor(this)) {
    EvFocusColor1_->setColor(TEvFocusColor::moneyGreen());
    EvFocusColor1_->setChangeFont(false);
    setWindowTitle(QStringLiteral("QUADRO ") + tableName(table));
    // The dots of the table name are removed from the object name, so a name containing dots gives
    // one without them.
    setObjectName(QStringLiteral("FrmQuadro") + tableName(table).remove(QLatin1Char('.')));

    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setText(title);
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setAutoFillBackground(true);
    Label1_->setMinimumHeight(56);
    Label1_->setContentsMargins(8, 6, 8, 6);
    QPalette strip = Label1_->palette();
    strip.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    strip.setColor(QPalette::WindowText, Qt::white);
    Label1_->setPalette(strip);
    QFont bold = Label1_->font();
    bold.setBold(true);
    Label1_->setFont(bold);

    cbMesRef_->setObjectName(QStringLiteral("cbMesRef"));
    cbMesRef_->setEditable(false);
    cbMesRef_->addItems(quarterItems());
    // With no selection the dates stay empty until a quarter is chosen or restored, and choosing
    // item 0 later is still a change that fills them.
    cbMesRef_->setCurrentIndex(-1);
    // currentIndexChanged fires only on a real change; the activated handler below covers choosing
    // the item already shown.
    connect(cbMesRef_, &QComboBox::currentIndexChanged, this, &TFrmQuadro::cbMesRefChange);
    // Choosing the quarter shown again, after typing over its dates, brings its dates back.
    connect(cbMesRef_, &QComboBox::activated, this, [this](int index) {
        // An invalid exercise year gives no period, and then nothing happens here; cbMesRefChange
        // is the path that reports it.
        const auto period = quarterPeriod(cbMesRef_->itemText(index), anoExercicio_);
        if (period && (evDataIni_->date() != period->first || evDataFim_->date() != period->second))
            cbMesRefChange(index);
    });

    evDataIni_->setObjectName(QStringLiteral("evDataIni"));
    evDataFim_->setObjectName(QStringLiteral("evDataFim"));
    for (TEvDateEdit* edit : {evDataIni_, evDataFim_}) {
        edit->setShowButton(true);
        edit->setHintBtn(QStringLiteral("Calendário"));
        // A date that does not exist is refused on leaving the field: completed into another
        // day, it would print (and be remembered as) a period the user never entered.
        edit->setAssumeDefault(false);
        connect(edit, &TEvDateEdit::dateError, this, [this, edit] {
            // The typed text is copied before the deferral, because the field's content may differ
            // by the time the queued message runs.
            const QString typed = edit->displayText();
            // After the field has the focus back, not from within its focus change.
            QTimer::singleShot(0, this, [this, typed] {
                // If the window has closed in the meantime, the message is dropped.
                if (!isVisible()) return;
                prompt().message(Prompt::Icon::Information, messageCaption(),
                                 QStringLiteral("%1 não é uma data válida.").arg(typed));
            });
        });
    }

    auto* quarterBox = new QGroupBox(QStringLiteral("Trimestre de Referência"), this);
    (new QVBoxLayout(quarterBox))->addWidget(cbMesRef_);

    auto* periodBox = new QGroupBox(QStringLiteral("Por Período"), this);
    auto* periodRow = new QHBoxLayout(periodBox);
    periodRow->addWidget(evDataIni_, 1);
    periodRow->addWidget(new QLabel(QStringLiteral("até"), periodBox));
    periodRow->addWidget(evDataFim_, 1);

    auto* unitBox = new QGroupBox(this);
    unitBox->setObjectName(QStringLiteral("grUnid"));
    auto* unitRow = new QHBoxLayout(unitBox);
    auto* r1 = new QRadioButton(QStringLiteral("R$1"), unitBox);
    auto* r1000 = new QRadioButton(QStringLiteral("R$1000"), unitBox);
    r1->setObjectName(QStringLiteral("rbUnidade1"));
    r1000->setObjectName(QStringLiteral("rbUnidade1000"));
    // Ids 0 and 1 are what the rest of the class reads: checkedId() 1 means a divisor of 1000,
    // anything else a divisor of 1, and std::max(0, …) turns the -1 of no checked button into 0.
    grUnid_->addButton(r1, 0);
    grUnid_->addButton(r1000, 1);
    r1->setChecked(true);
    unitRow->addWidget(r1);
    unitRow->addWidget(r1000);

    BtnImprimir_->setObjectName(QStringLiteral("BtnImprimir"));
    // As the default button, it takes Enter pressed in the fields; the other buttons have
    // autoDefault off so that focusing them does not take Enter over.
    BtnImprimir_->setDefault(true);
    BtnImprimir_->setAutoDefault(true);
    btncancel_->setObjectName(QStringLiteral("btncancel"));
    btncancel_->setAutoDefault(false);
    connect(BtnImprimir_, &QPushButton::clicked, this, &TFrmQuadro::BtnImprimirClick);
    connect(btncancel_, &QPushButton::clicked, this, &QDialog::reject);
    btnOrigem_->setObjectName(QStringLiteral("btnOrigem"));
    btnOrigem_->setAutoDefault(false);
    // Stays disabled until a single-table print succeeds and records its period; package windows
    // hide it altogether.
    btnOrigem_->setEnabled(false);
    connect(btnOrigem_, &QPushButton::clicked, this, &TFrmQuadro::btnOrigemClick);
    // The platform's help key opens the table's guide page, and only when a showHelp hook was
    // supplied.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] {
        if (hooks_.showHelp) hooks_.showHelp(guidePageForTable(table_));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOrigem_);
    buttons->addStretch();
    buttons->addWidget(BtnImprimir_);
    buttons->addWidget(btncancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Label1_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(quarterBox);
    body->addWidget(periodBox);
    body->addWidget(unitBox);
    body->addLayout(buttons);
    layout->addLayout(body);
    // Top to bottom, the buttons last, the default one first among them.
    QWidget::setTabOrder(cbMesRef_, evDataIni_);
    QWidget::setTabOrder(evDataIni_, evDataFim_);
    QWidget::setTabOrder(evDataFim_, r1);
    QWidget::setTabOrder(r1, r1000);
    QWidget::setTabOrder(r1000, btnOrigem_);
    QWidget::setTabOrder(btnOrigem_, BtnImprimir_);
    QWidget::setTabOrder(BtnImprimir_, btncancel_);
    // As wide as the longest title line, never narrower than designed, and of a fixed size:
    // the window offers no maximise or minimise.
    Label1_->setMinimumWidth(420);
    // SetFixedSize pins the dialog to its layout's size hint, which is why Label1's minimum width
    // sets the narrowest the window can be.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Delegating to the single-table constructor gives the same widgets, using the first table (or Q1
// for an empty list), which the help key still uses. A non-empty package_ then switches prepare,
// choiceKey and printing onto the package path.
TFrmQuadro::TFrmQuadro(const std::vector<TableId>& tables, ReportHooks hooks, QWidget* parent)
    : TFrmQuadro(tables.empty() ? TableId::Q1 : tables.front(), packageWindowTitle(tables), std::move(hooks),
                 parent) {
    package_ = tables;
    setWindowTitle(QStringLiteral("IMPRIMIR MARCADOS"));
    setObjectName(QStringLiteral("FrmPacote"));
    // Listing origins needs module_, and a package window never creates one.
    btnOrigem_->hide();
}

TFrmQuadro::~TFrmQuadro() = default;

QString TFrmQuadro::choiceKey() const {
    // Every package window shares one key, so each restores the choice left by the previous
    // package.
    return package_.empty() ? tableName(table_) : QStringLiteral("pacote");
}

QStringList TFrmQuadro::quarterItems() {
    return {QStringLiteral("1 - Janeiro - Fevereiro - Março"), QStringLiteral("2 - Abril - Maio - Junho"),
            QStringLiteral("3 - Julho -  Agosto - Setembro"),
            QStringLiteral("4 - Outubro - Novembro - Dezembro")};
}

std::optional<std::pair<QDate, QDate>> TFrmQuadro::quarterPeriod(const QString& item, const QString& year) {
    // Checked first because item.at(0) needs a character to read.
    if (item.isEmpty()) return std::nullopt;
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    // For "3 - Julho…" this is 3; a non-digit gives -1 and is refused below, as is a year text
    // that does not parse (it is trimmed first) or lies outside 1 to 9999.
    const int quarter = item.at(0).digitValue();
    if (!ok || y < 1 || y > 9999 || quarter < 1 || quarter > 4) return std::nullopt;
    return quarterDates(quarter, y);
}

void TFrmQuadro::FormShow() {
    // Only DbError is caught by showEvent; any other exception from here goes on to its caller.
    prepare();
    restoreChoice();
}

void TFrmQuadro::prepare() {
    // Without an open database, this throws before anything is built; showEvent shows the text and
    // disables Imprimir.
    if (!dm) throw DbError(QStringLiteral("A base de dados não está aberta."));
    anoExercicio_ = dm->cliente().MEXER;
    // Read on every prepare, so a changed install setting applies from the next time the window is
    // shown.
    dm->forecastSetting = forecastSetting(InstallSettings::read());
    // The wait screen survives FormClose and is created once per window; only the module is
    // rebuilt.
    if (!wait_) wait_ = std::make_unique<TfrmAguardeVista>();
    // Package windows stop here: printPackage works on dm directly and receives the wait screen as
    // an argument.
    if (!package_.empty()) {
        prepared_ = true;
        return;
    }
    module_ = createTableModule(table_);
    module_->setExerciseYear(anoExercicio_);
    module_->setWaitScreen(wait_.get());
    // The module calls back into showReport, which goes to the hook or to the default preview.
    module_->setReportShower([this](TdmTable& t) { showReport(t); });
    prepared_ = true;
}

void TFrmQuadro::restoreChoice() {
    const std::optional<ParameterChoice> choice = parameterChoices::load(choiceKey());
    if (!choice) return;
    if (QAbstractButton* unit = grUnid_->button(choice->unit)) unit->setChecked(true);
    // Through -1 so that choosing the quarter shown already fills the dates again.
    cbMesRef_->setCurrentIndex(-1);
    // A negative quarter marks a saved typed period, restored as its raw dates.
    if (choice->quarter >= 0) {
        cbMesRef_->setCurrentIndex(choice->quarter);
        return;
    }
    evDataIni_->setDate(choice->first);
    evDataFim_->setDate(choice->last);
}

void TFrmQuadro::rememberChoice() {
    ParameterChoice choice;
    choice.first = evDataIni_->date();
    choice.last = evDataFim_->date();
    // Nothing is saved while either date is empty or invalid, so closing a blank window keeps the
    // previous choice.
    if (!choice.first.isValid() || !choice.last.isValid()) return;
    choice.unit = std::max(0, grUnid_->checkedId());
    // The quarter only while the dates are still its own; dates typed over it are a period.
    const int quarter = cbMesRef_->currentIndex();
    if (quarter >= 0) {
        const auto period = quarterPeriod(cbMesRef_->itemText(quarter), anoExercicio_);
        // For quarter 2 with its end date retyped, the dates no longer match, the quarter is not
        // set, and the dates are saved as a period.
        if (period && period->first == choice.first && period->second == choice.last)
            choice.quarter = quarter;
    }
    parameterChoices::save(choiceKey(), choice);
}

void TFrmQuadro::cbMesRefChange(int index) {
    // -1 arrives when restoreChoice resets the combo; it is ignored so the dates stay as they are.
    if (index < 0) return;
    const auto period = quarterPeriod(cbMesRef_->itemText(index), anoExercicio_);
    // Reached when anoExercicio_ does not parse as a year from 1 to 9999, which includes the empty
    // year before prepare has run.
    if (!period) {
        prompt().message(Prompt::Icon::Error, messageCaption(),
                         QStringLiteral("O ano do exercício (%1) não é uma data válida.").arg(anoExercicio_));
        return;
    }
    evDataIni_->setDate(period->first);
    evDataFim_->setDate(period->second);
}

void TFrmQuadro::BtnImprimirClick() {
    const QDate ini = evDataIni_->date();
    const QDate fim = evDataFim_->date();
    if (!ini.isValid() || !fim.isValid()) {
        prompt().message(Prompt::Icon::Information, messageCaption(), QString::fromUtf8(kEmptyPeriod));
        // Back to the date to correct: leaving a half-typed one would complete it into a
        // period the user never entered.
        (ini.isValid() ? evDataFim_ : evDataIni_)->setFocus();
        return;
    }
    // Saved before printing, so a refused or failed print still keeps the period for the next
    // time.
    rememberChoice();
    if (!package_.empty()) {
        printPackageClick(ini, fim);
        return;
    }
    bool printed = false;
    try {
        // The module is missing when the window was never shown, as when tests drive this
        // directly; a DbError from prepare is caught below.
        if (!module_) prepare();
        module_->grUnidIndex = std::max(0, grUnid_->checkedId());
        const PrintingGuard guard(BtnImprimir_);
        // The && means imprime runs only when checkPrintPeriod passes; when either returns false,
        // the module's MsgErro and ComponenteFocus are shown below.
        printed = checkPrintPeriod(table_, anoExercicio_, ini, fim, *module_) &&
                  module_->imprime(ini.toString(QLatin1String(kDisplayFormat)),
                                   fim.toString(QLatin1String(kDisplayFormat)), ini, fim);
    } catch (const DbError& e) {
        showFailure(e.text());
        return;
    } catch (const std::exception& e) {
        showFailure(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (printed) {
        printedFrom_ = ini;
        printedTo_ = fim;
        // Recorded only after a successful print, so Origem always lists the period and unit last
        // printed; unit index 1 gives the divisor 1000.
        printedDivisor_ = module_->grUnidIndex == 1 ? 1000 : 1;
        btnOrigem_->setEnabled(true);
        return;
    }
    prompt().message(Prompt::Icon::Information, messageCaption(), module_->MsgErro());
    // control returns null for any field other than the two dates, and then the focus stays where
    // it is.
    if (QWidget* field = control(module_->ComponenteFocus())) field->setFocus();
}

void TFrmQuadro::showFailure(const QString& text) {
    // Brings this window forward first, so the message box appears over it.
    activateWindow();
    prompt().message(Prompt::Icon::Error, messageCaption(), text);
}

void TFrmQuadro::printPackageClick(const QDate& ini, const QDate& fim) {
    // Declared outside the try so that its refusal and refusedField can still be read after the
    // block.
    PackagePrint package;
    try {
        if (!prepared_) prepare();
        const PrintingGuard guard(BtnImprimir_);
        // The divisor itself (1000 or 1) goes into the request, unlike the single-table path,
        // which stores the button index in the module.
        const int unit = grUnid_->checkedId() == 1 ? 1000 : 1;
        package = printPackage(*dm, PackageRequest{package_, 0, ini, fim, unit}, wait_.get());
        // An empty refusal means the package was computed and shown; a non-empty one leaves the
        // try and is reported below.
        if (package.refusal.isEmpty()) {
            if (hooks_.showPackage)
                hooks_.showPackage(package, this);
            else
                showPackageReport(package, *dm, this);
            return;
        }
    } catch (const DbError& e) {
        showFailure(e.text());
        return;
    } catch (const std::exception& e) {
        showFailure(QString::fromLocal8Bit(e.what()));
        return;
    }
    prompt().message(Prompt::Icon::Information, messageCaption(), package.refusal);
    if (QWidget* field = control(package.refusedField)) field->setFocus();
}

QWidget* TFrmQuadro::control(InputField field) const {
    switch (field) {
    case InputField::StartDate:
        return evDataIni_;
    case InputField::EndDate:
        return evDataFim_;
    default:
        return nullptr;
    }
}

void TFrmQuadro::btnOrigemClick() {
    // Does nothing until a single-table print has succeeded; package windows never have a module.
    if (!module_ || !printedFrom_.isValid()) return;
    FigureOriginsDialog origins(*module_, printedFrom_, printedTo_, printedDivisor_, this);
    if (hooks_.showOrigins)
        hooks_.showOrigins(origins);
    else
        origins.exec();
}

void TFrmQuadro::showReport(TdmTable& table) {
    if (hooks_.showReport)
        hooks_.showReport(table, this);
    else
        showTableReport(table, this);
}

// prepared_ keeps a second show event from preparing again; FormClose clears it, so each reopening
// prepares anew.
void TFrmQuadro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (prepared_) return;
    try {
        FormShow();
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, messageCaption(), e.text());
        BtnImprimir_->setEnabled(false);
    }
}

// QDialog's close handling rejects through done, so FormClose can run twice during one close; the
// second call finds prepared_ false and no module, and so does nothing.
void TFrmQuadro::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

void TFrmQuadro::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TFrmQuadro::FormClose() {
    // Only a prepared window saves, so one whose preparation failed leaves the stored choice
    // alone.
    if (prepared_) rememberChoice();
    // Detached first so that the module keeps no pointer to the wait screen, which outlives it.
    if (module_) module_->setWaitScreen(nullptr);
    module_.reset();
    prepared_ = false;
}

} // namespace tesmira
