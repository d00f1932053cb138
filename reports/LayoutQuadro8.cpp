#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {
constexpr double kPageDescriptionRight = 189.1;
constexpr double kTitleRight = 167.8;
} // namespace

ReportDef layoutQuadro8(const RowSet& q8, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q8);
    frameLayout.annex = titles.annex;
    frameLayout.annexTop = 9.8;
    frameLayout.tableLeft = 18.8;
    frameLayout.tableWidth = 171.2;
    frameLayout.title = titles.title;
    frameLayout.footerText = titles.title + QLatin1Char(' ');
    frameLayout.footerPt = 7;
    frameLayout.footerSuffixOnOwnLine = true;
    // The layout's name, as every other table's footer carries it, before the version.
    frameLayout.footerSecondLine = QStringLiteral("-  (Layout de acordo com Quadro 8 - AUDESP)");
    frameLayout.signatureTop = 12.7;
    // Three equal regions under the table, from its left edge to its right: placed from the
    // margin, the first began left of the table.
    const double region = frameLayout.tableWidth / 3;
    for (int k = 0; k < 3; ++k) {
        frameLayout.signatureLeft[k] = frameLayout.tableLeft + k * region;
        frameLayout.signatureWidth[k] = region;
    }
    // Lines a little shorter than the regions, so that the three do not run into one.
    frameLayout.signatureBox = region - 3.0;
    frameLayout.portrait = true;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &q8;
    def.columns = columnTable(QStringLiteral("Q8"));

    // The title is centred over the value column's end, not over the whole table.
    for (Item& item : def.pageHeader.items)
        if (item.kind == Item::Kind::Text && item.text(RowContext{}) == titles.title)
            item.width = kTitleRight - frameLayout.tableLeft;
    // The page description is the footer's last item; it ends short of the table's edge.
    Item& description = def.pageFooter.items.back();
    description.left = kPageDescriptionRight - description.width;

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 9.8;
    def.detail.role = BandRole::Text;
    // VALOR arrives formatted by the engine.
    def.detail.items.push_back(fieldText(20.4, 2.6, 83.6, QStringLiteral("TITULO"), roman(9, true)));
    def.detail.items.push_back(
        fieldText(105.8, 2.6, 31.8, QStringLiteral("VALOR"), roman(9, true), Align::Right));
    def.detail.items.push_back(hline(18.8, 9.3, 141.3 - 18.8));

    def.summary.name = QStringLiteral("summary");
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
