#include "tools/ui/TFrmConsultaContas.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "widgets/TEvDateEdit.h"
#include "widgets/WindowGeometry.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tesmira {

namespace {

const char* const kCaption = "Consulta Contas do Plano de Contas";

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TFrmConsultaContas::TFrmConsultaContas(Tdm& tdm, WaitScreen* wait, QWidget* parent)
    : QDialog(parent), tdm_(tdm), wait_(wait) {
    setObjectName(QStringLiteral("FrmConsultaContas"));
    setWindowTitle(QLatin1String(kCaption));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Wide enough for every column of a typical search, the amount included.
    new WindowGeometry(this, QStringLiteral("ConsultaContas"), QSize(1120, 560));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlFiltros"));
    auto* grid = new QGridLayout(top);
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(top);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(width);
        return e;
    };
    auto date = [&](const char* name) {
        auto* e = new TEvDateEdit(top);
        e->setObjectName(QLatin1String(name));
        e->setShowButton(true);
        e->setMinimumWidth(95);
        return e;
    };
    auto label = [&](const QString& text, int row, int col) {
        grid->addWidget(new QLabel(text, top), row, col, Qt::AlignRight | Qt::AlignVCenter);
    };
    edConta = edit("edConta", 110);
    evDtINI = date("evDtINI");
    EvDtFIM = date("EvDtFIM");
    edFuncao = edit("edFuncao", 40);
    edSub1 = edit("edSub1", 40);
    edSub2 = edit("edSub2", 40);
    edFon = edit("edFon", 40);
    edCatec = edit("edCatec", 90);
    edVinGrupo = edit("edVinGrupo", 40);
    edVinGodigo = edit("edVinGodigo", 40);
    BitBtn1 = new QPushButton(QStringLiteral("Pesquisa"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in a filter field moves on; it never presses the button.
    BitBtn1->setAutoDefault(false);

    label(QStringLiteral("Conta (Balco)"), 0, 0);
    grid->addWidget(edConta, 0, 1);
    label(QStringLiteral("Data"), 0, 2);
    grid->addWidget(evDtINI, 0, 3);
    label(QStringLiteral("até"), 0, 4);
    grid->addWidget(EvDtFIM, 0, 5);
    label(QStringLiteral("Função"), 0, 6);
    grid->addWidget(edFuncao, 0, 7);
    label(QStringLiteral("SubFunção"), 0, 8);
    grid->addWidget(edSub1, 0, 9);
    label(QStringLiteral("até"), 0, 10);
    grid->addWidget(edSub2, 0, 11);
    label(QStringLiteral("FonGrupo"), 1, 0);
    grid->addWidget(edFon, 1, 1);
    label(QStringLiteral("Categoria (Catec)"), 1, 2);
    grid->addWidget(edCatec, 1, 3);
    label(QStringLiteral("VinGrupo"), 1, 4);
    grid->addWidget(edVinGrupo, 1, 5);
    label(QStringLiteral("VinGódigo"), 1, 6);
    grid->addWidget(edVinGodigo, 1, 7);
    grid->addWidget(BitBtn1, 1, 9, 1, 3);
    layout->addWidget(top);

    const QStringList columns = AccountConsultation::columnNames();
    DBGrid1 = new QTableWidget(0, int(columns.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(columns);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->setVisible(false);
    layout->addWidget(DBGrid1, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlTotal"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    lblTotal = new QLabel(bottom);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette navy = lblTotal->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblTotal->setPalette(navy);
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    bottomLayout->addWidget(lblTotal);
    layout->addWidget(bottom);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusBar1 = new QLabel(AccountConsultation::initialStatusText(), status);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    status->addWidget(StatusBar1, 1);
    layout->addWidget(status);

    QWidget* previous = nullptr;
    for (QWidget* w : filterFields()) {
        w->installEventFilter(this);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, BitBtn1);
    setTabOrder(BitBtn1, DBGrid1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmConsultaContas::BitBtn1Click);
}

QList<QWidget*> TFrmConsultaContas::filterFields() const {
    return {edConta, evDtINI, EvDtFIM, edFuncao, edSub1, edSub2, edFon, edCatec, edVinGrupo, edVinGodigo};
}

AccountConsultation::Filter TFrmConsultaContas::filter() const {
    AccountConsultation::Filter f;
    f.conta = edConta->text();
    f.dataIni = evDtINI->date();
    f.dataFim = EvDtFIM->date();
    f.funcao = edFuncao->text();
    f.sub1 = edSub1->text();
    f.sub2 = edSub2->text();
    f.fon = edFon->text();
    f.catec = edCatec->text();
    f.vinGrupo = edVinGrupo->text();
    f.vinCodigo = edVinGodigo->text();
    return f;
}

QString TFrmConsultaContas::currencyText(qint64 cents) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const qint64 a = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + brazil.toString(a / 100) +
           brazil.decimalPoint() + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

void TFrmConsultaContas::edSub1Exit() {
    if (edSub2->text().isEmpty()) edSub2->setText(edSub1->text());
}

QWidget* TFrmConsultaContas::control(InputField field) const {
    switch (field) {
    case InputField::Function:
        return edFuncao;
    case InputField::SubfunctionFrom:
        return edSub1;
    case InputField::SubfunctionTo:
        return edSub2;
    case InputField::StartDate:
        return evDtINI;
    case InputField::EndDate:
        return EvDtFIM;
    case InputField::None:
        break;
    }
    return nullptr;
}

void TFrmConsultaContas::BitBtn1Click() {
    bool ok = false;
    try {
        ok = consultation_.pesquisa(tdm_, filter(), wait_);
    } catch (const DbError& e) {
        showResult();
        StatusBar1->setText(AccountConsultation::initialStatusText());
        prompt().message(Prompt::Icon::Error, QLatin1String(kCaption), e.text());
        return;
    }
    showResult();
    if (!ok) {
        // The grid no longer holds the last search's records: neither does the count.
        StatusBar1->setText(AccountConsultation::initialStatusText());
        prompt().message(Prompt::Icon::Warning, QLatin1String(kCaption), consultation_.MsgErro());
        if (QWidget* w = control(consultation_.ComponenteFocus())) w->setFocus();
        return;
    }
    StatusBar1->setText(AccountConsultation::statusText(int(consultation_.rows().size())));
    DBGrid1->setFocus();
}

void TFrmConsultaContas::showResult() {
    const auto& rows = consultation_.rows();
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(rows.size()));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < int(rows.size()); ++i) {
        const AccountConsultation::Row& r = rows[size_t(i)];
        const QStringList texts{r.BALCO,     r.DATAE.toString(QStringLiteral("dd/MM/yyyy")),
                                r.FUNCAO,    r.SUBFUNCAO,
                                r.FONGRUPO,  r.VINGRUPO,
                                r.VINCODIGO, r.CATEC,
                                r.NOME};
        for (int c = 0; c < int(texts.size()); ++c)
            DBGrid1->setItem(i, c, cell(texts.at(c)));
        DBGrid1->item(i, int(texts.size()) - 1)->setToolTip(r.NOME);
        DBGrid1->setItem(i, int(texts.size()), cell(currencyText(r.EMPENHADO), right));
    }
    DBGrid1->resizeColumnsToContents();
    fitNameColumn();
    lblTotal->setText(currencyText(consultation_.totalCents()));
}

// A long account name must not push the amount out of sight: the name column gives up what
// the grid lacks, down to a readable width (its full text stays in the cell's tool tip).
void TFrmConsultaContas::fitNameColumn() {
    const int name = DBGrid1->columnCount() - 2;
    if (name < 0) return;
    int others = DBGrid1->verticalHeader()->isVisible() ? DBGrid1->verticalHeader()->width() : 0;
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (c != name) others += DBGrid1->columnWidth(c);
    const int room = DBGrid1->viewport()->width() - others;
    if (DBGrid1->columnWidth(name) > room) DBGrid1->setColumnWidth(name, std::max(160, room));
}

void TFrmConsultaContas::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (DBGrid1->rowCount() > 0) {
        DBGrid1->resizeColumnToContents(DBGrid1->columnCount() - 2);
        fitNameColumn();
    }
}

bool TFrmConsultaContas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == edSub1) edSub1Exit();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmConsultaContas::keyPressEvent(QKeyEvent* event) {
    // Enter arrives here after the field has had it: it moves on (leaving a date field
    // completes its date) and is then dropped, so no default button acts.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        filterFields().contains(focusWidget())) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tesmira
