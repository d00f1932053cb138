#pragma once

#include "data/Tdm.h"
#include "reports/ReportModel.h"

#include <QImage>
#include <QString>
#include <vector>

namespace tesmira {
class TdmTable;
}

// The frame every table report shares: municipality header with logo, title block, page
// footer with the layout text and the page count, and the signature block of the summary.
namespace tesmira::report {

// One signature region's content.
struct SignatureRegion {
    bool show = false;
    QString name;
    QString position;
    QString taxNumber;
};

// What the frame prints besides the rows.
struct FrameData {
    ClientRecord client;
    QImage logo;
    QString periodo;      // "Período: dd/mm/yyyy  até  dd/mm/yyyy"
    QString unit;         // "R$ 1" or "R$ 1000"
    QString footerSuffix; // appended to the footer text
    // Left, centre and right; an empty set prints no region.
    std::vector<SignatureRegion> signatures;
};

struct FrameLayout {
    QString annex;
    double annexTop = 3.7;
    double tableLeft = 18.8; // mm from the left margin
    double tableWidth = 241.6;
    QString title;
    QString subtitle;
    TextFont subtitleFont;
    bool subtitleBetweenLines = false;
    QString footerText;
    double footerPt = 8;
    bool footerSuffixOnOwnLine = false;
    // On the suffix's own line, before it: what names the court's layout.
    QString footerSecondLine;
    double signatureTop = 48.7; // from the summary's top
    double signatureLeft[3] = {42.1, 109.0, 176.5};
    double signatureWidth[3] = {64.0, 64.0, 64.0};
    double signatureBox = 57.1; // the signature line and its texts, centred in the region
    bool portrait = false;
};

// " - Planilha - Versão 2020)"
QString footerVersionSuffix(const QString& mexer);
// "R$ 1000" when the unit index is not 0, else "R$ 1".
QString unitText(int grUnidIndex);

// The report's start for a table's data module: client record, logo, period, unit, footer
// suffix and the entity's signatures (reportSignatures: it may ask the user).
FrameData loadFrameData(Tdm& dm, const TdmTable& table);
// The same for a report that is not a table's: its period text, unit index and entity.
FrameData loadFrameData(Tdm& dm, const QString& periodo, int grUnidIndex, const QString& entity);
// The entity of the client record (CADCLI.EMPRESA), whose signatures the reports print.
QString clientEntity(Tdm& dm);

// A report with the frame's page setup, page header (returns with the header's height at the
// bottom of the title block, where a table may add column headings) and page footer.
ReportDef frameReport(const FrameLayout& frameLayout, const FrameData& data);
// Mm from the page header's top where the title block ends.
double titleBlockBottom(const FrameLayout& frameLayout);
// Appends the signature block to the summary, growing it when a region shows.
void addSignatures(ReportDef& def, const FrameLayout& frameLayout, const FrameData& data);

// Fonts the layouts use.
inline TextFont roman(double pt = 8, bool bold = false, bool italic = false) {
    return {Face::Roman, pt, bold, italic};
}
inline TextFont draft(double pt = 8, bool bold = false) {
    return {Face::Draft, pt, bold, false};
}

} // namespace tesmira::report
