/*
 * Builds the frame shared by table reports. loadFrameData gathers the client record, logo, period,
 * unit, footer suffix and signature regions, either from the ledger a table printed or from
 * queries on the connection. frameReport turns a FrameLayout and that data into a ReportDef with
 * page setup, header and footer bands. addSignatures then appends the signature regions to the
 * summary band. It decides from what the summary already holds, so it must come after the table
 * has added its totals.
 */
#include "reports/ReportFrame.h"

#include "reports/ReportLayout.h"
#include "reports/Signatures.h"
#include "reports/TdmTable.h"

namespace tesmira::report {

namespace {
// Least height of the page header band.
constexpr double kRegionHeight = 21.7;
// Height of a signature region below signatureTop; the summary grows to at least their sum.
constexpr double kSignatureHeight = 20.6;
// The least blank between the last row and the signature lines.
constexpr double kSignatureMinGap = 6.0;
} // namespace

// The exercise text is pasted untrimmed.
QString footerVersionSuffix(const QString& mexer) {
    return QStringLiteral(" - Planilha - Versão ") + mexer + QLatin1Char(')');
}

// Any non-zero index means thousands.
QString unitText(int grUnidIndex) {
    return grUnidIndex != 0 ? QStringLiteral("R$ 1000") : QStringLiteral("R$ 1");
}

FrameData loadFrameData(Tdm& dm, const TdmTable& table) {
    const auto& printed = table.printedLedger();
    // Without a printed ledger, everything is read from the connection through the other overload.
    if (!printed) return loadFrameData(dm, table.periodo, table.grUnidIndex, table.KORA_EMPRESA);
    FrameData f;
    f.client = printed->client;
    f.logo = QImage::fromData(printed->logo);
    f.periodo = table.periodo;
    f.unit = unitText(table.grUnidIndex);
    f.footerSuffix = dm.footerVersionSuffix;
    // The report's start: which signature regions show (this may ask, and open the window).
    f.signatures = reportSignatures(dm, table.KORA_EMPRESA, &printed->signatures);
    return f;
}

FrameData loadFrameData(Tdm& dm, const QString& periodo, int grUnidIndex, const QString& entity) {
    FrameData f;
    f.client = dm.cliente();
    const QueryResult logo = dm.select(QStringLiteral("SELECT LOGO FROM LOGO"));
    // Without a LOGO row the image stays null.
    if (!logo.isEmpty()) f.logo = QImage::fromData(logo.value(0, QStringLiteral("LOGO")).toByteArray());
    f.periodo = periodo;
    f.unit = unitText(grUnidIndex);
    f.footerSuffix = dm.footerVersionSuffix;
    // The report's start: which signature regions show (this may ask, and open the window).
    f.signatures = reportSignatures(dm, entity);
    return f;
}

QString clientEntity(Tdm& dm) {
    const QueryResult r = dm.select(QStringLiteral("select empresa from cadcli"));
    // Reads the first CADCLI row only; an empty table gives an empty entity.
    return r.isEmpty() ? QString() : r.text(0, QStringLiteral("Empresa"));
}

double titleBlockBottom(const FrameLayout& frameLayout) {
    // Each bottom lies 0.6 mm under the title block's closing rule: 29.0, 34.4 or 33.4.
    if (frameLayout.subtitle.isEmpty()) return 29.6;
    return frameLayout.subtitleBetweenLines ? 35.0 : 34.0;
}

ReportDef frameReport(const FrameLayout& frameLayout, const FrameData& data) {
    ReportDef def;
    def.page = frameLayout.portrait ? PageSetup::portrait() : PageSetup::landscape();
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;
    const double right = left + width;

    Band& h = def.pageHeader;
    h.name = QStringLiteral("pageHeader");
    h.items.push_back(picture(18.5, 2.9, 18.0, 17.5, data.logo));
    h.items.push_back(label(42.1, 3.7, 0, data.client.CLNT1.trimmed(), draft(12, true)));
    h.items.push_back(label(42.1, 9.8, right - 42.1, data.client.ENDERE.trimmed(), roman()));
    // Widths are differences of the next label's left edge, so CGC, caption and year abut at 83.3
    // and 107.2.
    h.items.push_back(label(42.1, 15.6, 83.3 - 42.1, data.client.CGC.trimmed(), roman()));
    h.items.push_back(label(83.3, 15.6, 107.2 - 83.3, QStringLiteral("Ensino Exercício:"), roman()));
    h.items.push_back(label(107.2, 15.6, 15, data.client.MEXER.trimmed(), roman()));
    h.items.push_back(label(left, 15.2, width, data.periodo, roman(9), Align::Right));
    h.items.push_back(label(left, frameLayout.annexTop, width, frameLayout.annex, TextFont{Face::Courier, 8},
                            Align::Right));
    h.items.push_back(hline(left, 22.5, width));
    h.items.push_back(label(left, 23.5, width, frameLayout.title, roman(11, true), Align::Center));
    h.items.push_back(label(left, 24.5, width, data.unit, roman(), Align::Right));
    if (frameLayout.subtitle.isEmpty()) {
        h.items.push_back(hline(left, 29.0, width));
    } else if (frameLayout.subtitleBetweenLines) {
        h.items.push_back(hline(left, 29.0, width));
        h.items.push_back(
            label(left, 29.6, width, frameLayout.subtitle, frameLayout.subtitleFont, Align::Center));
        h.items.push_back(hline(left, 34.4, width));
    } else {
        h.items.push_back(
            label(left, 28.8, width, frameLayout.subtitle, frameLayout.subtitleFont, Align::Center));
        h.items.push_back(hline(left, 33.4, width));
    }
    // Example: a subtitle between lines gives max(21.7, 35.0), so the header is 35.0 mm tall.
    h.height = std::max(kRegionHeight, titleBlockBottom(frameLayout));

    Band& f = def.pageFooter;
    f.name = QStringLiteral("pageFooter");
    f.items.push_back(hline(left, 1.0, width));
    const TextFont footerFont = roman(frameLayout.footerPt);
    // A suffix on its own line needs two footer lines, at 1.6 and 4.6 mm, in an 8.5 mm band;
    // otherwise one line in a 6.0 mm band.
    if (frameLayout.footerSuffixOnOwnLine) {
        // The right 40 mm are left to the page description.
        f.items.push_back(label(left, 1.6, width - 40, frameLayout.footerText, footerFont));
        f.items.push_back(
            label(left, 4.6, width - 40, frameLayout.footerSecondLine + data.footerSuffix, footerFont));
        f.height = 8.5;
    } else {
        f.items.push_back(
            label(left, 1.6, width - 40, frameLayout.footerText + data.footerSuffix, footerFont));
        f.height = 6.0;
    }
    // The description is computed per row context, when the page number and page count are known.
    f.items.push_back(textOf(
        right - 40, 1.6, 40, [](const RowContext& c) { return pageDescription(c.page, c.pageCount); },
        roman(), Align::Right));
    return def;
}

void addSignatures(ReportDef& def, const FrameLayout& frameLayout, const FrameData& data) {
    Band& s = def.summary;
    s.name = QStringLiteral("summary");
    // Anything already in the summary counts as totals, which is why this must run after the table
    // fills it.
    const bool totals = !s.items.empty() || !s.subReports.empty();
    bool any = false;
    // At most three regions, indexed into the layout's three left edges and widths; any further
    // regions are ignored.
    for (size_t k = 0; k < std::min<size_t>(3, data.signatures.size()); ++k) {
        const SignatureRegion& r = data.signatures[k];
        if (!r.show) continue;
        any = true;
        const double top = frameLayout.signatureTop;
        const double box = frameLayout.signatureBox;
        // Centres the box: with left 42.1, width 64 and box 57.1, the box starts at 45.55.
        const double boxLeft = frameLayout.signatureLeft[k] + (frameLayout.signatureWidth[k] - box) / 2;
        const size_t first = s.items.size();
        s.items.push_back(hline(boxLeft, top + 4.7, box, 1.5));
        s.items.push_back(label(boxLeft, top + 7.1, box, r.name, draft(), Align::Center));
        s.items.push_back(label(boxLeft, top + 10.8, box, r.position, draft(), Align::Center));
        s.items.push_back(label(boxLeft, top + 14.8, box, r.taxNumber, draft(), Align::Center));
        // Only the items just added for this region are flagged.
        for (size_t i = first; i < s.items.size(); ++i)
            s.items[i].signature = true;
        def.signatures.push_back({r.name, r.position, r.taxNumber});
    }
    // With the default signatureTop of 48.7, the summary is at least 69.3 mm tall.
    if (any) s.height = std::max(s.height, frameLayout.signatureTop + kSignatureHeight);
    if (any && !totals) {
        // The gap may shrink by signatureTop minus 6, which is 42.7 mm by default.
        def.summaryHoldsTotals = false;
        // Nothing prints above the signatures: their distance from the last row may shrink to
        // a few mm rather than leave them alone on a page.
        def.summaryTopGiveWay = std::max(0.0, frameLayout.signatureTop - kSignatureMinGap);
    }
}

} // namespace tesmira::report
