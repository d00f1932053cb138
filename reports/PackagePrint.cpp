/*
 * Prints several tables as one package and assembles the result. A comma list of table names is
 * checked and put in `allTables` order. The period is checked for every table, and the last
 * journal date once, before anything is computed. The ledger is then prepared and held in one
 * snapshot, under which every table is planned and printed in turn, sharing a single wait screen.
 * From the stored prints, `packageReport` builds one paged document that starts with a contents
 * page, and `packageSheets` builds one spreadsheet per table. Both read only what `printPackage`
 * left in the package.
 */
#include "reports/PackagePrint.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "data/TdmBase.h"
#include "reports/PrintFlow.h"
#include "reports/ReportFileName.h"
#include "reports/Signatures.h"
#include "reports/TableReports.h"
#include "reports/WaitScreen.h"
#include "tables/PrintPlan.h"

#include <algorithm>
#include <tuple>

namespace tesmira {

namespace {

// One wait screen for the whole package: each table's print names itself on it, with its place
// in the package, and the screen hides once the last table is done.
class PackageWait : public WaitScreen {
  public:
    // `outer` may be null; every method then does nothing.
    PackageWait(WaitScreen* outer, int count) : outer_(outer), count_(count) {}
    // The outer screen is hidden once, here, and only if something was shown. Copying is deleted
    // so that this cannot happen twice.
    ~PackageWait() override {
        if (outer_ && shown_) outer_->hide();
    }
    PackageWait(const PackageWait&) = delete;
    PackageWait& operator=(const PackageWait&) = delete;

    // Called before each table, so numbering starts at 1.
    void next() { ++index_; }
    // Work for the whole package, before its first table.
    void showPackage(const QString& text) {
        if (!outer_) return;
        outer_->show(text);
        shown_ = true;
    }
    void show(const QString& text) override {
        if (!outer_) return;
        // With 3 tables, the second table's "X" shows as "X (2 de 3)". A one-table package shows
        // the text unchanged.
        outer_->show(count_ > 1 ? QStringLiteral("%1 (%2 de %3)").arg(text).arg(index_).arg(count_) : text);
        shown_ = true;
    }
    void step(const QString& text) override {
        if (outer_) outer_->step(text);
    }
    // Tables call `hide` when they finish. Ignoring it keeps the shared screen up until the
    // destructor runs.
    void hide() override {}

  private:
    WaitScreen* outer_;
    int count_;
    int index_ = 0;
    bool shown_ = false;
};

// What a print writes to the ledger before its rows: a snapshot only reads.
void prepareLedger(Tdm& ledger, const std::vector<TableId>& tables, bool rewriteRevenueCodes) {
    // Revenue codes are rewritten only when asked for and Q1 is one of the tables.
    if (rewriteRevenueCodes && std::find(tables.begin(), tables.end(), TableId::Q1) != tables.end())
        normaliseRevenueCodes();
    prepareSignatures(ledger);
}

// Each table's print, inside the package's snapshot.
QString computeTables(Tdm& ledger, const PackageRequest& request, PackagePrint& package, WaitScreen* wait) {
    // Lives until this function returns, so the screen is also hidden when a refusal ends the loop
    // early.
    PackageWait tableWait(wait, int(request.tables.size()));
    // Every table's steps answered together: a step two tables read goes once.
    tableWait.showPackage(QStringLiteral("Lendo os lançamentos do período..."));
    planTables(ledger, package.from, package.to, request.tables);
    for (const TableId table : request.tables) {
        tableWait.next();
        TablePrint print =
            printTable(ledger, TableRequest{table, 0, package.from, package.to, request.unit}, &tableWait);
        // The first refusal stops the loop. Prints already made stay in `package` until
        // `printPackage` clears them.
        if (!print.refusal.isEmpty()) return print.refusal;
        package.prints.push_back(std::move(print));
    }
    return {};
}

// Builds a text primitive directly in page coordinates, for the contents page, which bypasses
// bands.
report::Primitive text(double left, double top, double width, double height, const QString& value, double pt,
                       bool bold, report::Align align) {
    report::Primitive p;
    p.kind = report::Item::Kind::Text;
    p.box = QRectF(left, top, width, height);
    p.text = value;
    p.font.pt = pt;
    p.font.bold = bold;
    p.align = align;
    return p;
}

struct ContentsEntry {
    QString title;
    int firstPage = 0;
};

// Lays the page out from the top down. There is an optional entity name, then the title, the
// "Quadro"/"Página" headings and a rule, then one line per entry 7 apart. The page number sits in
// a 20-wide right-aligned column.
report::Page contentsPage(const report::PageSetup& setup, const QString& municipality, const QString& title,
                          const std::vector<ContentsEntry>& entries) {
    report::Page page;
    const double left = setup.margin + 10;
    // Subtracting `left` on both sides gives equal margins: `left` is margin + 10 on each side.
    const double width = setup.width - 2 * left;
    double top = setup.margin + 15;
    // A blank name prints nothing and does not take the 9 units of height.
    if (!municipality.trimmed().isEmpty()) {
        page.items.push_back(
            text(left, top, width, 6, municipality.trimmed(), 11, true, report::Align::Center));
        top += 9;
    }
    page.items.push_back(text(left, top, width, 7, title, 13, true, report::Align::Center));
    top += 16;
    page.items.push_back(
        text(left, top, width - 20, 5, QStringLiteral("Quadro"), 10, true, report::Align::Left));
    page.items.push_back(
        text(left + width - 20, top, 20, 5, QStringLiteral("Página"), 10, true, report::Align::Right));
    top += 6;
    report::Primitive rule;
    rule.kind = report::Item::Kind::Line;
    rule.box = QRectF(left, top, width, 0);
    rule.penPt = 0.5;
    page.items.push_back(rule);
    top += 3;
    for (const ContentsEntry& entry : entries) {
        page.items.push_back(text(left, top, width - 20, 5, entry.title, 10, false, report::Align::Left));
        page.items.push_back(text(left + width - 20, top, 20, 5, QString::number(entry.firstPage), 10, false,
                                  report::Align::Right));
        top += 7;
    }
    return page;
}

} // namespace

std::vector<TableId> printableTables() {
    std::vector<TableId> tables;
    for (const TableId table : allTables())
        if (report::hasLayout(table)) tables.push_back(table);
    return tables;
}

// Returns an empty vector on any refusal, with the message in `error` when it is given. An empty
// name, such as in "Q1,,Q5" or after a trailing comma, an unknown name, or a repeated table each
// refuse the whole list.
std::vector<TableId> parseTableList(const QString& text, QString* error) {
    const auto refuse = [&](const QString& message) {
        if (error) *error = message;
        return std::vector<TableId>{};
    };
    // "all" is honoured only as the whole trimmed text, not as one item of a list.
    if (text.trimmed() == QLatin1String("all")) return printableTables();
    std::vector<TableId> named;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (name.isEmpty()) return refuse(QStringLiteral("lista de quadros com um nome vazio: %1").arg(text));
        const std::optional<TableId> table = parseTable(name);
        if (!table)
            return refuse(QStringLiteral("quadro desconhecido: %1 (disponíveis: %2)")
                              .arg(name, tableNames().join(QLatin1Char(' '))));
        if (std::find(named.begin(), named.end(), *table) != named.end())
            return refuse(QStringLiteral("o quadro %1 foi pedido mais de uma vez").arg(name));
        named.push_back(*table);
    }
    std::vector<TableId> ordered;
    // Input order is discarded: the result follows `allTables`.
    for (const TableId table : allTables())
        if (std::find(named.begin(), named.end(), table) != named.end()) ordered.push_back(table);
    return ordered;
}

PackagePrint printPackage(Tdm& ledger, const PackageRequest& request, WaitScreen* wait) {
    PackagePrint package;
    const QString mexer = ledger.cliente().MEXER;
    // Both dates come from `printPeriod`, using the quarter or the explicit dates of the request.
    std::tie(package.from, package.to) = printPeriod(mexer, request.quarter, request.from, request.to);
    package.fromText = package.from.toString(QStringLiteral("dd/MM/yyyy"));
    package.toText = package.to.toString(QStringLiteral("dd/MM/yyyy"));

    // One refusal for the package, before any table is computed.
    TdmBase msgs;
    bool accepted = true;
    // The assignment inside the condition stops at the first table whose period is refused,
    // keeping that table's message.
    for (const TableId table : request.tables)
        if (!(accepted = checkPrintPeriod(table, mexer, package.from, package.to, msgs))) break;
    // The journal date is checked once, against the package's end date, and only if every table
    // passed.
    if (accepted) accepted = checkLastJournalDate(ledger, package.to, msgs);
    if (!accepted) {
        package.refusal = QString(msgs.MsgErro()).remove(QLatin1Char('\r'));
        package.refusedField = msgs.ComponenteFocus();
        return package;
    }

    // An empty setting leaves the ledger's own value.
    if (!request.forecastSetting.isEmpty()) ledger.forecastSetting = request.forecastSetting;
    // This runs before the snapshot is taken, because writing is done here and the snapshot only
    // reads.
    prepareLedger(ledger, request.tables, request.rewriteRevenueCodes);
    // Every table reads the same ledger state, and a statement one table sent is answered from
    // the snapshot's memory when a later one sends it again.
    const Tdm::Snapshot snapshot(ledger);
    package.refusal = computeTables(ledger, request, package, wait);
    // A refusal leaves no partial prints, so callers see either every table or none.
    if (!package.refusal.isEmpty()) package.prints.clear();
    return package;
}

QString packageTitle(const PackagePrint& package) {
    return QStringLiteral("Demonstrativos do Ensino – %1 até %2").arg(package.fromText, package.toText);
}

QString packageFileBaseName(const QDate& from, const QDate& to) {
    return report::periodFileBaseName(QStringLiteral("Demonstrativos do Ensino"), from, to);
}

// The contents page is page 1, so the first table starts at 2. If it has 3 pages, the second
// starts at 5. `printPackage` must have filled `package.prints`.
report::LaidOutReport packageReport(Tdm& ledger, const PackagePrint& package) {
    std::vector<report::LaidOutReport> parts;
    std::vector<ContentsEntry> entries;
    // The contents take the first page.
    int nextPage = 2;
    for (const TablePrint& print : package.prints) {
        parts.push_back(printedReport(ledger, print));
        const TableId table = print.module->id();
        entries.push_back(
            {QStringLiteral("Quadro %1 – %2").arg(tableName(table), report::tableTitles(table).title),
             nextPage});
        // Counts the pages the part actually laid out, so each entry matches the merged document.
        nextPage += int(parts.back().pages.size());
    }
    report::LaidOutReport document;
    document.page = report::PageSetup::portrait();
    // The entity's name as the package's snapshot read it.
    QString municipality;
    if (!package.prints.empty()) {
        const TablePrint& first = package.prints.front();
        const auto& printed = first.module->printedLedger();
        // When the print has no printed ledger, the name stored on the print is used instead. With
        // no prints, the name stays empty and the contents page omits that line.
        municipality = printed ? printed->client.CLNT1 : first.municipality;
    }
    document.pages.push_back(contentsPage(document.page, municipality, packageTitle(package), entries));
    // `pageSetups` is kept parallel to `pages`. Each part page keeps its own setup from `setupOf`,
    // so portrait and landscape tables can sit in one document.
    document.pageSetups.push_back(document.page);
    for (report::LaidOutReport& part : parts) {
        for (size_t i = 0; i < part.pages.size(); ++i) {
            document.pageSetups.push_back(part.setupOf(i));
            // The pages are moved out, which is possible because `parts` is local and is not used
            // again.
            document.pages.push_back(std::move(part.pages[i]));
        }
    }
    return document;
}

std::vector<report::SpreadsheetTable> packageSheets(const PackagePrint& package) {
    std::vector<report::SpreadsheetTable> sheets;
    // One sheet per print, in the package's order, with no contents sheet.
    for (const TablePrint& print : package.prints)
        sheets.push_back(printedSheet(print));
    return sheets;
}

} // namespace tesmira
