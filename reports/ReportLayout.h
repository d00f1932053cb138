#pragma once

#include "reports/ReportModel.h"

#include <QRectF>
#include <QStringList>
#include <vector>

// The layout pass: a report definition and its rows become pages of positioned primitives,
// in millimetres from the page's top-left corner. Painting is a separate pass.
namespace tesmira::report {

// Where a printed field comes from: a row of a row set the report was laid out over.
struct PrimitiveSource {
    const RowSet* rows = nullptr; // valid while that row set lives unchanged
    int row = -1;                 // physical row
    QString field;
};

struct Primitive {
    Item::Kind kind = Item::Kind::Text;
    QRectF box; // mm; a line runs along the top of its box
    QString text;
    TextFont font;
    Align align = Align::Left;
    double penPt = 0;
    QColor fill;
    QImage image;
    PrimitiveSource source; // for a field of a row; empty otherwise
};

// A band as it landed on a page, for whoever needs to know what went where.
struct PlacedBand {
    QString name;
    int row = -1;      // physical row of the band's row set, -1 for bands without one
    double top = 0;    // mm from the page's top
    double height = 0; // mm
    size_t firstItem = 0;
    size_t endItem = 0; // the band's primitives are items[firstItem, endItem)
};

struct Page {
    std::vector<Primitive> items;
    std::vector<PlacedBand> bands;

    // Names of the bands in the order they were placed.
    QStringList bandNames() const;
    // Texts of the band's primitives, in item order (empty texts included).
    QStringList texts(const PlacedBand& band) const;
    // Texts of every band of this name on the page, joined per band by " | ".
    QStringList textsOf(const QString& bandName) const;
    // The printed field of a row whose box holds `mm` (from the page's top-left corner), or
    // null where no such text is.
    const Primitive* fieldAt(const QPointF& mm) const;
};

struct LaidOutReport {
    PageSetup page;
    std::vector<Page> pages;
    // Each page's own setup where the pages differ (several reports in one document); empty
    // when every page is `page`.
    std::vector<PageSetup> pageSetups;

    const PageSetup& setupOf(size_t index) const {
        return index < pageSetups.size() ? pageSetups[index] : page;
    }
};

// "Página n de m".
QString pageDescription(int page, int pageCount);

// Two passes: the first counts the pages, the second lays out again knowing the count, so
// that page footers can say "n of m". Throws what the items' texts throw (DbError on an
// amount beyond the currency range).
LaidOutReport layoutReport(const ReportDef& def);

} // namespace tesmira::report
