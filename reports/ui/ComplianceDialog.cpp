#include "reports/ui/ComplianceDialog.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "reports/ComplianceReport.h"
#include "reports/ReportPainter.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/WaitCursor.h"
#include "widgets/DialogFlags.h"
#include "widgets/SaveFileDialog.h"
#include "widgets/WindowGeometry.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tesmira {

namespace {

const char* const kCaption = "Verificação dos Mínimos Legais";

QString percentText(double percent, const QLocale& locale) {
    return amountText(percent, locale) + QStringLiteral(" %");
}

} // namespace

QColor ComplianceDialog::verdictColour(ComplianceVerdict verdict) {
    switch (verdict) {
    case ComplianceVerdict::Met:
        return QColor(0, 110, 0);
    case ComplianceVerdict::Unmet:
        return QColor(180, 0, 0);
    case ComplianceVerdict::BelowSoFar:
        return QColor(170, 90, 0);
    }
    return {};
}

ComplianceDialog::ComplianceDialog(const AuditPeriod& period, const ComplianceResult& result, QWidget* parent)
    : QDialog(parent), period_(period), result_(result), table_(new QTableWidget(this)) {
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Exercício %1 - Período: %2 até %3 - Unidade: R$%4")
                                     .arg(result.year)
                                     .arg(period.from.toString(QStringLiteral("dd/MM/yyyy")),
                                          period.to.toString(QStringLiteral("dd/MM/yyyy")))
                                     .arg(result.bounds.Divisor),
                                 this));
    reading_ = new QLabel(readingText(result.reading), this);
    reading_->setWordWrap(true);
    reading_->setVisible(!reading_->text().isEmpty());
    layout->addWidget(reading_);

    const QStringList headers{QStringLiteral("Mínimo legal"), QStringLiteral("Base"),
                              QStringLiteral("Exigido"),      QStringLiteral("Aplicado"),
                              QStringLiteral("% Exigido"),    QStringLiteral("% Aplicado"),
                              QStringLiteral("Situação")};
    table_->setColumnCount(ColumnCount);
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(int(result.rows.size()));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    const QLocale locale;
    for (int i = 0; i < int(result.rows.size()); ++i) {
        const ComplianceRow& r = result.rows[size_t(i)];
        const QString law = QString::fromUtf8(r.rule.law);
        const QStringList cells{QString::fromUtf8(r.rule.caption),
                                amountText(r.base, locale),
                                amountText(r.required, locale),
                                amountText(r.applied, locale),
                                percentText(r.rule.percent, locale),
                                r.appliedPercent ? percentText(*r.appliedPercent, locale) : QString(),
                                verdictText(r.verdict)};
        QString tip = law;
        if (*r.rule.note) tip += QLatin1Char('\n') + QString::fromUtf8(r.rule.note);
        tip += QLatin1Char('\n') + r.baseCaption + QStringLiteral(" / ") + r.appliedCaption +
               QLatin1Char('\n') + r.sources;
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c != Minimum && c != Verdict) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(tip);
            if (c == Verdict) {
                item->setForeground(verdictColour(r.verdict));
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(i, c, item);
        }
    }
    // The minimum's caption takes what the figures leave and wraps; the law is in its tooltip.
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Minimum, QHeaderView::Stretch);
    table_->resizeRowsToContents();
    // Once the header has settled on the new widths, the wrapped captions take their lines.
    connect(
        header, &QHeaderView::sectionResized, table_, [this] { table_->resizeRowsToContents(); },
        Qt::QueuedConnection);
    layout->addWidget(table_);

    conclusion_ = new QLabel(complianceConclusion(result), this);
    layout->addWidget(conclusion_);
    saved_ = new QLabel(this);
    saved_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(saved_);

    askSavePath_ = [](QWidget* parent, const QString& caption, const QString& proposed,
                      const QString& filter) { return askSaveFilePath(parent, caption, proposed, filter); };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    QPushButton* pdf = buttons->addButton(QStringLiteral("&Salvar PDF"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("btnSalvarPdf"));
    // Enter closes the window, as it always did; saving is asked for.
    pdf->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(pdf, &QPushButton::clicked, this, &ComplianceDialog::askAndSavePdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    new WindowGeometry(this, QStringLiteral("VerificacaoMinimos"), QSize(1000, 340));
}

QString ComplianceDialog::readingNote() const {
    return reading_->text();
}

QString ComplianceDialog::conclusion() const {
    return conclusion_->text();
}

QString ComplianceDialog::savedText() const {
    return saved_->text();
}

bool ComplianceDialog::savePdf(const QString& path) {
    const QString caption = QStringLiteral("Salvar PDF");
    try {
        if (!dm) throw DbError(QStringLiteral("A base de dados não está aberta."));
        const report::FrameData frame = report::complianceFrameData(*dm, period_, result_.bounds.Divisor);
        report::writePdf(report::complianceReport(result_, frame), path, QString::fromUtf8(kCaption));
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, caption, e.text());
        return false;
    }
    saved_->setText(QStringLiteral("Salvo em ") + QDir::toNativeSeparators(path));
    return true;
}

void ComplianceDialog::askAndSavePdf() {
    const QString proposed =
        ReportPreviewDialog::proposedPath(report::complianceFileBaseName(period_) + QStringLiteral(".pdf"));
    const QString path = askSavePath_ ? askSavePath_(this, QStringLiteral("Salvar PDF"), proposed,
                                                     QStringLiteral("PDF (*.pdf)"))
                                      : QString();
    if (!path.isEmpty()) savePdf(path);
}

void ComplianceDialog::runAndShow(int quarter, const QDate& from, const QDate& to, int divisor,
                                  QWidget* parent) {
    const QString caption = QString::fromUtf8(kCaption);
    AuditPeriod period;
    ComplianceResult result;
    QString refusal;
    try {
        const WaitCursor wait;
        refusal = runComplianceCheck(*dm, quarter, from, to, divisor, period, result);
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, caption, e.text());
        return;
    }
    if (!refusal.isEmpty()) {
        prompt().message(Prompt::Icon::Information, caption, refusal);
        return;
    }
    ComplianceDialog dialog(period, result, parent);
    dialog.exec();
}

std::unique_ptr<QInputDialog> ComplianceDialog::quarterQuestion(const QStringList& quarters,
                                                                QWidget* parent) {
    auto ask =
        std::make_unique<QInputDialog>(parent, titleOnlyDialogFlags() | Qt::MSWindowsFixedSizeDialogHint);
    ask->setWindowTitle(QStringLiteral("Mínimos Legais"));
    ask->setLabelText(QStringLiteral("Trimestre de Referência:"));
    ask->setComboBoxItems(quarters);
    ask->setComboBoxEditable(false);
    ask->setOkButtonText(QStringLiteral("OK"));
    ask->setCancelButtonText(QStringLiteral("Cancelar"));
    // A fixed size leaves openbox's maximise inert, as on the parameter windows.
    ask->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return ask;
}

} // namespace tesmira
