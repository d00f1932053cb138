#pragma once

#include "reports/ReportLayout.h"

#include <QLocale>
#include <QStringList>
#include <vector>

// A report as a reader sees it on screen rather than on paper: the same bands in the same
// order, each printed line a row of its part's columns, without pages.
namespace tesmira::report {

struct TableCell {
    QString text;   // without the blanks it was padded with
    int column = 0; // first of the part's columns it covers
    int span = 1;
    bool right = false; // a figure, aligned to the right
    bool bold = false;
    int indent = 0;         // leading blanks it printed with
    PrimitiveSource source; // the row and field of a printed figure; empty for totals and labels
};

struct TableLine {
    BandRole role = BandRole::Detail;
    std::vector<TableCell> cells; // left to right; columns without a cell are blank
};

struct TablePart {
    QString name;                 // the sub-report's, or empty for the report's own rows
    const RowSet* rows = nullptr; // the row set its figures name; none for a fixed block
    ColumnTable columns;          // those that print, left to right
    // The column titles print above every page rather than in a line of the part.
    bool titlesFromColumns = false;
    std::vector<TableLine> lines;
};

struct ReportTable {
    std::vector<TablePart> parts;
    std::vector<QStringList> signatures; // name, position, tax number of each region shown
};

// The report's rows, groups and totals as lines, amounts written in `locale`. The page header
// and footer are left to the caller, which has their data in a plainer form. Throws what the
// items' texts throw.
ReportTable tabulateReport(const ReportDef& def, const QLocale& locale);

} // namespace tesmira::report
