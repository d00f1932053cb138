/*
 * Lays a ReportDef out into pages of positioned primitives, and offers lookups over a laid-out
 * Page. A Pass drives a BandWalk over the main rows. Its group-open, detail and group-close
 * callbacks decide page breaks by comparing the running position y_ with limit_. place() then
 * appends each band's items, and those of its sub-reports, to the current page, and a PlacedBand
 * records their span. Every later page comes from newPage, which prints the old page's footer,
 * then the page header and the repeated group headers on the new page. layoutReport runs two
 * passes, so the second one knows the page count.
 */
#include "reports/ReportLayout.h"

#include "reports/BandWalk.h"
#include "reports/PageBreaking.h"

#include <map>
#include <optional>

namespace tesmira::report {

QStringList Page::bandNames() const {
    QStringList names;
    for (const PlacedBand& b : bands)
        names << b.name;
    return names;
}

QStringList Page::texts(const PlacedBand& band) const {
    QStringList out;
    // A band's primitives are the half-open range [firstItem, endItem) of items, and only the Text
    // ones in that range are collected.
    for (size_t i = band.firstItem; i < band.endItem; ++i)
        if (items[i].kind == Item::Kind::Text) out << items[i].text;
    return out;
}

QStringList Page::textsOf(const QString& bandName) const {
    QStringList out;
    for (const PlacedBand& b : bands)
        if (b.name == bandName) out << texts(b).join(QStringLiteral(" | "));
    return out;
}

const Primitive* Page::fieldAt(const QPointF& mm) const {
    for (const Primitive& p : items)
        if (p.source.rows && !p.text.isEmpty() && p.box.contains(mm)) return &p;
    return nullptr;
}

QString pageDescription(int page, int pageCount) {
    return QStringLiteral("Página %1 de %2").arg(page).arg(pageCount);
}

namespace {

// One pass of the layout: the walk's bands placed on pages.
class Pass {
  public:
    // The walk is built with a base context carrying pageCount. groupBegin_ holds one begin
    // position per group level.
    Pass(const ReportDef& def, int pageCount)
        : d_(def), pageCount_(pageCount), walk_(def.rows, def.groups, pageContext(pageCount)) {
        groupBegin_.assign(d_.groups.size(), 0);
        // limit_ is the lowest y a body band may reach: the page height less the bottom margin and
        // the page footer's height, e.g. 210 − 6.35 − 10 = 193.65 mm. finishPage prints the footer
        // from there.
        limit_ = d_.page.height - d_.page.margin - d_.pageFooter.height;
    }

    std::vector<Page> run() {
        const int n = walk_.size();
        startPage();
        // With no rows the report still yields one page: the page header, a bold notice centred
        // across the width between the margins, and the footer.
        if (n == 0) {
            Band notice;
            notice.name = QStringLiteral("noData");
            notice.height = 8;
            notice.items.push_back(label(0, 2, d_.page.width - 2 * d_.page.margin, d_.noDataText,
                                         TextFont{Face::Roman, 10, true, false}, Align::Center));
            place(notice, walk_.at(-1, 0, 0), true);
            finishPage();
            return std::move(pages_);
        }
        // The three callbacks handle, in turn, a group opening (given its first position,
        // scopeBegin), a detail row and a group closing.
        walk_.visit([&](size_t level, const RowContext& c) { openGroup(level, c.scopeBegin); },
                    [&](const RowContext& row) { placeDetail(row); },
                    [&](size_t level, const RowContext& c) { closeGroup(level, c); });
        const RowContext sc = walk_.whole();
        if (visible(d_.summary, sc)) {
            const double h = height(d_.summary, sc);
            // Signatures that fit on the last page once their blank top is left out stay there.
            const double over = y_ + h - limit_;
            // Example: y_ 180, summary 20 and limit 193.65 give over 6.35. With a give-way of 10
            // the summary moves up to 173.65 and ends on the limit. This applies only when the
            // page already holds more than its header bands.
            if (over > 1e-6 && over <= d_.summaryTopGiveWay && y_ > bodyTop_ + 1e-6) y_ -= over;
            ensureRoom(h);
            place(d_.summary, sc, true);
        }
        finishPage();
        return std::move(pages_);
    }

  private:
    static RowContext pageContext(int pageCount) {
        RowContext c;
        c.pageCount = pageCount;
        return c;
    }

    // The context of a level's current group, starting at the position recorded when that group
    // opened.
    RowContext groupContext(size_t level) const { return walk_.group(level, groupBegin_[level]); }

    // A band without a visibility rule always prints.
    static bool visible(const Band& b, const RowContext& c) { return !b.visible || b.visible(c); }

    // Height of the footers that close at position i and, after the last row, the summary.
    // `first` is the outermost group opening at i (their footers see the row as their start).
    double closingHeight(size_t first, int i) const {
        double h = 0;
        // Walks from the innermost level outward and stops at the first level that does not end at
        // i, so only the unbroken run of inner groups closing at i counts.
        for (size_t level = walk_.levels(); level-- > 0;) {
            if (!walk_.endsAt(level, i)) break;
            // Groups opening at i begin there, and the others take the begin recorded when they
            // opened. E.g. with first 1 and i 7, level 1's footer scope is 7..8 and level 0's is
            // groupBegin_[0]..8.
            const int begin = level >= first ? i : groupBegin_[level];
            const RowContext fc = walk_.at(begin, begin, i + 1);
            if (visible(d_.groups[level].footer, fc)) h += height(d_.groups[level].footer, fc);
        }
        const int n = walk_.size();
        // The summary's height is added to the last row only when the summary holds totals, so
        // signatures alone never pull the last row onto a new page.
        if (i == n - 1 && d_.summaryHoldsTotals) {
            const RowContext sc = walk_.whole();
            if (visible(d_.summary, sc)) h += height(d_.summary, sc);
        }
        return h;
    }

    // Opens the group of `level` at position i. The outermost group opening there decides for
    // all of them: page breaks the groups ask for, then the headers, kept on the page with the
    // first detail row and the totals that row closes.
    void openGroup(size_t level, int i) {
        const size_t levels = walk_.levels();
        // Only the outermost of the groups opening at i sets the shared state; the inner ones just
        // print their headers.
        const bool outermost = level == walk_.firstStarting(i);
        if (outermost) {
            // Every inner level restarts at i along with the outermost, so their contexts and
            // closing heights use the new begin.
            for (size_t l = level; l < levels; ++l)
                groupBegin_[l] = i;
            // depth_ drops to this level before any break below, so a new page repeats only the
            // headers of the enclosing groups that continue, not the ones about to print fresh.
            depth_ = level;
            closing_ = closingHeight(level, i);
        }
        const Group& g = d_.groups[level];
        // Breaks only when something besides the header bands is already on the page, so a group
        // already at a page's top does not leave a blank page.
        if (g.startOnNewPage && y_ > bodyTop_ + 1e-6) newPage();
        if (g.keepTogether && keepTogetherBreak(y_, measureGroup(level, i), limit_, bodyTop_)) newPage();
        if (outermost) {
            double together = 0;
            for (size_t l = level; l < levels; ++l) {
                const RowContext hc = groupContext(l);
                if (visible(d_.groups[l].header, hc)) together += height(d_.groups[l].header, hc);
            }
            const RowContext dc = walk_.row(i);
            if (visible(d_.detail, dc)) together += height(d_.detail, dc);
            // The headers of every level from this one inward must start on the same page as the
            // first detail row. Together with the totals that row closes, they move to a new page
            // when keepTogetherBreak asks for it.
            if (breakBefore(y_, together, limit_, bodyTop_) ||
                keepTogetherBreak(y_, together + closing_, limit_, bodyTop_))
                newPage();
        }
        const RowContext hc = groupContext(level);
        if (visible(g.header, hc)) {
            ensureRoom(height(g.header, hc));
            place(g.header, hc, true);
        }
        // From here on the group's header counts as printed, so a page break inside the group
        // repeats that header when repeatHeader is set.
        depth_ = level + 1;
    }

    void placeDetail(RowContext c) {
        const int i = c.detailIndex;
        // When no group opens at this row, openGroup has not computed closing_, so it is computed
        // here for the groups this row closes.
        if (walk_.firstStarting(i) == walk_.levels()) closing_ = closingHeight(walk_.levels(), i);
        // The walk's position is replaced by the number of visible detail rows before this one;
        // hidden rows are not counted.
        c.detailIndex = detailCount_;
        if (!visible(d_.detail, c)) return;
        ++detailCount_;
        const double h = height(d_.detail, c);
        // A total never starts a page alone: the row it closes goes with it.
        if (keepTogetherBreak(y_, h + closing_, limit_, bodyTop_))
            newPage();
        else
            ensureRoom(h);
        place(d_.detail, c, true);
    }

    void closeGroup(size_t level, const RowContext& fc) {
        depth_ = level + 1; // the group stays open while its footer prints
        if (visible(d_.groups[level].footer, fc)) {
            ensureRoom(height(d_.groups[level].footer, fc));
            place(d_.groups[level].footer, fc, true);
        }
        depth_ = level;
    }

    // Height of the group of `level` starting at position `begin`, as it would print.
    double measureGroup(size_t level, int begin) const {
        double h = 0;
        auto add = [&](const Band& b, const RowContext& c) {
            if (visible(b, c)) h += height(b, c);
        };
        // Sums the visible headers, rows and footers of this group's range only, from begin up to
        // its groupEnd, starting at its level.
        walk_.visit([&](size_t l, const RowContext& c) { add(d_.groups[l].header, c); },
                    [&](const RowContext& c) { add(d_.detail, c); },
                    [&](size_t l, const RowContext& c) { add(d_.groups[l].footer, c); }, level, begin,
                    walk_.groupEnd(level, begin));
        return h;
    }

    void ensureRoom(double h) {
        if (breakBefore(y_, h, limit_, bodyTop_)) newPage();
    }

    void startPage() {
        pages_.emplace_back();
        // Each page starts at the top margin. Header bands are placed with fresh false, so they
        // neither suppress nor record repeated texts.
        y_ = d_.page.margin;
        const RowContext c = walk_.at(-1, 0, 0);
        if (visible(d_.pageHeader, c)) place(d_.pageHeader, c, false);
        // Headers of the groups this page continues.
        for (size_t level = 0; level < depth_; ++level) {
            const Group& g = d_.groups[level];
            const RowContext hc = groupContext(level);
            if (g.repeatHeader && visible(g.header, hc)) place(g.header, hc, false);
        }
        // bodyTop_ marks where the rows start, below the page header and the repeated group
        // headers. Comparing y_ with it tells whether the page holds anything else.
        bodyTop_ = y_;
    }

    void finishPage() {
        const RowContext c = walk_.at(-1, 0, 0);
        // The footer always goes at limit_, however full the page is, so every page's footer
        // prints at the same height.
        y_ = limit_;
        if (visible(d_.pageFooter, c)) place(d_.pageFooter, c, false);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    struct SubPlace {
        std::vector<StackedBlock> blocks;
    };

    SubPlace subReports(const Band& band) const {
        SubPlace s;
        for (const SubReport& sub : band.subReports) {
            double h = 0;
            // A block's height is the sum of the declared heights of the sub-report's visible
            // bands. stackedTops and grownHeight then work from each block's top, height and
            // below.
            forEachSubBand(sub, [&](const Band& b, const RowContext&) { h += b.height; });
            s.blocks.push_back({sub.top, h, sub.below});
        }
        return s;
    }

    // The sub-report's visible bands in print order, each with its row context.
    template <typename F> void forEachSubBand(const SubReport& sub, F&& f) const {
        // The sub-report's walk takes the report's pageCount, names copiedFrom as the source of
        // its fields and carries the 1-based number of the page being filled.
        RowContext base = pageContext(pageCount_);
        base.source = sub.copiedFrom;
        base.page = int(pages_.size());
        const BandWalk walk(sub.rows, sub.groups, base);
        const RowContext whole = walk.whole();
        for (const Band& b : sub.header)
            if (visible(b, whole)) f(b, whole);
        walk.visit(
            [&](size_t level, const RowContext& c) {
                if (visible(sub.groups[level].header, c)) f(sub.groups[level].header, c);
            },
            [&](const RowContext& c) {
                for (const Band& b : sub.detail)
                    if (visible(b, c)) f(b, c);
            },
            [&](size_t level, const RowContext& c) {
                if (visible(sub.groups[level].footer, c)) f(sub.groups[level].footer, c);
            });
        for (const Band& b : sub.summary)
            if (visible(b, whole)) f(b, whole);
    }

    double height(const Band& b, const RowContext&) const {
        // A band without sub-reports takes its declared height; the context is not used.
        if (b.subReports.empty()) return b.height;
        return grownHeight(b.height, subReports(b).blocks);
    }

    void place(const Band& band, RowContext c, bool fresh) {
        // pages_.size() is the 1-based number of the page being filled, since the current page is
        // the last element.
        c.page = int(pages_.size());
        Page& page = pages_.back();
        PlacedBand placed;
        placed.name = band.name;
        placed.row = c.row;
        placed.top = y_;
        placed.firstItem = page.items.size();
        placeItems(band, c, d_.page.margin, y_, fresh);
        double h = band.height;
        if (!band.subReports.empty()) {
            const SubPlace s = subReports(band);
            const std::vector<double> tops = stackedTops(s.blocks);
            for (size_t k = 0; k < band.subReports.size(); ++k) {
                // Each sub-report starts at the band's top plus its stacked offset, and its bands
                // follow one another by their declared heights.
                double sy = y_ + tops[k];
                const double sx = d_.page.margin + band.subReports[k].left;
                forEachSubBand(band.subReports[k], [&](const Band& b, const RowContext& sc) {
                    placeItems(b, sc, sx, sy, true);
                    sy += b.height;
                });
            }
            // The band then takes up its grown height, which is what y_ advances by below.
            h = grownHeight(band.height, s.blocks);
        }
        placed.height = h;
        placed.endItem = page.items.size();
        page.bands.push_back(placed);
        y_ += h;
    }

    void placeItems(const Band& band, const RowContext& c, double x, double y, bool fresh) {
        Page& page = pages_.back();
        for (const Item& item : band.items) {
            // An item whose rule fails for this row is left out entirely; an item without a rule
            // always shows.
            if (item.visible && !item.visible(c)) continue;
            Primitive p;
            p.kind = item.kind;
            p.box = QRectF(x + item.left, y + item.top, item.width, item.height);
            p.font = item.font;
            if (item.bold) p.font.bold = item.bold(c);
            p.align = item.align;
            p.penPt = item.penPt;
            p.fill = item.fill;
            p.image = item.image;
            // Only field texts in a band that has a row get a source. It names the set a filtered
            // copy came from when there is one, and otherwise the band's own set.
            if (!item.field.isEmpty() && c.hasRow())
                p.source = {c.source ? c.source : c.rows, c.row, item.field};
            if (item.text) {
                p.text = item.text(c);
                // Only fresh placements take part, so a header repeated on a new page prints its
                // full text and leaves the remembered text alone.
                if (item.suppressRepeated && fresh) {
                    std::optional<QString>& last = lastText_[&item];
                    const QString shown = suppressRepeated(last, p.text);
                    // The full text is remembered, not what was shown, so the next comparison is
                    // against the real previous value even after a blanked repeat.
                    last = p.text;
                    p.text = shown;
                }
            }
            page.items.push_back(std::move(p));
        }
    }

    const ReportDef& d_;
    const int pageCount_;
    const BandWalk walk_;
    // Position at which each level's current group began.
    std::vector<int> groupBegin_;
    double closing_ = 0; // height of what the current row closes
    size_t depth_ = 0;   // groups whose header has printed for the current rows
    // Number of visible detail rows placed so far, handed to the next row as its detailIndex.
    int detailCount_ = 0;
    std::vector<Page> pages_;
    // Top of the next band, in mm from the page's top.
    double y_ = 0;
    double bodyTop_ = 0;
    double limit_ = 0;
    // Last text of each suppressRepeated item, keyed by the item's address in the definition,
    // which stays the same for the whole pass.
    std::map<const Item*, std::optional<QString>> lastText_;
};

} // namespace

LaidOutReport layoutReport(const ReportDef& def) {
    // The first pass runs with pageCount 0, and only its number of pages is kept. The second
    // pass's pages are returned with pageSetups empty, so setupOf gives def.page for every page.
    const int count = int(Pass(def, 0).run().size());
    LaidOutReport laid;
    laid.page = def.page;
    laid.pages = Pass(def, count).run();
    return laid;
}

} // namespace tesmira::report
