/*
 * Builds the Items and Groups of a report definition and gives RowContext its value lookups. Text
 * items carry a TextFn that reads the current RowContext at layout time: fields go through
 * value(), totals through sum() over the context's scope, and amounts through formatAmount. A text
 * item's height comes from its font's point size.
 */
#include "reports/ReportModel.h"

#include "tables/NumberFormat.h"

#include <cmath>

namespace tesmira::report {

namespace {
// value() returns a reference to this object for a missing row or field, so it must outlive every
// context.
const Value kNull;

// Line height of a text of `pt` points, in mm.
double lineHeight(double pt) {
    // Converts points to mm, then adds 25 % for line spacing: 8 pt gives 8 × 25.4 / 72 × 1.25 ≈
    // 3.53 mm.
    return pt * 25.4 / 72.0 * 1.25;
}
} // namespace

QString formatAmount(const Value& v, AmountFormat format, const QLocale& locale) {
    if (isNull(v)) return {};
    double d = 0;
    // Whole and float numbers both format as doubles. Any other non-null value is read as a string
    // and returned unchanged.
    if (const auto* i = std::get_if<qint32>(&v))
        d = *i;
    else if (const auto* f = std::get_if<double>(&v))
        d = *f;
    else
        return std::get<QString>(v);
    switch (format) {
    case AmountFormat::Signed:
        return FormatFloat(QStringLiteral("#,##0.00"), d, locale);
    case AmountFormat::Unsigned:
        // The sign is dropped, so -12.5 prints the same as 12.5.
        return FormatFloat(QStringLiteral("#,##0.00"), std::fabs(d), locale);
    case AmountFormat::Percent:
        // Grouped like the amounts: "6728,76 %" read as another figure beside them.
        return FormatFloat(QStringLiteral("#,##0.00 %"), d, locale);
    }
    // Reached only by a format value outside the enumerators.
    return {};
}

const Value& RowContext::value(const QString& field) const {
    // With no row, or for a field the set does not have, the result is the shared null.
    if (!hasRow()) return kNull;
    const int f = rows->fieldIndex(field);
    return f < 0 ? kNull : rows->get(row, f);
}

double RowContext::sum(const QString& field) const {
    if (!rows || !order) return 0;
    const int f = rows->fieldIndex(field);
    if (f < 0) return 0;
    double total = 0;
    // Positions scopeBegin to scopeEnd−1 are mapped through order to physical rows. E.g. scope
    // 2..5 adds the rows at order[2], order[3] and order[4]. Null and text values add nothing.
    for (int i = scopeBegin; i < scopeEnd; ++i) {
        const Value& v = rows->get((*order)[size_t(i)], f);
        if (const auto* d = std::get_if<double>(&v))
            total += *d;
        else if (const auto* n = std::get_if<qint32>(&v))
            total += *n;
    }
    return total;
}

Item label(double left, double top, double width, const QString& text, TextFont font, Align align) {
    // The text is captured by value, so the label keeps its own copy.
    return textOf(
        left, top, width, [text](const RowContext&) { return text; }, font, align);
}

Item textOf(double left, double top, double width, TextFn text, TextFont font, Align align) {
    Item i;
    i.kind = Item::Kind::Text;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = lineHeight(font.pt);
    i.font = font;
    i.align = align;
    i.text = std::move(text);
    return i;
}

Item fieldText(double left, double top, double width, const QString& field, TextFont font, Align align) {
    Item i = textOf(
        left, top, width, [field](const RowContext& c) { return c.text(field); }, font, align);
    // The field name lets a printed value be traced back to its row. sumOf sets none, so a total
    // gets no source.
    i.field = field;
    return i;
}

Item amount(double left, double top, double width, const QString& field, AmountFormat format, TextFont font) {
    Item i = textOf(
        left, top, width,
        [field, format](const RowContext& c) { return formatAmount(c.value(field), format, c.locale); }, font,
        Align::Right);
    i.field = field;
    return i;
}

Item sumOf(double left, double top, double width, const QString& field, AmountFormat format, TextFont font) {
    return textOf(
        left, top, width,
        [field, format](const RowContext& c) { return formatAmount(c.sum(field), format, c.locale); }, font,
        Align::Right);
}

// A line keeps height 0, since it is drawn along the top of its box.
Item hline(double left, double top, double width, double penPt) {
    Item i;
    i.kind = Item::Kind::Line;
    i.left = left;
    i.top = top;
    i.width = width;
    i.penPt = penPt;
    return i;
}

Item rect(double left, double top, double width, double height, QColor fill) {
    Item i;
    i.kind = Item::Kind::Rect;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    i.fill = fill;
    return i;
}

Item picture(double left, double top, double width, double height, QImage image) {
    Item i;
    i.kind = Item::Kind::Image;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    i.image = std::move(image);
    return i;
}

QString PrintedColumn::heading() const {
    return sheetTitle.isEmpty() ? title.join(QLatin1Char(' ')) : sheetTitle;
}

TextFn keyOf(const QString& field) {
    return [field](const RowContext& c) { return c.text(field); };
}

Group groupOn(const QString& field, double headerHeight) {
    Group g;
    g.name = field;
    // The key is the field's text, so a new group starts wherever that text changes. The footer's
    // height stays 0 until set.
    g.key = keyOf(field);
    g.header.name = QStringLiteral("header:") + field;
    g.header.role = BandRole::GroupTitle;
    g.header.height = headerHeight;
    g.footer.name = QStringLiteral("footer:") + field;
    g.footer.role = BandRole::GroupTotal;
    return g;
}

} // namespace tesmira::report
