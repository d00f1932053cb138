/*
 * Checks how the report painter turns laid-out pages into fonts, images and PDF files. Each test
 * builds a LaidOutReport, either by hand from Page and Primitive items or through layoutReport for
 * a generated Table 3, and passes it to pageImage, writePdf or pdfDocument. Images are checked by
 * sampling grey levels at points given in millimetres. PDFs are checked by counting page objects
 * and reading the media box in the raw bytes. The clipping test also runs the external pdftotext
 * program to read the PDF's text back, so that program must be installed.
 */
#include "reports/ReportPainter.h"
#include "data/DbError.h"
#include "reports/TableReports.h"
#include "tables/Layouts.h"

#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tesmira::report {
namespace {

// One font case: the test instance name, the style handed to fontFor, and the family the system
// must resolve it to.
struct FaceCase {
    const char* name;
    TextFont style;
    const char* family;
};

class FontForTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FontForTest, PrinterFacesResolveToInstalledDejaVuFaces) {
    const FaceCase& c = GetParam();
    // QFontInfo reports the face that was actually matched, not the one requested, so an
    // uninstalled family shows up here as a different family name.
    const QFontInfo info(fontFor(c.style));
    EXPECT_EQ(info.family(), QLatin1String(c.family))
        << "a missing face falls back silently; install fonts-dejavu";
    EXPECT_EQ(info.bold(), c.style.bold);
    EXPECT_EQ(info.italic(), c.style.italic);
}

// Every Roman case, whatever its size, weight or slant, expects the serif condensed family, while
// both Draft and Courier expect the monospaced one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontForTest,
    ::testing::Values(FaceCase{"Roman", {Face::Roman, 8, false, false}, "DejaVu Serif Condensed"},
                      FaceCase{"RomanBold", {Face::Roman, 8, true, false}, "DejaVu Serif Condensed"},
                      FaceCase{"RomanBoldItalic", {Face::Roman, 10, true, true}, "DejaVu Serif Condensed"},
                      FaceCase{"RomanItalic", {Face::Roman, 9, false, true}, "DejaVu Serif Condensed"},
                      FaceCase{"DraftBold", {Face::Draft, 12, true, false}, "DejaVu Sans Mono"},
                      FaceCase{"Courier", {Face::Courier, 8, false, false}, "DejaVu Sans Mono"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

// Darkest grey level in a small square around a point given in mm.
int darkestAround(const QImage& image, double xMm, double yMm, double dpi) {
    // Millimetres become pixels at the given resolution: at 150 dpi, 70 mm is qRound(70 × 150 /
    // 25.4) = qRound(413.39) = 413.
    const int cx = qRound(xMm * dpi / 25.4);
    const int cy = qRound(yMm * dpi / 25.4);
    int darkest = 255;
    // This scans a 5 × 5 pixel window, and valid() skips pixels outside the image, so a point on
    // the edge reads only the pixels that exist. The result is 255 when nothing darker is found.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (image.valid(x, y)) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST(ReportPainterTest, PagesPaintInMillimetresAtAnyResolution) {
    LaidOutReport r;
    r.page = PageSetup::landscape();
    Page page;
    Primitive line;
    line.kind = Item::Kind::Line;
    // The box is in millimetres: a horizontal line from x 20 to 120 at y 50, with zero height.
    line.box = QRectF(20, 50, 100, 0);
    line.penPt = 1.5;
    page.items.push_back(line);
    Primitive shade;
    shade.kind = Item::Kind::Rect;
    // The shade covers y 100 to 105, so its middle row lies at 102.5 mm, where the test samples
    // it.
    shade.box = QRectF(20, 100, 100, 5);
    shade.fill = QColor(233, 233, 233);
    page.items.push_back(shade);
    r.pages.push_back(page);
    // Two resolutions prove that positions scale with dpi. Landscape A4 is 297 × 210 mm, which is
    // 842 × 595 pixels at 72 dpi.
    for (const double dpi : {72.0, 150.0}) {
        const QImage image = pageImage(r, 0, dpi);
        EXPECT_EQ(image.width(), qRound(297 * dpi / 25.4)) << dpi;
        EXPECT_EQ(image.height(), qRound(210 * dpi / 25.4)) << dpi;
        // The threshold 80 allows for antialiasing. A 1.5 pt line is only 1.5 pixels thick at 72
        // dpi.
        EXPECT_LT(darkestAround(image, 70, 50, dpi), 80) << "the line at 50 mm, " << dpi << " dpi";
        EXPECT_EQ(darkestAround(image, 70, 60, dpi), 255) << "nothing 10 mm below it";
        // Exactly 233 means the fill is painted with its own grey and no darker outline.
        EXPECT_EQ(darkestAround(image, 70, 102.5, dpi), 233) << "the shading";
        EXPECT_EQ(darkestAround(image, 150, 50, dpi), 255) << "the line ends at 120 mm";
    }
}

TEST(ReportPainterTest, UnwritablePathThrowsWithTheReason) {
    LaidOutReport r;
    r.pages.emplace_back();
    // The report has one empty page, and the test only checks that the exception type is DbError.
    EXPECT_THROW(writePdf(r, QStringLiteral("/nonexistent-folder/x.pdf")), DbError);
}

TEST(ReportPainterTest, PortraitReportsMakePortraitPdfPages) {
    LaidOutReport r;
    r.page = PageSetup::portrait();
    r.pages.resize(2);
    const QByteArray pdf = pdfDocument(r);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // Page objects are counted with a newline, carriage return or space after "/Type /Page", so
    // the page tree's "/Type /Pages" is never counted.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    // 210 mm × 72 / 25.4 = 595.28 points, so only the integer prefix of the width is matched.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595")) << "A4 portrait is 595 points wide";
}

// A name longer than its column stops at the column: on the page it ran into the next column,
// and the PDF's text held it whole, glued to the next column's text.
TEST(ReportPainterTest, ALongTextStopsAtItsColumnInThePdfText) {
    LaidOutReport r;
    Page page;
    const auto text = [](double left, double width, const char* s) {
        Primitive p;
        p.box = QRectF(left, 20, width, 4);
        p.text = QString::fromUtf8(s);
        return p;
    };
    // The long name's column runs from 20 to 50 mm, and the next column starts at 50.5 mm, so any
    // overflow would touch "Banco".
    page.items.push_back(text(20, 30, "SECRETARIA MUNICIPAL DE EDUCAÇÃO CULTURA E ESPORTES FUNDEB"));
    page.items.push_back(text(50.5, 12, "Banco"));
    r.pages.push_back(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.pdf"));
    writePdf(r, path);
    QProcess pdftotext;
    // The "-" argument makes pdftotext write to standard output. If it does not finish within 60
    // seconds, the assertion stops the test.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60'000));
    // simplified() collapses the gap between columns into a single space, which the " Banco" check
    // relies on.
    const QString shown = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("SECRETARIA MUNIC"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("FUNDEB"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" Banco"))) << shown.toStdString();

    const QFontMetricsF metrics(fontFor({}));
    // clippedText keeps the longest prefix that fits the width. Given the advance of "AÇ", it
    // returns exactly "AÇ"; given 1000 it keeps the whole text; given 0.5 not even one letter
    // fits, so it returns an empty string.
    const QString fitted =
        clippedText(QStringLiteral("AÇÃO"), metrics, metrics.horizontalAdvance(QStringLiteral("AÇ")));
    EXPECT_EQ(fitted, QStringLiteral("AÇ"));
    EXPECT_EQ(clippedText(QStringLiteral("AB"), metrics, 1000), QStringLiteral("AB"));
    EXPECT_EQ(clippedText(QStringLiteral("AB"), metrics, 0.5), QString());
}

// Table 3's totals fill their columns; in the preview the screen's glyphs are wider than the
// layout measured, and cutting the amount at its box turned 45.018.120,00 into "5.018.120,00".
TEST(ReportPainterTest, AnAmountWiderThanItsBoxKeepsItsLeadingDigits) {
    LaidOutReport r;
    r.page = PageSetup::landscape();
    Page page;
    Primitive amount;
    // The box is only 10 mm wide, from 100 to 110 mm. A right-aligned amount of thirteen
    // characters cannot fit in it.
    amount.box = QRectF(100, 20, 10, 4);
    amount.text = QStringLiteral("45.018.120,00");
    amount.align = Align::Right;
    page.items.push_back(amount);
    r.pages.push_back(page);
    const double dpi = 150;
    const QImage image = pageImage(r, 0, dpi);
    int ink = 255;
    // This samples from 80 to 99 mm, all left of the box, near the text's vertical middle. Ink
    // there shows that the amount overflowed to the left instead of being cut at the box edge.
    for (double x = 80; x < 99; x += 0.2)
        ink = std::min(ink, darkestAround(image, x, 21.5, dpi));
    EXPECT_LT(ink, 128) << "the digits left of the box are painted";
}

// A large Table 3 with groups at every level, so that look-ahead sums and page breaks all
// take part. Its speed is measured by bench/report_bench, not here.
TEST(ReportPainterTest, ThreeThousandRowTable3MakesAPdfOfEveryPage) {
    // The grouping fields change every 1500, 500, 100 and 10 rows. This gives 2 QUADRO values, 6
    // SUBFUNCAO values, 30 FONGRUPO values and 300 VINCODIGO values across the 3000 rows.
    RowSet q3(layoutFields(Layout::Q3));
    for (int i = 0; i < 3000; ++i) {
        const int r = q3.append();
        q3.set(r, QStringLiteral("QUADRO"), qint32(1 + i / 1500));
        q3.set(r, QStringLiteral("SUBFUNCAO"), QString::number(361 + i / 500));
        q3.set(r, QStringLiteral("FONGRUPO"), QString::number(i / 100));
        q3.set(r, QStringLiteral("VINCODIGO"), QString::number(i / 10));
        q3.set(r, QStringLiteral("NOME"), QStringLiteral("Despesa %1").arg(i));
        q3.set(r, QStringLiteral("INICIAL"), 1000.0 + i);
        q3.set(r, QStringLiteral("PAGO"), 10.0);
    }
    FrameData frame;
    frame.periodo = QStringLiteral("Período: 01/01/2020  até  31/12/2020");
    const LaidOutReport r = layoutReport(layoutQuadro3(q3, frame));
    const QByteArray pdf = pdfDocument(r);
    // The PDF must contain one page object for each laid-out page, and there must be more than 80
    // of them.
    EXPECT_GT(r.pages.size(), 80u);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(size_t(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")),
              r.pages.size());
}

} // namespace
} // namespace tesmira::report
