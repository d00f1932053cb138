/*
 * Lays out the legal-minimum check as a printed report. minimumRows copies each check row into a
 * RowSet whose fields the detail band reads by name, and complianceReport builds a ReportDef on
 * the shared frame (title block, heading data, signatures), adds a page header of column headings,
 * the detail band and a summary, then hands it to layoutReport. complianceFrameData loads the
 * heading data for the period and unit, and complianceFileBaseName names the output file for the
 * same period.
 */
#include "reports/ComplianceReport.h"

#include "reports/PrintFlow.h"
#include "reports/ReportFileName.h"

namespace tesmira::report {

namespace {

// Used both as the report's title and as the start of its footer text.
const char* const kTitle = "Verificação dos Mínimos Legais";

// With kWidth the table's right edge is 5.3 + 273.3 = 278.6; the verdict column ends there.
constexpr double kLeft = 5.3;
constexpr double kWidth = 273.3;
// The minimum's caption takes what the figures leave of the width.
constexpr double kCaptionWidth = 95.0;

// One amount column: the field it prints, its position, two heading lines stacked above it, and
// how its value is formatted.
struct Column {
    const char* field;
    double left;
    double width;
    const char* heading1;
    const char* heading2;
    AmountFormat format;
};
// Required and applied percentages stand side by side, so that the reader compares them at once.
const Column kAmounts[] = {{"BASE", 101.0, 27.0, "Base", "", AmountFormat::Signed},
                           {"EXIGIDO", 129.0, 27.0, "Mínimo", "Exigido", AmountFormat::Signed},
                           {"APLICADO", 157.0, 27.0, "Aplicado", "", AmountFormat::Signed},
                           {"PERC_EXIGIDO", 185.0, 16.0, "%", "Exigido", AmountFormat::Percent},
                           {"PERC_APLICADO", 202.0, 16.0, "%", "Aplicado", AmountFormat::Percent}};
// The verdict takes the rest of the width: 278.6 - 220 = 58.6.
constexpr double kVerdictLeft = 220.0;

// One row per minimum, in the result's order; texts get fixed field widths, amounts and
// percentages stay floats for the amount items.
RowSet minimumRows(const ComplianceResult& result) {
    RowSet rows({{QStringLiteral("MINIMO"), FieldType::Text, 120},
                 {QStringLiteral("LEI"), FieldType::Text, 80},
                 {QStringLiteral("OBSERVACAO"), FieldType::Text, 120},
                 {QStringLiteral("BASE"), FieldType::Float},
                 {QStringLiteral("EXIGIDO"), FieldType::Float},
                 {QStringLiteral("APLICADO"), FieldType::Float},
                 {QStringLiteral("PERC_EXIGIDO"), FieldType::Float},
                 {QStringLiteral("PERC_APLICADO"), FieldType::Float},
                 {QStringLiteral("SITUACAO"), FieldType::Text, 60},
                 {QStringLiteral("ATENDIDO"), FieldType::Integer}});
    for (const ComplianceRow& r : result.rows) {
        const int i = rows.append();
        rows.set(i, QStringLiteral("MINIMO"), QString::fromUtf8(r.rule.caption));
        rows.set(i, QStringLiteral("LEI"), QString::fromUtf8(r.rule.law));
        rows.set(i, QStringLiteral("OBSERVACAO"), QString::fromUtf8(r.rule.note));
        rows.set(i, QStringLiteral("BASE"), r.base);
        rows.set(i, QStringLiteral("EXIGIDO"), r.required);
        rows.set(i, QStringLiteral("APLICADO"), r.applied);
        rows.set(i, QStringLiteral("PERC_EXIGIDO"), r.rule.percent);
        // Left unset when there is no applied percentage, instead of being written as zero.
        if (r.appliedPercent) rows.set(i, QStringLiteral("PERC_APLICADO"), *r.appliedPercent);
        rows.set(i, QStringLiteral("SITUACAO"), verdictText(r.verdict));
        // Stored as 1 or 0 so that the verdict's bold rule can compare the field's text with "1".
        rows.set(i, QStringLiteral("ATENDIDO"), qint32(r.met ? 1 : 0));
    }
    return rows;
}

} // namespace

// Period dates use the same day/month/year pattern as the text output; a divisor of 1000 selects
// unit flag 1, any other divisor flag 0.
FrameData complianceFrameData(Tdm& dm, const AuditPeriod& period, int divisor) {
    const QString format = QStringLiteral("dd/MM/yyyy");
    return loadFrameData(dm, periodText(period.from.toString(format), period.to.toString(format)),
                         divisor == 1000 ? 1 : 0, clientEntity(dm));
}

// Built from the same period dates the report prints, so file names follow the period.
QString complianceFileBaseName(const AuditPeriod& period) {
    return periodFileBaseName(QStringLiteral("Mínimos Legais"), period.from, period.to);
}

LaidOutReport complianceReport(const ComplianceResult& result, const FrameData& frame) {
    FrameLayout frameLayout;
    frameLayout.tableLeft = kLeft;
    frameLayout.tableWidth = kWidth;
    frameLayout.title = QString::fromUtf8(kTitle);
    // The subtitle tells a partial reading from a whole exercise, as complianceConclusion does for
    // the result.
    frameLayout.subtitle =
        result.reading == ComplianceReading::Partial
            ? QStringLiteral("Leitura parcial do exercício: o período não termina em 31/12")
            : QStringLiteral("Exercício completo");
    frameLayout.subtitleFont = roman(9, true, true);
    frameLayout.footerText = QString::fromUtf8(kTitle) + QStringLiteral(" (Ensino");
    frameLayout.signatureTop = 20.0;

    const RowSet rows = minimumRows(result);
    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &rows;
    def.noDataText = QStringLiteral("Nenhum mínimo legal se aplica a este exercício.");

    // Column headings under the title block, on the page header.
    Band& h = def.pageHeader;
    // Headings sit under the title block: amount headings on two lines at +1.8 and +5.6,
    // single-line captions at +3.8 between them, the rule at +10 and the band ending one unit
    // below it.
    const double top = titleBlockBottom(frameLayout) + 1.0;
    h.items.push_back(
        label(kLeft + 0.3, top + 3.8, kCaptionWidth, QStringLiteral("Mínimo legal / Lei"), roman(8, true)));
    for (const Column& c : kAmounts) {
        h.items.push_back(
            label(c.left, top + 1.8, c.width, QString::fromUtf8(c.heading1), roman(8, true), Align::Right));
        h.items.push_back(
            label(c.left, top + 5.6, c.width, QString::fromUtf8(c.heading2), roman(8, true), Align::Right));
    }
    // Width 278.6 - 220 = 58.6, the same as the verdict field in the detail band.
    h.items.push_back(label(kVerdictLeft, top + 3.8, kLeft + kWidth - kVerdictLeft,
                            QStringLiteral("Situação"), roman(8, true)));
    h.items.push_back(hline(kLeft, top + 10.0, kWidth));
    h.height = top + 11.0;

    def.detail.name = QStringLiteral("detail");
    // Three text lines at 1.0, 4.8 and 8.6 with a thin rule at 13.0, all within a height of 13.5.
    def.detail.height = 13.5;
    auto& d = def.detail.items;
    d.push_back(fieldText(kLeft + 0.3, 1.0, kCaptionWidth, QStringLiteral("MINIMO"), roman(8, true)));
    d.push_back(fieldText(kLeft + 0.3, 4.8, kCaptionWidth, QStringLiteral("LEI"), roman(8, false, true)));
    // The note may run under the figures: they sit on the first line.
    d.push_back(
        fieldText(kLeft + 0.3, 8.6, kWidth - 0.6, QStringLiteral("OBSERVACAO"), roman(8, false, true)));
    // Each amount prints at its heading's position and width, with the column's format.
    for (const Column& c : kAmounts)
        d.push_back(amount(c.left, 1.0, c.width, QLatin1String(c.field), c.format));
    Item verdict = fieldText(kVerdictLeft, 1.0, kLeft + kWidth - kVerdictLeft, QStringLiteral("SITUACAO"));
    // A minimum not met prints its verdict in bold, from the ATENDIDO flag set by minimumRows.
    verdict.bold = [](const RowContext& c) {
        return c.text(QStringLiteral("ATENDIDO")) != QLatin1String("1");
    };
    d.push_back(verdict);
    d.push_back(hline(kLeft, 13.0, kWidth, 0.5));

    def.summary.name = QStringLiteral("summary");
    // The conclusion always prints; the reading sentence below it only for a partial period, since
    // readingText is empty otherwise.
    def.summary.items.push_back(
        label(kLeft + 0.3, 2.0, kWidth, complianceConclusion(result), roman(9, true)));
    const QString reading = readingText(result.reading);
    if (!reading.isEmpty())
        def.summary.items.push_back(label(kLeft + 0.3, 6.5, kWidth, reading, roman(8, false, true)));
    def.summary.height = 11.0;
    // Signatures are added after the summary so they follow it, starting from
    // frameLayout.signatureTop.
    addSignatures(def, frameLayout, frame);
    return layoutReport(def);
}

} // namespace tesmira::report
