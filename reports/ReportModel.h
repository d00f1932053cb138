#pragma once

#include "tables/RowSet.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A banded report as plain values: bands of items positioned in millimetres, groups over the
// main row set, sub-reports over other row sets. ReportLayout turns it into pages.
namespace tesmira::report {

// The printer faces the layouts name; the painter maps them to installed fonts.
enum class Face {
    Roman, // the narrow "Roman 20cpi" printer face
    Draft, // the "Draft 10cpi" printer face
    Courier
};

struct TextFont {
    Face face = Face::Roman;
    double pt = 8;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

// How an amount prints: "#,0.00;-#,0.00", "#,0.00;#,0.00" or "0.00 %".
enum class AmountFormat { Signed, Unsigned, Percent };

// Formats an amount through the locale; an amount that is null prints nothing.
QString formatAmount(const Value& v, AmountFormat format, const QLocale& locale = QLocale::system());

// What a rule or a computed text sees: the current row of the band's row set, and the rows
// a sum in that band adds up (positions in `order`, half-open).
struct RowContext {
    const RowSet* rows = nullptr;
    // The set printed fields name as where they come from, when `rows` is a filtered copy of it.
    const RowSet* source = nullptr;
    const std::vector<int>* order = nullptr; // physical row numbers in printed order
    int row = -1;                            // physical row number, -1 where there is none
    int scopeBegin = 0;
    int scopeEnd = 0;
    int detailIndex = -1; // detail rows printed before this one (detail bands only)
    int page = 0;         // 1-based
    int pageCount = 0;    // 0 in the first of the two passes
    // How amounts print: the workstation's form on paper, the reader's on a web page.
    QLocale locale = QLocale::system();

    bool hasRow() const { return rows && row >= 0; }
    const Value& value(const QString& field) const;
    QString text(const QString& field) const { return valueText(value(field)); }
    // Sum of a float field over the scope, nulls as 0.
    double sum(const QString& field) const;
};

using Rule = std::function<bool(const RowContext&)>;
using TextFn = std::function<QString(const RowContext&)>;

struct Item {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    double left = 0;   // mm from the band's left edge (the left margin)
    double top = 0;    // mm from the band's top
    double width = 0;  // mm
    double height = 0; // mm; a text's height defaults to its line height
    TextFont font;
    Align align = Align::Left;
    TextFn text;
    Rule bold;           // when set, decides the boldness of the text for each row
    Rule visible;        // when set, the item shows only where it holds
    double penPt = 0.75; // line thickness in points
    QColor fill;         // rectangle fill
    QImage image;        // drawn centred in its box, proportions kept
    // Leaves the text blank when it equals the text this item produced the previous time
    // its band started a new group.
    bool suppressRepeated = false;
    // The field of the band's row the text shows (fieldText, amount), so that a printed figure
    // can be followed back to its row; empty for other texts.
    QString field;
    // Part of the signature block rather than of the table's rows.
    bool signature = false;
};

// Item builders. Positions and sizes in mm.
Item label(double left, double top, double width, const QString& text, TextFont font = {},
           Align align = Align::Left);
Item textOf(double left, double top, double width, TextFn text, TextFont font = {},
            Align align = Align::Left);
Item fieldText(double left, double top, double width, const QString& field, TextFont font = {},
               Align align = Align::Left);
Item amount(double left, double top, double width, const QString& field, AmountFormat format,
            TextFont font = {});
// The sum of a float field over the band's scope: the group in a group band (a look-ahead sum
// in a header), the whole row set in the summary.
Item sumOf(double left, double top, double width, const QString& field, AmountFormat format,
           TextFont font = {});
Item hline(double left, double top, double width, double penPt = 0.75);
Item rect(double left, double top, double width, double height, QColor fill);
Item picture(double left, double top, double width, double height, QImage image);

struct Band;
struct Group;

// What a band is to a reader of the table: the HTML view lays each role out differently.
enum class BandRole {
    Inferred,   // from where the band sits: group header, detail, footer, summary
    Heading,    // column headings and part titles
    GroupTitle, // a group's title line (Tables 2 to 4 also print the group's total on it)
    Detail,     // a row of the row set
    GroupTotal, // a group's or the report's total
    Text        // a row of prose with its figure (Tables 8 and 9)
};

// A column of a printed table: the field it shows, its title as printed (a line each) and
// where its figures print, in mm from the band's left edge. A field printed only inside group
// titles has no width; it still carries the title a spreadsheet gives it.
struct PrintedColumn {
    QString field;
    QStringList title;
    double left = 0;
    double width = 0;
    QString sheetTitle; // empty: the printed title's lines joined by a blank

    QString heading() const;
};
using ColumnTable = std::vector<PrintedColumn>;

// A row set printed inside a band: header once, its groups' headers and footers, a detail
// band per visible row, summary once. It does not break across pages: the band holding it
// moves to a new page when it does not fit.
struct SubReport {
    QString name;
    const RowSet* rows = nullptr; // none: a fixed block of header and summary bands
    double left = 0;              // mm from the band's left edge
    double top = 0;               // mm from the band's top, or from the bottom of `below`
    int below = -1;               // index of the sub-report of the same band it is placed under,
                                  // or kBelowAll: under the lowest of those before it
    // The set `rows` was copied from, same physical rows: printed fields name it as their origin.
    const RowSet* copiedFrom = nullptr;
    ColumnTable columns; // empty for a fixed block, whose lines go with the enclosing table
    std::vector<Band> header;
    std::vector<Group> groups; // outermost first
    std::vector<Band> detail;
    std::vector<Band> summary;
};

struct Band {
    QString name;
    BandRole role = BandRole::Inferred;
    double height = 0; // mm; a band holding sub-reports grows to fit them
    std::vector<Item> items;
    Rule visible;
    std::vector<SubReport> subReports;
};

struct Group {
    QString name;
    TextFn key; // a new group starts where the key changes (or an outer group starts)
    Band header;
    Band footer;
    bool startOnNewPage = false;
    bool repeatHeader = false; // on pages the group continues on
    bool keepTogether = false; // moves the group to a new page when that lets it fit
};

TextFn keyOf(const QString& field);
// A group on a field, its bands named "header:FIELD" and "footer:FIELD".
Group groupOn(const QString& field, double headerHeight = 0);

struct PageSetup {
    double width = 297;  // mm
    double height = 210; // mm
    double margin = 6.35;
    static PageSetup landscape() { return {}; }
    static PageSetup portrait() { return {210, 297, 6.35}; }
};

struct ReportDef {
    PageSetup page;
    const RowSet* rows = nullptr; // the main row set
    Band pageHeader;
    Band pageFooter;
    std::vector<Group> groups; // outermost first
    Band detail;
    Band summary;
    // The summary prints totals, so the last row goes to the page it lands on; signatures alone
    // are no total, and taking the row would leave it without its group's heading.
    bool summaryHoldsTotals = true;
    ColumnTable columns; // of the main row set
    // The column titles print in the page header rather than in a band of the rows.
    bool titlesInPageHeader = false;
    // The signature regions the summary prints: name, position, tax number each.
    std::vector<QStringList> signatures;
    // Blank mm at the top of the summary that may be left out where the summary would otherwise
    // go to a page of its own (signatures after the last row, with the room they need).
    double summaryTopGiveWay = 0;
    QString noDataText = QStringLiteral("Nenhum dado para imprimir.");
};

} // namespace tesmira::report
