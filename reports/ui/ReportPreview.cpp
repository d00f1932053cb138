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
#include "widgets/SaveFileDialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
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
                      const QString& filter) { return askSaveFilePath(parent, caption, proposed, filter); };
    buildMenus();
    addToolAction(QStringLiteral("actSalvarPdf"), QStringLiteral("Salvar &PDF"),
                  QStringLiteral("Salvar o relatório em PDF (Ctrl+S)"), &ReportPreviewDialog::askAndSavePdf,
                  QKeySequence::Save);
    fixOrientation();
    // Below the pages, never folded away behind the tool bar's overflow button.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("barraStatus"));
    status->setSizeGripEnabled(false);
    savedLabel_ = new QLabel(status);
    savedLabel_->setObjectName(QStringLiteral("lblSalvo"));
    savedLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->addWidget(savedLabel_, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(status);
    makeToolBarReachable();
}

QAction* ReportPreviewDialog::qtAction(const char* text) const {
    // The preview's own actions carry their texts only; they are found by them.
    const QString wanted = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* action : findChildren<QAction*>())
        if (action->text() == wanted) return action;
    return nullptr;
}

void ReportPreviewDialog::fixOrientation() {
    // The court's layout fixes each table's sheet: the pages are laid out for it in millimetres,
    // and a turned sheet would cut them. The buttons show it, and a page setup cannot change it.
    const bool landscape = report_.page.width > report_.page.height;
    for (const auto& [text, checked] : {std::pair{"Portrait", !landscape}, std::pair{"Landscape", landscape}})
        if (QAction* action = qtAction(text)) {
            action->setChecked(checked);
            action->setEnabled(false);
            action->setToolTip(QStringLiteral("A orientação da página é a do modelo do quadro."));
        }
    if (QAction* setup = qtAction("Page setup")) setup->setVisible(false);
}

void ReportPreviewDialog::buildMenus() {
    menus_ = new QMenuBar(this);
    menus_->setObjectName(QStringLiteral("menuVisualizacao"));
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->setMenuBar(menus_);
    fileMenu_ = menus_->addMenu(QStringLiteral("&Arquivo"));
    QMenu* view = menus_->addMenu(QStringLiteral("&Exibir"));
    // The preview's own actions, in Portuguese, named so that they are found again.
    const auto adopt = [this](QMenu* menu, const char* qtText, const QString& text,
                              const QKeySequence& keys) {
        QAction* action = qtAction(qtText);
        if (!action) return;
        action->setObjectName(QStringLiteral("act") + QString::fromLatin1(qtText).remove(u' '));
        action->setText(text);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        menu->addAction(action);
    };
    adopt(fileMenu_, "Print", QStringLiteral("&Imprimir..."), QKeySequence::Print);
    fileMenu_->addSeparator();
    adopt(view, "Zoom in", QStringLiteral("&Aumentar"), QKeySequence::ZoomIn);
    adopt(view, "Zoom out", QStringLiteral("&Diminuir"), QKeySequence::ZoomOut);
    adopt(view, "Fit width", QStringLiteral("Ajustar à &largura"), QKeySequence());
    adopt(view, "Fit page", QStringLiteral("Ajustar à pá&gina"), QKeySequence());
    view->addSeparator();
    adopt(view, "First page", QStringLiteral("P&rimeira página"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    adopt(view, "Previous page", QStringLiteral("Página a&nterior"), QKeySequence(Qt::Key_PageUp));
    adopt(view, "Next page", QStringLiteral("&Próxima página"), QKeySequence(Qt::Key_PageDown));
    adopt(view, "Last page", QStringLiteral("Úl&tima página"), QKeySequence(Qt::CTRL | Qt::Key_End));
    view->addSeparator();
    adopt(view, "Show single page", QStringLiteral("&Uma página"), QKeySequence());
    adopt(view, "Show facing pages", QStringLiteral("Pági&nas lado a lado"), QKeySequence());
    adopt(view, "Show overview of all pages", QStringLiteral("&Todas as páginas"), QKeySequence());
    closeAction_ = new QAction(QStringLiteral("&Fechar"), this);
    closeAction_->setObjectName(QStringLiteral("actFechar"));
    // The dialog's own Esc closes it; the menu only names the key.
    closeAction_->setText(QStringLiteral("&Fechar\tEsc"));
    connect(closeAction_, &QAction::triggered, this, &QDialog::reject);
    // F10 goes into the menus, as in the program's other windows.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        const QRect at = menus_->actionGeometry(fileMenu_->menuAction());
        fileMenu_->popup(menus_->mapToGlobal(at.bottomLeft()));
    });
}

void ReportPreviewDialog::makeToolBarReachable() {
    auto* bar = findChild<QToolBar*>();
    if (!bar) return;
    fileMenu_->addAction(closeAction_);
    // Tool bar buttons take no focus by default: Tab would only cycle zoom, page number and page.
    QWidget* previous = nullptr;
    for (QAction* action : bar->actions()) {
        QWidget* w = bar->widgetForAction(action);
        if (!w || !action->isVisible()) continue;
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            button->setFocusPolicy(Qt::TabFocus);
            // A named button says so, and Space or Enter presses it.
            if (button->accessibleName().isEmpty()) button->setAccessibleName(action->text().remove(u'&'));
        }
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (previous)
        if (QGraphicsView* view = pagesView()) QWidget::setTabOrder(previous, view);
}

ReportPreviewDialog::ReportPreviewDialog(TdmTable& table, Tdm& module, QWidget* parent)
    : ReportPreviewDialog(buildTableReport(table, module), QStringLiteral("Quadro %1").arg(table.table()),
                          parent) {
    table_ = &table;
    module_ = &module;
    fileBaseName_ = report::reportFileBaseName(table.table(), table.printedFrom(), table.printedTo());
    addToolAction(QStringLiteral("actSalvarXlsx"), QStringLiteral("Salvar P&lanilha"),
                  QStringLiteral("Salvar o quadro em planilha (XLSX)"), &ReportPreviewDialog::askAndSaveXlsx);
    addToolAction(QStringLiteral("actSalvarCsv"), QStringLiteral("Salvar &CSV"),
                  QStringLiteral("Salvar o quadro em CSV"), &ReportPreviewDialog::askAndSaveCsv);
    addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("A&tualizar"),
                  QStringLiteral("Calcular o quadro de novo com os lançamentos atuais (F5)"),
                  &ReportPreviewDialog::refreshClicked, QKeySequence::Refresh);
    if (QWidget* viewport = pagesViewport()) {
        viewport->installEventFilter(this);
        viewport->setToolTip(QStringLiteral("Clique duas vezes num valor para ver de onde ele vem."));
    }
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::addToolAction(const QString& name, const QString& text, const QString& tip,
                                        void (ReportPreviewDialog::*slot)(), const QKeySequence& keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, slot);
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addAction(action);
        // The button shows the text without its mnemonic, which belongs to the menu.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setFocusPolicy(Qt::TabFocus);
            button->setAccessibleName(QString(text).remove(u'&'));
        }
    } else {
        addAction(action);
    }
    // Before "Fechar", which ends the menu.
    fileMenu_->insertAction(
        closeAction_ && fileMenu_->actions().contains(closeAction_) ? closeAction_ : nullptr, action);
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
        savedLabel_->setText(savedText_);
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
    fixOrientation();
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
    // The print dialog offers another sheet or orientation; the pages are laid out for theirs.
    printer->setFullPage(true);
    printer->setPageLayout(pageLayoutOf(report_.page));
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
