/*
 * Turns a report definition into screen tables of parts and lines, without pages. Tabulator walks
 * the report's rows through BandWalk and sends each group header, detail band and group footer,
 * then the summary, to mainBand. There each band's text items are gathered into lines by their top
 * edge, and each line is mapped onto the part's printed columns, by field name or by horizontal
 * position. A sub-report with rows and columns gets a part of its own, and the report's next rows
 * then open a fresh main part, so parts keep print order. Across bands the class keeps the current
 * main part, whether column titles were already claimed, and the last text of each
 * repeat-suppressed item.
 */
#include "reports/ReportTable.h"

#include "reports/BandWalk.h"
#include "reports/PageBreaking.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tesmira::report {

namespace {

// Items whose tops differ by less than this print on one line.
constexpr double kLineGap = 3.0;

// Only columns of positive width print. Sorting by left edge lets columnAt scan from left to
// right, and the stable sort keeps definition order for equal edges.
ColumnTable printedColumns(const ColumnTable& table) {
    ColumnTable out;
    for (const PrintedColumn& c : table)
        if (c.width > 0) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const PrintedColumn& a, const PrintedColumn& b) { return a.left < b.left; });
    return out;
}

// Counts spaces only, from the start. This is the cell's indent, taken before the text is trimmed.
int leadingBlanks(const QString& text) {
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    return n;
}

// A text together with the first and last column its width covers. Both stay 0 when the part has
// no columns.
struct Placed {
    const Item* item;
    QString text;
    int first;
    int last;
};

// Meant for one run: run moves table_ out as its result.
class Tabulator {
  public:
    Tabulator(const ReportDef& def, const QLocale& locale) : d_(def), locale_(locale) {}

    ReportTable run() {
        RowContext base;
        base.locale = locale_;
        // The walk calls back, in row order, with a group level for headers and footers. The
        // summary band below uses the whole set's context instead.
        const BandWalk walk(d_.rows, d_.groups, base);
        walk.visit([&](size_t level,
                       const RowContext& c) { mainBand(d_.groups[level].header, c, BandRole::GroupTitle); },
                   [&](const RowContext& c) { mainBand(d_.detail, c, BandRole::Detail); },
                   [&](size_t level, const RowContext& c) {
                       mainBand(d_.groups[level].footer, c, BandRole::GroupTotal);
                   });
        mainBand(d_.summary, walk.whole(), BandRole::GroupTotal);
        table_.signatures = d_.signatures;
        return std::move(table_);
    }

  private:
    // A band without a visibility predicate always shows.
    static bool visible(const Band& b, const RowContext& c) { return !b.visible || b.visible(c); }

    // The part the report's own rows go to: a new one after each part of a sub-report.
    size_t mainPart() {
        // main_ is empty at the start and after every sub-report. The part is made here only when
        // a band actually yields lines, so a band of blank texts never adds an empty part.
        if (!main_) {
            TablePart part;
            part.rows = d_.rows;
            part.columns = printedColumns(d_.columns);
            // Only the first main part made while the definition puts titles in the page header
            // gets titlesFromColumns; every later main part gets false.
            part.titlesFromColumns = d_.titlesInPageHeader && !titlesShown_;
            titlesShown_ = titlesShown_ || part.titlesFromColumns;
            table_.parts.push_back(std::move(part));
            main_ = table_.parts.size() - 1;
        }
        return *main_;
    }

    void mainBand(const Band& band, const RowContext& c, BandRole inferred) {
        if (!visible(band, c)) return;
        addLines(band, c, inferred, std::nullopt);
        for (const SubReport& sub : band.subReports) {
            // A sub-report with both rows and columns becomes its own part; any other sub-report
            // is read as fixed lines of the current main part.
            if (sub.rows && !sub.columns.empty())
                subReport(sub);
            else
                fixedBlock(sub);
        }
    }

    // A fixed block (the expense headings) reads as part of the rows under it.
    void fixedBlock(const SubReport& sub) {
        // The context has only the locale and no row from a walk, so these lines carry no figures'
        // sources.
        RowContext c;
        c.locale = locale_;
        // Only the header bands and then the summary bands print; a fixed block's detail and
        // groups are not visited.
        for (const std::vector<Band>* bands : {&sub.header, &sub.summary})
            for (const Band& b : *bands)
                if (visible(b, c)) addLines(b, c, BandRole::Heading, std::nullopt);
    }

    void subReport(const SubReport& sub) {
        TablePart part;
        part.name = sub.name;
        // When the sub-report copies another set, the part names that set, as its cells' sources
        // do through base.source below.
        part.rows = sub.copiedFrom ? sub.copiedFrom : sub.rows;
        part.columns = printedColumns(sub.columns);
        table_.parts.push_back(std::move(part));
        const size_t index = table_.parts.size() - 1;
        // The report's next band will open a new main part after this one, keeping order.
        main_.reset();
        RowContext base;
        base.locale = locale_;
        base.source = sub.copiedFrom;
        const BandWalk walk(sub.rows, sub.groups, base);
        const RowContext whole = walk.whole();
        auto add = [&](const Band& b, const RowContext& c, BandRole role) {
            if (visible(b, c)) addLines(b, c, role, index);
        };
        for (const Band& b : sub.header)
            add(b, whole, BandRole::Heading);
        walk.visit([&](size_t level,
                       const RowContext& c) { add(sub.groups[level].header, c, BandRole::GroupTitle); },
                   [&](const RowContext& c) {
                       for (const Band& b : sub.detail)
                           add(b, c, BandRole::Detail);
                   },
                   [&](size_t level, const RowContext& c) {
                       add(sub.groups[level].footer, c, BandRole::GroupTotal);
                   });
        for (const Band& b : sub.summary)
            add(b, whole, BandRole::GroupTotal);
    }

    // The band's texts as lines of the part's columns.
    void addLines(const Band& band, const RowContext& c, BandRole inferred, std::optional<size_t> partIndex) {
        std::vector<std::pair<const Item*, QString>> texts;
        for (const Item& item : band.items) {
            // Skips images and other kinds, signature items and items without a text function.
            if (item.kind != Item::Kind::Text || item.signature || !item.text) continue;
            if (item.visible && !item.visible(c)) continue;
            QString text = item.text(c);
            if (item.suppressRepeated) {
                // Keyed by the item's address and kept for the whole run. The raw text is stored,
                // not what was shown, so the next row is compared with the real previous value.
                std::optional<QString>& last = lastText_[&item];
                const QString shown = suppressRepeated(last, text);
                last = text;
                text = shown;
            }
            // Texts of only blanks are dropped; if none remain the band adds nothing.
            if (!text.trimmed().isEmpty()) texts.emplace_back(&item, text);
        }
        if (texts.empty()) return;
        // A stable sort keeps definition order among items of equal top.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const auto& a, const auto& b) { return a.first->top < b.first->top; });
        const BandRole role = band.role == BandRole::Inferred ? inferred : band.role;
        std::vector<std::vector<std::pair<const Item*, QString>>> lines;
        double lineTop = 0;
        for (auto& t : texts) {
            // A new line starts once a top is kLineGap or more below the first top of the current
            // line. Example: tops 10, 12 and 13.5 give the lines {10, 12} and {13.5}, since 12 <
            // 13 and 13.5 >= 13. Measuring from the first top stops a chain of close items from
            // drifting.
            if (lines.empty() || t.first->top >= lineTop + kLineGap) {
                lines.emplace_back();
                lineTop = t.first->top;
            }
            lines.back().push_back(std::move(t));
        }
        // mainPart is reached only here, after at least one text survived.
        TablePart& part = table_.parts[partIndex ? *partIndex : mainPart()];
        for (const auto& line : lines)
            part.lines.push_back(lineOf(line, part.columns, c, role));
    }

    // A position left of a column's left edge, before the first column or in a gap, belongs to
    // that column; past the last column it belongs to the last. Example with columns [0,50) and
    // [60,100): x = 55 gives 1, and x = 120 gives 1 as well.
    static int columnAt(const ColumnTable& columns, double x) {
        for (int k = 0; k < int(columns.size()); ++k) {
            const PrintedColumn& col = columns[size_t(k)];
            if (x < col.left) return k; // before the first, or in a gap: the next column
            if (x < col.left + col.width) return k;
        }
        return int(columns.size()) - 1;
    }

    static TableLine lineOf(const std::vector<std::pair<const Item*, QString>>& texts,
                            const ColumnTable& columns, const RowContext& c, BandRole role) {
        std::vector<Placed> placed;
        for (const auto& [item, text] : texts) {
            Placed p{item, text, 0, 0};
            if (!columns.empty()) {
                // An item whose field names a column takes that single column, wherever it sits.
                // An empty field never matches.
                const auto byField =
                    std::find_if(columns.begin(), columns.end(), [&](const PrintedColumn& col) {
                        return !item->field.isEmpty() && col.field == item->field;
                    });
                if (byField != columns.end()) {
                    p.first = p.last = int(byField - columns.begin());
                } else {
                    // The half-unit nudges keep an edge that touches a boundary from claiming the
                    // neighbour. Example: columns [0,50) and [50,100), item at left 50 of width
                    // 50: first = columnAt(50.5) = 1, last = columnAt(99.5) = 1.
                    p.first = columnAt(columns, item->left + 0.5);
                    // last is never below first.
                    p.last = std::max(p.first, columnAt(columns, item->left + item->width - 0.5));
                }
            }
            placed.push_back(std::move(p));
        }
        // Ordered by first column, then by left edge within a column.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.first != b.first ? a.first < b.first : a.item->left < b.item->left;
        });
        TableLine line;
        line.role = role;
        std::vector<int> lasts;
        for (const Placed& p : placed) {
            const QString text = p.text.trimmed();
            int first = p.first;
            if (!line.cells.empty()) {
                TableCell& prev = line.cells.back();
                int& prevLast = lasts.back();
                // A text starting in or before the previous cell's column joins that cell after a
                // space. The joined cell stays right-aligned only if both texts are.
                if (p.first <= prev.column) {
                    // Printed in the same column as the text before it: one cell.
                    prev.text += QLatin1Char(' ') + text;
                    prevLast = std::max(prevLast, p.last);
                    prev.right = prev.right && p.item->align == Align::Right;
                    continue;
                }
                // The previous cell's span reaches this text's first column. A right-aligned text
                // with room past prevLast starts there; otherwise the previous cell ends just
                // before it. Example: previous cell spans 1 to 3, this text 2 to 4: if
                // right-aligned it starts at 4, if not the previous span ends at 1.
                if (first <= prevLast) {
                    // A figure keeps its own column; a text before it gives way.
                    if (p.item->align == Align::Right && prevLast + 1 <= p.last)
                        first = prevLast + 1;
                    else
                        prevLast = first - 1;
                }
            }
            TableCell cell;
            cell.text = text;
            cell.column = first;
            cell.right = p.item->align == Align::Right;
            // A bold predicate on the item, when set, overrides the font's bold.
            cell.bold = p.item->bold ? p.item->bold(c) : p.item->font.bold;
            cell.indent = leadingBlanks(p.text);
            // Only field items in a context with a row name a source, pointing at the copied set
            // when one is given.
            if (!p.item->field.isEmpty() && c.hasRow())
                cell.source = {c.source ? c.source : c.rows, c.row, p.item->field};
            line.cells.push_back(std::move(cell));
            lasts.push_back(std::max(first, p.last));
        }
        // lasts runs parallel to cells. Example: a cell at column 2 with last 4 spans 3; the span
        // is never below 1.
        for (size_t k = 0; k < line.cells.size(); ++k)
            line.cells[k].span = std::max(1, lasts[k] - line.cells[k].column + 1);
        return line;
    }

    // Held by reference: the definition must outlive the Tabulator, as it does in tabulateReport.
    const ReportDef& d_;
    QLocale locale_;
    ReportTable table_;
    std::optional<size_t> main_;
    bool titlesShown_ = false;
    std::map<const Item*, std::optional<QString>> lastText_;
};

} // namespace

// Each call builds a fresh Tabulator, so suppressed repeats and title state never carry over
// between calls.
ReportTable tabulateReport(const ReportDef& def, const QLocale& locale) {
    return Tabulator(def, locale).run();
}

} // namespace tesmira::report
