#include "reports/ReportPainter.h"

#include "data/DbError.h"
#include "data/Interruption.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <mutex>

namespace tesmira::report {

namespace {

constexpr double kMmPerInch = 25.4;

// Registers the DejaVu files directly, so that the faces are found even where the platform's
// font database does not list them (headless runs).
void registerFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* const files[] = {"DejaVuSerifCondensed.ttf",
                                     "DejaVuSerifCondensed-Bold.ttf",
                                     "DejaVuSerifCondensed-Italic.ttf",
                                     "DejaVuSerifCondensed-BoldItalic.ttf",
                                     "DejaVuSansMono.ttf",
                                     "DejaVuSansMono-Bold.ttf",
                                     "DejaVuSansMono-Oblique.ttf",
                                     "DejaVuSansMono-BoldOblique.ttf"};
        for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"})
            for (const char* f : files) {
                const QString path = QLatin1String(dir) + QLatin1String(f);
                if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
            }
    });
}

QRectF toDevice(const QRectF& mm, double scale) {
    return {mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale};
}

} // namespace

QFont fontFor(const TextFont& style) {
    registerFonts();
    QFont f(style.face == Face::Roman ? QStringLiteral("DejaVu Serif Condensed")
                                      : QStringLiteral("DejaVu Sans Mono"));
    f.setPointSizeF(style.pt);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setKerning(false);
    // No ligatures: "fi" stays two letters, so that text search and extraction find words.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QString clippedText(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    // The longest prefix that fits; a letter is never split from its accents.
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    while (low > 0 && low < text.size() && (text.at(low).isMark() || text.at(low).isLowSurrogate()))
        --low;
    return text.left(low);
}

void paintPage(QPainter& painter, const Page& page) {
    const double dpi = painter.device()->logicalDpiY();
    const double scale = dpi / kMmPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Primitive& p : page.items) {
        const QRectF box = toDevice(p.box, scale);
        switch (p.kind) {
        case Item::Kind::Text: {
            if (p.text.isEmpty()) break;
            const QFont font = fontFor(p.font);
            painter.setFont(font);
            painter.setPen(Qt::black);
            const int h = p.align == Align::Left    ? Qt::AlignLeft
                          : p.align == Align::Right ? Qt::AlignRight
                                                    : Qt::AlignHCenter;
            // A text that grows to the right of its box is laid out in a wide box.
            QRectF r = box;
            if (r.width() <= 0) r.setWidth(painter.device()->width());
            painter.save();
            // A text a little longer than its column is drawn narrower, down to 60 %, rather
            // than cut or run into its neighbour. Scaled, not a narrower face: the face is
            // already the condensed one, and asking for a stretch picks the wider one.
            if (box.width() > 0) {
                const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(p.text);
                if (wide > r.width()) {
                    const double squeeze = std::max(0.6, r.width() / wide);
                    const double anchor = p.align == Align::Left    ? r.left()
                                          : p.align == Align::Right ? r.right()
                                                                    : r.center().x();
                    painter.translate(anchor, 0);
                    painter.scale(squeeze, 1);
                    painter.translate(-anchor, 0);
                    r = QRectF(anchor - (anchor - r.left()) / squeeze, r.top(), r.width() / squeeze,
                               r.height());
                }
            }
            // A text longer than its column stops at the column's edge, in the PDF's text too.
            const QString shown =
                p.align == Align::Left
                    ? clippedText(p.text, QFontMetricsF(painter.font(), painter.device()), r.width())
                    : p.text;
            // An amount is never cut: on the screen its glyphs come out wider than where the
            // layout measured it, and a clipped leading digit reads as another figure.
            if (p.align == Align::Left) painter.setClipRect(r);
            const int clip = p.align == Align::Left ? 0 : Qt::TextDontClip;
            painter.drawText(r, h | Qt::AlignTop | Qt::TextSingleLine | clip, shown);
            painter.restore();
            break;
        }
        case Item::Kind::Line: {
            QPen pen(Qt::black);
            pen.setWidthF(p.penPt / 72.0 * dpi);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(box.left(), box.top()), QPointF(box.right(), box.top()));
            break;
        }
        case Item::Kind::Rect:
            painter.fillRect(box, p.fill);
            break;
        case Item::Kind::Image: {
            if (p.image.isNull()) break;
            const QSizeF s = QSizeF(p.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2,
                                s.width(), s.height());
            painter.drawImage(target, p.image);
            break;
        }
        }
    }
    painter.restore();
}

QByteArray pdfDocument(const LaidOutReport& report, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tesmira"));
        writer.setResolution(600);
        const auto layoutOf = [](const PageSetup& page) {
            const bool landscape = page.width > page.height;
            return QPageLayout(QPageSize(QPageSize::A4),
                               landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                               QPageLayout::Millimeter);
        };
        writer.setPageLayout(layoutOf(report.setupOf(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw DbError(QStringLiteral("Não foi possível iniciar o documento PDF."));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            // The next page takes the layout set before it begins.
            if (i > 0 && (!writer.setPageLayout(layoutOf(report.setupOf(i))) || !writer.newPage()))
                throw DbError(QStringLiteral("Não foi possível criar a página %1 do PDF.").arg(i + 1));
            paintPage(painter, report.pages[i]);
        }
        painter.end();
    }
    return bytes;
}

void writePdf(const LaidOutReport& report, const QString& path, const QString& title) {
    const QByteArray bytes = pdfDocument(report, title);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !interruption::commit(file))
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi) {
    const double scale = dpi / kMmPerInch;
    const PageSetup& page = report.setupOf(size_t(pageIndex));
    QImage image(qRound(page.width * scale), qRound(page.height * scale), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, report.pages.at(size_t(pageIndex)));
    return image;
}

} // namespace tesmira::report
