#include "reports/ui/ComplianceDialog.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "reports/ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tesmira {

ComplianceDialog::ComplianceDialog(const AuditPeriod& period, const ComplianceResult& result, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)) {
    setWindowTitle(QStringLiteral("Verificação dos Mínimos Legais"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Exercício %1 - Período: %2 até %3 - Unidade: R$%4")
                                     .arg(result.year)
                                     .arg(period.from.toString(QStringLiteral("dd/MM/yyyy")),
                                          period.to.toString(QStringLiteral("dd/MM/yyyy")))
                                     .arg(result.bounds.Divisor),
                                 this));
    const QStringList headers{
        QStringLiteral("Mínimo legal"), QStringLiteral("Lei"),      QStringLiteral("Base"),
        QStringLiteral("Mínimo %"),     QStringLiteral("Exigido"),  QStringLiteral("Aplicado"),
        QStringLiteral("Aplicado %"),   QStringLiteral("Situação"), QStringLiteral("Observação")};
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(int(result.rows.size()));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QLocale locale;
    for (int i = 0; i < int(result.rows.size()); ++i) {
        const ComplianceRow& r = result.rows[size_t(i)];
        const QStringList cells{QString::fromUtf8(r.rule.caption),
                                QString::fromUtf8(r.rule.law),
                                amountText(r.base, locale),
                                amountText(r.rule.percent, locale),
                                amountText(r.required, locale),
                                amountText(r.applied, locale),
                                r.appliedPercent ? amountText(*r.appliedPercent, locale) : QString(),
                                verdictText(r.met),
                                QString::fromUtf8(r.rule.note)};
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c >= 2 && c <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(r.baseCaption + QStringLiteral(" / ") + r.appliedCaption + QLatin1Char('\n') +
                             r.sources);
            if (c == 7) item->setForeground(r.met ? QColor(0, 110, 0) : QColor(180, 0, 0));
            table_->setItem(i, c, item);
        }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    layout->addWidget(new QLabel(result.allMet() ? QStringLiteral("Todos os mínimos legais foram atendidos.")
                                                 : QStringLiteral("Há mínimo legal não atendido."),
                                 this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(1000, 320);
}

void ComplianceDialog::runAndShow(int quarter, const QDate& from, const QDate& to, int divisor,
                                  QWidget* parent) {
    const QString caption = QStringLiteral("Verificação dos Mínimos Legais");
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

} // namespace tesmira
