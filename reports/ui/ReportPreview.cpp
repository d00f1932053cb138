#include "reports/ui/ReportPreview.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "reports/PackagePrint.h"
#include "reports/ReportFileName.h"
#include "reports/ReportPainter.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TableReports.h"
#include "reports/TdmTable.h"
#include "reports/ui/PostingsDialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <algorithm>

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

void showPackageReport(const PackagePrint& package, Tdm& module, QWidget* parent) {
    ReportPreviewDialog preview(packageReport(module, package), packageFileBaseName(package.from, package.to),
                                parent);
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
    if (QWidget* viewport = pagesViewport()) {
        viewport->installEventFilter(this);
        viewport->setToolTip(QStringLiteral("Clique duas vezes num valor para ver de onde ele vem."));
    }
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

QGraphicsView* ReportPreviewDialog::pagesView() const {
    return findChild<QGraphicsView*>();
}

QWidget* ReportPreviewDialog::pagesViewport() const {
    QGraphicsView* view = pagesView();
    return view ? view->viewport() : nullptr;
}

std::vector<QGraphicsItem*> ReportPreviewDialog::pageItems() const {
    std::vector<QGraphicsItem*> pages;
    QGraphicsView* view = pagesView();
    if (!view || !view->scene()) return pages;
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem()) pages.push_back(item);
    // The preview lays pages out in reading order, in rows in its side-by-side modes.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QPointF pa = a->scenePos(), pb = b->scenePos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return pages;
}

double ReportPreviewDialog::dotsPerMm() {
    // The pages are painted on the printer from the sheet's corner, at its resolution.
    return printer()->resolution() / 25.4;
}

std::optional<std::pair<int, QPointF>> ReportPreviewDialog::pagePointAt(const QPoint& viewportPos) {
    QGraphicsView* view = pagesView();
    if (!view) return std::nullopt;
    const QPointF scenePoint = view->mapToScene(viewportPos);
    const std::vector<QGraphicsItem*> pages = pageItems();
    for (size_t i = 0; i < pages.size(); ++i) {
        const QPointF local = pages[i]->mapFromScene(scenePoint);
        const QPointF mm = local / dotsPerMm();
        if (mm.x() >= 0 && mm.y() >= 0 && mm.x() <= report_.page.width && mm.y() <= report_.page.height)
            return std::pair(int(i), mm);
    }
    return std::nullopt;
}

QPoint ReportPreviewDialog::viewportPointOf(int pageIndex, const QPointF& mm) {
    QGraphicsView* view = pagesView();
    const std::vector<QGraphicsItem*> pages = pageItems();
    if (!view || pageIndex < 0 || pageIndex >= int(pages.size())) return {};
    const QPointF scenePoint = pages[size_t(pageIndex)]->mapToScene(mm * dotsPerMm());
    view->centerOn(scenePoint);
    return view->mapFromScene(scenePoint);
}

std::optional<FigureRequest> ReportPreviewDialog::figureAt(int pageIndex, const QPointF& mm) const {
    // Rows a failed refresh left half cleared no longer match the pages shown.
    if (!table_ || rowsIncomplete_ || pageIndex < 0 || pageIndex >= int(report_.pages.size()))
        return std::nullopt;
    const report::Primitive* printed = report_.pages[size_t(pageIndex)].fieldAt(mm);
    if (!printed) return std::nullopt;
    for (const auto& [name, rows] : table_->rowSets())
        if (rows == printed->source.rows)
            return FigureOriginsDialog::requestFor(table_->id(), name, *rows, printed->source.row,
                                                   rows->fieldIndex(printed->source.field));
    // A row set the layout made for itself (Table 9's split part A) is not the table's.
    return std::nullopt;
}

void ReportPreviewDialog::openFigure(const FigureRequest& request) {
    if (figureOpener_) {
        figureOpener_(request);
        return;
    }
    PostingsDialog::showFor(request.table, request.seq, request.key, request.column, 0, table_->printedFrom(),
                            table_->printedTo(), table_->period().Divisor, this);
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == pagesViewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const auto at = pagePointAt(mouse->position().toPoint()))
                if (const auto request = figureAt(at->first, at->second)) {
                    openFigure(*request);
                    return true;
                }
        }
    }
    return QPrintPreviewDialog::eventFilter(watched, event);
}

void ReportPreviewDialog::paintOn(QPrinter* printer) {
    QPainter painter;
    if (!painter.begin(printer)) return;
    const bool landscapeSheet = report_.page.width > report_.page.height;
    for (size_t i = 0; i < report_.pages.size(); ++i) {
        if (i > 0) printer->newPage();
        // A printer keeps one sheet orientation for the whole job: a page of the other one
        // (a package's tables) is turned a quarter to fit the sheet, as it would be printed.
        const report::PageSetup& setup = report_.setupOf(i);
        painter.save();
        if ((setup.width > setup.height) != landscapeSheet) {
            painter.translate(printer->width(), 0);
            painter.rotate(90);
        }
        report::paintPage(painter, report_.pages[i]);
        painter.restore();
    }
    painter.end();
}

} // namespace tesmira
