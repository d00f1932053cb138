#include "reports/ui/PostingsDialog.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "reports/ColumnTitles.h"
#include "reports/FigureWords.h"
#include "reports/ui/WaitCursor.h"
#include "widgets/WindowGeometry.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

namespace tesmira {

namespace {

const char* const kCaption = "Lançamentos do Valor";

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString periodLine(const AuditPeriod& period, int divisor) {
    return QStringLiteral("Período: %1 até %2 - Unidade: R$%3")
        .arg(period.from.toString(QStringLiteral("dd/MM/yyyy")),
             period.to.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(divisor);
}

} // namespace

void PostingsDialog::build(const QString& heading, const QStringList& headers) {
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* layout = new QVBoxLayout(this);
    // Long rules and sums wrap: one line of them made the window wider than the screen.
    auto* headingLabel = new QLabel(heading + QLatin1Char('\n') + periodLine(period_, divisor_), this);
    headingLabel->setObjectName(QStringLiteral("lblCabecalho"));
    headingLabel->setWordWrap(true);
    layout->addWidget(headingLabel);
    table_ = new QTableWidget(this);
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    layout->addWidget(table_);
    summary_ = new QLabel(this);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    new WindowGeometry(this, QStringLiteral("LancamentosValor"), QSize(1000, 480));
}

PostingsDialog::PostingsDialog(const FigureTrace& trace, const AuditPeriod& period, QWidget* parent)
    : QDialog(parent), period_(period), divisor_(trace.divisor) {
    build(QStringLiteral("Quadro %1, linha %2 (chave %3) – %4")
              .arg(tableName(trace.table))
              .arg(trace.seq)
              .arg(trace.key.join(QLatin1Char('/')), report::sourceColumnTitle(trace.table, trace.column)),
          {QStringLiteral("Data"), QStringLiteral("Conta"), QStringLiteral("Débito"),
           QStringLiteral("Crédito"), QStringLiteral("Valor"), QStringLiteral("Passo"),
           QStringLiteral("Receita"), QStringLiteral("Fonte"), QStringLiteral("Aplicação"),
           QStringLiteral("Conta bancária"), QStringLiteral("UG")});
    const QLocale locale;
    table_->setRowCount(int(trace.postings.size()));
    for (int i = 0; i < int(trace.postings.size()); ++i) {
        const TracedPosting& p = trace.postings[size_t(i)];
        const QList<QTableWidgetItem*> items{cell(p.date.toString(QStringLiteral("dd/MM/yyyy"))),
                                             cell(p.account),
                                             cell(centsText(p.debitCents, locale), true),
                                             cell(centsText(p.creditCents, locale), true),
                                             cell(centsText(p.cents, locale), true),
                                             cell(p.step),
                                             cell(p.codre),
                                             cell(p.fongrupo),
                                             cell(p.vingrupo + QLatin1Char('.') + p.vincodigo),
                                             cell(p.conta),
                                             cell(p.ug)};
        for (int c = 0; c < int(items.size()); ++c)
            table_->setItem(i, c, items.at(c));
    }
    table_->resizeColumnsToContents();
    QString text = trace.rowExists
                       ? QStringLiteral("Lançamentos: %1 - Soma (R$1): %2 - Valor no quadro: %3")
                             .arg(trace.postings.size())
                             .arg(centsText(trace.postingCents(), locale), amountText(trace.figure, locale))
                       : QStringLiteral("A linha não existe no quadro para este período.");
    summary_->setText(text);
}

PostingsDialog::PostingsDialog(const DerivedTrace& trace, const AuditPeriod& period, int divisor,
                               QWidget* parent)
    : QDialog(parent), period_(period), divisor_(divisor) {
    const QString partRows = rowSetPrefix(trace.table) + trace.part.toUpper();
    build(QStringLiteral("%1, linha %2 – %3\nRegra: %4")
              .arg(report::rowSetTitle(partRows))
              .arg(trace.row)
              .arg(report::columnTitle(partRows, trace.column), report::ruleInWords(trace)),
          {QStringLiteral("Quadro"), QStringLiteral("Linha"), QStringLiteral("Chave"),
           QStringLiteral("Coluna"), QStringLiteral("Valor")});
    const QLocale locale;
    table_->setRowCount(int(trace.rows.size()));
    for (int i = 0; i < int(trace.rows.size()); ++i) {
        const SourceRowValue& r = trace.rows[size_t(i)];
        table_->setItem(i, 0, cell(sourceName(r.table)));
        table_->setItem(i, 1, cell(QString::number(r.seq), true));
        table_->setItem(i, 2, cell(r.key));
        table_->setItem(i, 3, cell(report::sourceColumnTitle(r.table, r.column)));
        table_->setItem(i, 4, cell(amountText(r.sign * r.value, locale), true));
    }
    table_->resizeColumnsToContents();
    QString summary;
    if (!trace.formula) {
        summary = QStringLiteral("Linhas: %1 - Soma%2: %3")
                      .arg(trace.rows.size())
                      .arg(trace.magnitude ? QStringLiteral(" sem sinal") : QString(),
                           amountText(trace.total, locale));
    } else {
        // A formula figure: each term's sum, then the value the rule gives.
        QStringList terms;
        for (size_t i = 0; i < trace.termTotals.size() && i < size_t(trace.termNames.size()); ++i)
            terms << QStringLiteral("%1 = %2").arg(report::termTitle(trace.termNames[qsizetype(i)]),
                                                   amountText(trace.termTotals[i], locale));
        summary = QStringLiteral("Linhas: %1 - %2 - Valor pela regra: %3")
                      .arg(trace.rows.size())
                      .arg(terms.join(QStringLiteral("; ")), amountText(trace.total, locale));
    }
    summary_->setText(summary + QStringLiteral(" (duplo clique: lançamentos da linha)"));
    const std::vector<SourceRowValue> rows = trace.rows;
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this, rows](int row, int) {
        const SourceRowValue& r = rows[size_t(row)];
        // A journal line is already a posting.
        if (!r.table) return;
        // The period is already resolved and checked: trace it directly.
        const QString caption = QString::fromUtf8(kCaption);
        try {
            std::optional<FigureTrace> t;
            {
                const WaitCursor wait;
                const Tdm::Snapshot snapshot(*dm);
                // Derived tables read Table 3 without its own report's exclusions.
                t = traceFigure(auditContext(*dm, period_, divisor_), *r.table, r.seq,
                                r.key.split(QLatin1Char('/')), r.column, Table3Kind::Source);
            }
            PostingsDialog dialog(*t, period_, this);
            dialog.exec();
        } catch (const TraceRequestError& e) {
            prompt().message(Prompt::Icon::Information, caption, e.message());
        } catch (const DbError& e) {
            prompt().message(Prompt::Icon::Error, caption, e.text());
        }
    });
}

QString PostingsDialog::summary() const {
    return summary_->text();
}

void PostingsDialog::showFor(TableId table, int seq, const QStringList& key, const QString& column,
                             int quarter, const QDate& from, const QDate& to, int divisor, QWidget* parent) {
    if (const auto dialog = createFor(table, seq, key, column, quarter, from, to, divisor, parent))
        dialog->exec();
}

std::unique_ptr<PostingsDialog> PostingsDialog::createFor(TableId table, int seq, const QStringList& key,
                                                          const QString& column, int quarter,
                                                          const QDate& from, const QDate& to, int divisor,
                                                          QWidget* parent) {
    const QString caption = QString::fromUtf8(kCaption);
    try {
        AuditPeriod period;
        std::optional<FigureTrace> figure;
        std::optional<DerivedTrace> derived;
        {
            const WaitCursor wait;
            // The period's check and every figure the listing reads come from one ledger state.
            const Tdm::Snapshot snapshot(*dm);
            const QString refusal = resolveAuditPeriod(quarter, from, to, period);
            if (!refusal.isEmpty()) {
                prompt().message(Prompt::Icon::Information, caption, refusal);
                return nullptr;
            }
            const TableContext context = auditContext(*dm, period, divisor);
            if (isDataTable(table)) {
                figure = traceFigure(context, table, seq, key, column);
            } else {
                const QString part = key.join(QLatin1Char('/')).toUpper();
                derived = traceDerived(context, table, part, seq, column);
                if (!derived) {
                    prompt().message(
                        Prompt::Icon::Information, caption,
                        QStringLiteral("Este valor do quadro %1 não é um valor que o programa saiba "
                                       "rastrear até as linhas dos quadros 1 a 4.")
                            .arg(tableName(table)));
                    return nullptr;
                }
            }
        }
        if (figure) return std::make_unique<PostingsDialog>(*figure, period, parent);
        return std::make_unique<PostingsDialog>(*derived, period, divisor, parent);
    } catch (const TraceRequestError& e) {
        prompt().message(Prompt::Icon::Information, caption, e.message());
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, caption, e.text());
    }
    return nullptr;
}

} // namespace tesmira
