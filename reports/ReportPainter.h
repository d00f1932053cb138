#pragma once

#include "reports/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

// The painting pass: laid-out pages onto any QPainter (PDF writer, image, printer, preview).
namespace tesmira::report {

// The installed font that stands in for a printer face (the DejaVu families).
QFont fontFor(const TextFont& style);

// The beginning of `text` that fits `width` (device units) in `metrics`: what a column shows
// of a longer text, so that the PDF's text holds no more than the page shows.
QString clippedText(const QString& text, const QFontMetricsF& metrics, double width);

// Paints one page on a painter whose origin is the page's top-left corner, in the device's
// own dots per inch (fonts are sized in points on that same device, so both agree).
void paintPage(QPainter& painter, const Page& page);

// The whole report as a PDF document, fonts embedded. Throws DbError when it cannot be made.
QByteArray pdfDocument(const LaidOutReport& report, const QString& title = {});
// Writes the PDF to `path`. Throws DbError with the reason when the file cannot be written.
void writePdf(const LaidOutReport& report, const QString& path, const QString& title = {});
// One page as an image of `dpi` dots per inch on white.
QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi);

} // namespace tesmira::report
