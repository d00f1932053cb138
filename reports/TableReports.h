#pragma once

#include "reports/ReportFrame.h"
#include "reports/ReportModel.h"
#include "tables/TableId.h"

#include <optional>

namespace tesmira {
class TdmTable;
}

// One layout per table, over the table's row sets and the frame's data.
namespace tesmira::report {

ReportDef layoutQuadro1(const RowSet& q1, const FrameData& frame);
ReportDef layoutQuadro2(const RowSet& q2, const FrameData& frame);
ReportDef layoutQuadro3(const RowSet& q3, const FrameData& frame);
ReportDef layoutQuadro4(const RowSet& q4, const FrameData& frame);
ReportDef layoutQuadro8(const RowSet& q8, const FrameData& frame);
// Part B is the main row set; part A prints above the expenses, part C in the summary.
ReportDef layoutQuadro51(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame);
// Part C is the main row set; parts A and B print side by side above the expenses.
ReportDef layoutQuadro5(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame);
ReportDef layoutQuadro6(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame);
// Part A already split into its left (a1) and right (a2) columns, copies of `a` whose rows the
// printed figures name; part B is the main row set.
ReportDef layoutQuadro9(const RowSet& a, const RowSet& a1, const RowSet& a2, const RowSet& b,
                        const FrameData& frame);

// The texts that name a table in its report: annex label, title and subtitle (may be empty).
struct TableTitles {
    QString annex;
    QString title;
    QString subtitle;
};
// The table's titles; Table 7, which has no report, has only a plain title.
TableTitles tableTitles(TableId table);

// Whether the table has a report layout.
bool hasLayout(TableId table);
// The report of a computed table, or nothing for a table that has no layout yet.
std::optional<ReportDef> tableReport(TdmTable& table, const FrameData& frame);

// Pieces the expense tables (5, 5.1, 6) share.
namespace expense {
// The heading block printed once above the expense rows, as a fixed sub-report.
SubReport headingBlock(const QString& title);
// Mm the heading block takes.
double headingBlockHeight();
struct Columns {
    Align titulo = Align::Left;
    Align amounts = Align::Right;
    bool bold = false;
    Rule dotacaoShown; // when set, hides DOTACAO and DOTACAO_PER where it fails
};
// TITULO and the eight amount columns as detail fields.
void addDetailColumns(Band& band, double top, const Columns& columns);
// The eight amount columns as sums over the band's scope.
void addSumColumns(Band& band, double top, const Columns& columns);
// Part B of Tables 5 and 6: labelled figures in two columns on the right, grouped on GRUPO.
SubReport labelledFigures(const RowSet& b, const QString& name);
// Text of a field without leading and trailing blanks.
QString trimmed(const RowContext& c, const char* field);
} // namespace expense

} // namespace tesmira::report
