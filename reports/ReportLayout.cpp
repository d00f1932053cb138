#include "reports/ReportLayout.h"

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

// One pass of the layout.
class Pass {
  public:
    Pass(const ReportDef& def, int pageCount) : d_(def), pageCount_(pageCount) {
        if (d_.rows) order_ = d_.rows->visibleRows();
        const int n = int(order_.size());
        std::vector<std::vector<QString>> keys(d_.groups.size(), std::vector<QString>(size_t(n)));
        for (size_t level = 0; level < d_.groups.size(); ++level)
            for (int i = 0; i < n; ++i)
                keys[level][size_t(i)] = d_.groups[level].key(context(i, i, i + 1));
        ends_ = groupEnds(keys);
        groupBegin_.assign(d_.groups.size(), 0);
        limit_ = d_.page.height - d_.page.margin - d_.pageFooter.height;
    }

    std::vector<Page> run() {
        const int n = int(order_.size());
        startPage();
        if (n == 0) {
            Band notice;
            notice.name = QStringLiteral("noData");
            notice.height = 8;
            notice.items.push_back(label(0, 2, d_.page.width - 2 * d_.page.margin, d_.noDataText,
                                         TextFont{Face::Roman, 10, true, false}, Align::Center));
            place(notice, context(-1, 0, 0), true);
            finishPage();
            return std::move(pages_);
        }
        const size_t levels = d_.groups.size();
        for (int i = 0; i < n; ++i) {
            size_t first = levels;
            for (size_t level = 0; level < levels; ++level)
                if (groupStarts(ends_, level, i)) {
                    first = level;
                    break;
                }
            const double closing = closingHeight(first, i);
            if (first < levels) openGroups(first, i, closing);
            RowContext c = context(i, i, i + 1);
            c.detailIndex = detailCount_;
            if (visible(d_.detail, c)) {
                ++detailCount_;
                const double h = height(d_.detail, c);
                // A total never starts a page alone: the row it closes goes with it.
                if (keepTogetherBreak(y_, h + closing, limit_, bodyTop_))
                    newPage();
                else
                    ensureRoom(h);
                place(d_.detail, c, true);
            }
            for (size_t level = levels; level-- > 0;) {
                if (ends_[level][size_t(i)] != i + 1) break;
                depth_ = level + 1; // the group stays open while its footer prints
                const RowContext fc = groupContext(level);
                if (visible(d_.groups[level].footer, fc)) {
                    ensureRoom(height(d_.groups[level].footer, fc));
                    place(d_.groups[level].footer, fc, true);
                }
                depth_ = level;
            }
        }
        const RowContext sc = context(-1, 0, n);
        if (visible(d_.summary, sc)) {
            ensureRoom(height(d_.summary, sc));
            place(d_.summary, sc, true);
        }
        finishPage();
        return std::move(pages_);
    }

  private:
    RowContext context(int position, int begin, int end) const {
        RowContext c;
        c.rows = d_.rows;
        c.order = &order_;
        c.row = position >= 0 ? order_[size_t(position)] : -1;
        c.scopeBegin = begin;
        c.scopeEnd = end;
        c.page = int(pages_.size());
        c.pageCount = pageCount_;
        return c;
    }

    RowContext groupContext(size_t level) const {
        const int begin = groupBegin_[level];
        return context(begin, begin, ends_[level][size_t(begin)]);
    }

    static bool visible(const Band& b, const RowContext& c) { return !b.visible || b.visible(c); }

    // Height of the footers that close at position i and, after the last row, the summary.
    // `first` is the outermost group opening at i (their footers see the row as their start).
    double closingHeight(size_t first, int i) const {
        double h = 0;
        const size_t levels = d_.groups.size();
        for (size_t level = levels; level-- > 0;) {
            if (ends_[level][size_t(i)] != i + 1) break;
            const int begin = level >= first ? i : groupBegin_[level];
            const RowContext fc = context(begin, begin, i + 1);
            if (visible(d_.groups[level].footer, fc)) h += height(d_.groups[level].footer, fc);
        }
        const int n = int(order_.size());
        if (i == n - 1 && d_.summaryHoldsTotals) {
            const RowContext sc = context(-1, 0, n);
            if (visible(d_.summary, sc)) h += height(d_.summary, sc);
        }
        return h;
    }

    // Opens the groups from `first` inward at position i: page breaks the groups ask for,
    // then their headers, kept on the page with the first detail row and the totals that
    // row closes (`closing`).
    void openGroups(size_t first, int i, double closing) {
        const size_t levels = d_.groups.size();
        for (size_t level = first; level < levels; ++level)
            groupBegin_[level] = i;
        depth_ = first;
        for (size_t level = first; level < levels; ++level) {
            const Group& g = d_.groups[level];
            if (g.startOnNewPage && y_ > bodyTop_ + 1e-6) newPage();
            if (g.keepTogether && keepTogetherBreak(y_, measureGroup(level, i), limit_, bodyTop_)) newPage();
            if (level == first) {
                double together = 0;
                for (size_t l = first; l < levels; ++l) {
                    const RowContext hc = groupContext(l);
                    if (visible(d_.groups[l].header, hc)) together += height(d_.groups[l].header, hc);
                }
                const RowContext dc = context(i, i, i + 1);
                if (visible(d_.detail, dc)) together += height(d_.detail, dc);
                if (breakBefore(y_, together, limit_, bodyTop_) ||
                    keepTogetherBreak(y_, together + closing, limit_, bodyTop_))
                    newPage();
            }
            const RowContext hc = groupContext(level);
            if (visible(g.header, hc)) {
                ensureRoom(height(g.header, hc));
                place(g.header, hc, true);
            }
            depth_ = level + 1;
        }
    }

    // Height of the group of `level` starting at position `begin`, as it would print.
    double measureGroup(size_t level, int begin) const {
        const int end = ends_[level][size_t(begin)];
        const size_t levels = d_.groups.size();
        std::vector<int> begins(levels, begin);
        double h = 0;
        for (int i = begin; i < end; ++i) {
            for (size_t l = level; l < levels; ++l)
                if (i == begin || groupStarts(ends_, l, i)) {
                    begins[l] = i;
                    const RowContext c = context(i, i, ends_[l][size_t(i)]);
                    if (visible(d_.groups[l].header, c)) h += height(d_.groups[l].header, c);
                }
            const RowContext c = context(i, i, i + 1);
            if (visible(d_.detail, c)) h += height(d_.detail, c);
            for (size_t l = levels; l-- > level;) {
                if (ends_[l][size_t(i)] != i + 1) break;
                const RowContext fc = context(begins[l], begins[l], i + 1);
                if (visible(d_.groups[l].footer, fc)) h += height(d_.groups[l].footer, fc);
            }
        }
        return h;
    }

    void ensureRoom(double h) {
        if (breakBefore(y_, h, limit_, bodyTop_)) newPage();
    }

    void startPage() {
        pages_.emplace_back();
        y_ = d_.page.margin;
        const RowContext c = context(-1, 0, 0);
        if (visible(d_.pageHeader, c)) place(d_.pageHeader, c, false);
        // Headers of the groups this page continues.
        for (size_t level = 0; level < depth_; ++level) {
            const Group& g = d_.groups[level];
            const RowContext hc = groupContext(level);
            if (g.repeatHeader && visible(g.header, hc)) place(g.header, hc, false);
        }
        bodyTop_ = y_;
    }

    void finishPage() {
        const RowContext c = context(-1, 0, 0);
        y_ = limit_;
        if (visible(d_.pageFooter, c)) place(d_.pageFooter, c, false);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    struct SubPlace {
        std::vector<StackedBlock> blocks;
        std::vector<std::vector<int>> orders;
    };

    SubPlace subReports(const Band& band) const {
        SubPlace s;
        for (const SubReport& sub : band.subReports) {
            std::vector<int> order = sub.rows ? sub.rows->visibleRows() : std::vector<int>();
            double h = 0;
            forEachSubBand(sub, order, [&](const Band& b, const RowContext&) { h += b.height; });
            s.blocks.push_back({sub.top, h, sub.below});
            s.orders.push_back(std::move(order));
        }
        return s;
    }

    // The sub-report's visible bands in print order, each with its row context.
    template <typename F>
    void forEachSubBand(const SubReport& sub, const std::vector<int>& order, F&& f) const {
        RowContext whole;
        whole.rows = sub.rows;
        whole.source = sub.copiedFrom;
        whole.order = &order;
        whole.scopeEnd = int(order.size());
        whole.page = int(pages_.size());
        whole.pageCount = pageCount_;
        auto at = [&](int position, int begin, int end) {
            RowContext c = whole;
            c.row = order[size_t(position)];
            c.scopeBegin = begin;
            c.scopeEnd = end;
            return c;
        };
        for (const Band& b : sub.header)
            if (visible(b, whole)) f(b, whole);
        const int n = int(order.size());
        std::vector<std::vector<QString>> keys(sub.groups.size(), std::vector<QString>(size_t(n)));
        for (size_t level = 0; level < sub.groups.size(); ++level)
            for (int i = 0; i < n; ++i)
                keys[level][size_t(i)] = sub.groups[level].key(at(i, i, i + 1));
        const std::vector<std::vector<int>> ends = groupEnds(keys);
        std::vector<int> begins(sub.groups.size(), 0);
        for (int i = 0; i < n; ++i) {
            for (size_t level = 0; level < sub.groups.size(); ++level)
                if (groupStarts(ends, level, i)) {
                    begins[level] = i;
                    const RowContext c = at(i, i, ends[level][size_t(i)]);
                    if (visible(sub.groups[level].header, c)) f(sub.groups[level].header, c);
                }
            RowContext c = at(i, i, i + 1);
            c.detailIndex = i;
            for (const Band& b : sub.detail)
                if (visible(b, c)) f(b, c);
            for (size_t level = sub.groups.size(); level-- > 0;) {
                if (ends[level][size_t(i)] != i + 1) break;
                const RowContext fc = at(begins[level], begins[level], i + 1);
                if (visible(sub.groups[level].footer, fc)) f(sub.groups[level].footer, fc);
            }
        }
        for (const Band& b : sub.summary)
            if (visible(b, whole)) f(b, whole);
    }

    double height(const Band& b, const RowContext&) const {
        if (b.subReports.empty()) return b.height;
        return grownHeight(b.height, subReports(b).blocks);
    }

    void place(const Band& band, const RowContext& c, bool fresh) {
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
                double sy = y_ + tops[k];
                const double sx = d_.page.margin + band.subReports[k].left;
                forEachSubBand(band.subReports[k], s.orders[k], [&](const Band& b, const RowContext& sc) {
                    placeItems(b, sc, sx, sy, true);
                    sy += b.height;
                });
            }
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
            if (!item.field.isEmpty() && c.hasRow())
                p.source = {c.source ? c.source : c.rows, c.row, item.field};
            if (item.text) {
                p.text = item.text(c);
                if (item.suppressRepeated && fresh) {
                    std::optional<QString>& last = lastText_[&item];
                    const QString shown = suppressRepeated(last, p.text);
                    last = p.text;
                    p.text = shown;
                }
            }
            page.items.push_back(std::move(p));
        }
    }

    const ReportDef& d_;
    const int pageCount_;
    std::vector<int> order_;
    std::vector<std::vector<int>> ends_;
    std::vector<int> groupBegin_;
    size_t depth_ = 0; // groups whose header has printed for the current rows
    int detailCount_ = 0;
    std::vector<Page> pages_;
    double y_ = 0;
    double bodyTop_ = 0;
    double limit_ = 0;
    std::map<const Item*, std::optional<QString>> lastText_;
};

} // namespace

LaidOutReport layoutReport(const ReportDef& def) {
    const int count = int(Pass(def, 0).run().size());
    LaidOutReport laid;
    laid.page = def.page;
    laid.pages = Pass(def, count).run();
    return laid;
}

} // namespace tesmira::report
