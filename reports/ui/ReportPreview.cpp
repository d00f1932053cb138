#include "reports/ui/ReportPreview.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "reports/ReportFileName.h"
#include "reports/ReportPainter.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TableReports.h"
#include "reports/TdmTable.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

namespace tesmira {

report::LaidOutReport buildTableReport(TdmTable& table, Tdm& module) {
    report::FrameData frame = report::loadFrameData(module, table);
    const std::optional<report::ReportDef> def = report::tableReport(table, frame);
    if (!def)
        throw DbError(QStringLiteral("O relatório do quadro %1 ainda não está disponível nesta versão.")
                          .arg(table.table()));
    return report::layoutReport(*def);
}

void showTableReport(TdmTable& table, QWidget* parent) {
    if (!dm) throw DbError(QStringLiteral("A base de dados não está aberta."));
    ReportPreviewDialog preview(table, *dm, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

namespace {
QPageLayout pageLayoutOf(const report::PageSetup& page) {
    const bool landscape = page.width > page.height;
    const QPageSize size(QSizeF(landscape ? page.height : page.width, landscape ? page.width : page.height),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}
} // namespace

ReportPreviewDialog::ReportPreviewDialog(report::LaidOutReport report, const QString& title, QWidget* parent)
    : QPrintPreviewDialog(parent), report_(std::move(report)), title_(title),
      fileBaseName_(title.isEmpty() ? QStringLiteral("Relatório") : title) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("Visualização") : title);
    // The pages carry their own margins: the printer paints from the sheet's corner.
    printer()->setFullPage(true);
    printer()->setPageLayout(pageLayoutOf(report_.page));
    printer()->setDocName(title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintOn);

    askSavePath_ = [](QWidget* parent, const QString& caption, const QString& proposed,
                      const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    addToolAction(QStringLiteral("actSalvarPdf"), QStringLiteral("Salvar PDF"),
                  QStringLiteral("Salvar o relatório em PDF"), &ReportPreviewDialog::askAndSavePdf);
    savedLabel_ = new QLabel(this);
    savedLabel_->setObjectName(QStringLiteral("lblSalvo"));
    savedLabel_->setContentsMargins(8, 0, 8, 0);
    savedLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Last on the bar, after the actions added below and by the table's constructor.
    if (auto* bar = findChild<QToolBar*>()) savedLabelAction_ = bar->addWidget(savedLabel_);
}

ReportPreviewDialog::ReportPreviewDialog(TdmTable& table, Tdm& module, QWidget* parent)
    : ReportPreviewDialog(buildTableReport(table, module), QStringLiteral("Quadro %1").arg(table.table()),
                          parent) {
    table_ = &table;
    module_ = &module;
    fileBaseName_ = report::reportFileBaseName(table.table(), table.printedFrom(), table.printedTo());
    addToolAction(QStringLiteral("actSalvarXlsx"), QStringLiteral("Salvar Planilha"),
                  QStringLiteral("Salvar o quadro em planilha (XLSX)"), &ReportPreviewDialog::askAndSaveXlsx);
    addToolAction(QStringLiteral("actSalvarCsv"), QStringLiteral("Salvar CSV"),
                  QStringLiteral("Salvar o quadro em CSV"), &ReportPreviewDialog::askAndSaveCsv);
    addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("Atualizar"),
                  QStringLiteral("Calcular o quadro de novo com os lançamentos atuais"),
                  &ReportPreviewDialog::refreshClicked);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::addToolAction(const QString& name, const QString& text, const QString& tip,
                                        void (ReportPreviewDialog::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    connect(action, &QAction::triggered, this, slot);
    if (auto* bar = findChild<QToolBar*>())
        bar->insertAction(savedLabelAction_, action);
    else
        addAction(action);
}

QString ReportPreviewDialog::proposedPath(const QString& fileName) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return QDir(dir).filePath(fileName);
}

QString ReportPreviewDialog::savedText() const {
    return savedText_;
}

bool ReportPreviewDialog::write(const QString& caption, const QString& path,
                                const std::function<void()>& work) {
    try {
        work();
        savedText_ = QStringLiteral("Salvo em ") + QDir::toNativeSeparators(path);
        // A deep folder must not push the tool bar's buttons out of sight.
        savedLabel_->setText(savedLabel_->fontMetrics().elidedText(savedText_, Qt::ElideMiddle, 480));
        savedLabel_->setToolTip(savedText_);
        return true;
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, caption, e.text());
        return false;
    }
}

bool ReportPreviewDialog::savePdf(const QString& path) {
    return write(QStringLiteral("Salvar PDF"), path, [&] { report::writePdf(report_, path, title_); });
}

void ReportPreviewDialog::checkRowsSavable() const {
    if (!table_) throw DbError(QStringLiteral("Este relatório não tem um quadro para salvar."));
    if (rowsIncomplete_)
        throw DbError(QStringLiteral("O quadro não pôde ser atualizado e está incompleto. Clique em "
                                     "\"Atualizar\" de novo ou feche e imprima o quadro outra vez."));
}

bool ReportPreviewDialog::saveXlsx(const QString& path) {
    return write(QStringLiteral("Salvar Planilha"), path, [&] {
        checkRowsSavable();
        report::writeXlsx(*table_, path, module_->cliente().CLNT1);
    });
}

bool ReportPreviewDialog::saveCsv(const QString& path) {
    return write(QStringLiteral("Salvar CSV"), path, [&] {
        checkRowsSavable();
        report::writeCsv(*table_, path, QLocale::system(), module_->cliente().CLNT1);
    });
}

void ReportPreviewDialog::askAndSave(const QString& caption, const QString& fileName, const QString& filter,
                                     bool (ReportPreviewDialog::*save)(const QString&)) {
    const QString path =
        askSavePath_ ? askSavePath_(this, caption, proposedPath(fileName), filter) : QString();
    if (!path.isEmpty()) (this->*save)(path);
}

void ReportPreviewDialog::askAndSavePdf() {
    askAndSave(QStringLiteral("Salvar PDF"), fileBaseName_ + QStringLiteral(".pdf"),
               QStringLiteral("PDF (*.pdf)"), &ReportPreviewDialog::savePdf);
}

void ReportPreviewDialog::askAndSaveXlsx() {
    askAndSave(QStringLiteral("Salvar Planilha"), fileBaseName_ + QStringLiteral(".xlsx"),
               QStringLiteral("Planilha (*.xlsx)"), &ReportPreviewDialog::saveXlsx);
}

void ReportPreviewDialog::askAndSaveCsv() {
    askAndSave(QStringLiteral("Salvar CSV"), fileBaseName_ + QStringLiteral(".csv"),
               QStringLiteral("CSV (*.csv)"), &ReportPreviewDialog::saveCsv);
}

void ReportPreviewDialog::refreshClicked() {
    refresh();
}

bool ReportPreviewDialog::refresh() {
    const QString caption = QStringLiteral("Atualizar");
    if (!table_) return false;
    try {
        // Until the computation completes, the rows are partly cleared.
        rowsIncomplete_ = true;
        const bool computed = table_->recompute();
        rowsIncomplete_ = false;
        if (!computed) {
            prompt().message(Prompt::Icon::Information, caption, table_->MsgErro());
            return false;
        }
        // The old pages stay until the new ones are complete.
        report::LaidOutReport fresh = buildTableReport(*table_, *module_);
        report_ = std::move(fresh);
    } catch (const DbError& e) {
        prompt().message(Prompt::Icon::Error, caption, e.text());
        return false;
    } catch (const std::exception& e) {
        prompt().message(Prompt::Icon::Error, caption, QString::fromLocal8Bit(e.what()));
        return false;
    }
    printer()->setPageLayout(pageLayoutOf(report_.page));
    if (auto* view = findChild<QPrintPreviewWidget*>()) view->updatePreview();
    return true;
}

void ReportPreviewDialog::paintOn(QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) return;
    for (size_t i = 0; i < report_.pages.size(); ++i) {
        if (i > 0) printer->newPage();
        report::paintPage(painter, report_.pages[i]);
    }
    painter.end();
}

} // namespace tesmira
