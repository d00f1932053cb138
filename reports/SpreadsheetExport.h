#pragma once

#include "tables/RowSet.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tesmira {
class TdmTable;
}

// Spreadsheet files of a computed table: the same row sets, rows and figures as the tool's
// JSON, with the report's titles, period and unit above the rows.
namespace tesmira::report {

// How the columns are titled: by the row sets' field names, every field as stored (the headless
// tool's files, which scripts read by name), or as the printed report titles them, internal
// columns left out and texts without their padding blanks (the desktop's files, for a reader).
enum class Headings { FieldNames, ReportTitles };

// A computed table as a spreadsheet shows it.
struct SpreadsheetTable {
    QString table;       // "1", "5.1", …
    QStringList heading; // lines above the rows: municipality, title, subtitle, annex, period, unit
    std::vector<std::pair<QString, const RowSet*>> rowSets; // one sheet each, in output order
    Headings headings = Headings::FieldNames;
};

// The table's row sets with its titles, the period text of its last print and its unit; the
// municipality's name heads the lines when given.
SpreadsheetTable spreadsheetTable(TdmTable& table, const QString& municipality = {},
                                  Headings headings = Headings::FieldNames);

// Writes an XLSX workbook, one worksheet per row set named after it: the heading lines, the
// field names, then the rows. Integers and amounts are numbers ("#,##0.00"), percentages
// numbers with a percent format (25.5 stored shows as 25.50 %), texts as stored. The file is
// replaced only once complete. Throws DbError with the reason when it cannot be written.
void writeXlsx(const SpreadsheetTable& sheet, const QString& path);
// The desktop's save: columns titled as the report.
void writeXlsx(TdmTable& table, const QString& path, const QString& municipality = {});
// Several tables in one workbook, each row set a worksheet under its table's heading lines,
// named after the table and the part ("Quadro 5 A"; "Quadro 1" for a table of one row set).
void writeXlsx(const std::vector<SpreadsheetTable>& tables, const QString& path);
// The worksheet names that workbook gives the row sets, in order: at most 31 characters each,
// no two alike.
QStringList workbookSheetNames(const std::vector<SpreadsheetTable>& tables);

// How a CSV file separates fields and decimals. A locale with comma decimals gets ";" between
// fields and a UTF-8 byte-order mark, which spreadsheets there expect; others get "," and ".".
struct CsvFormat {
    char separator = ',';
    char decimalPoint = '.';
    bool byteOrderMark = false;
};
CsvFormat csvFormat(const QLocale& locale);

// One field, quoted (RFC 4180) when it holds the separator, a quote, a line break or leading
// or trailing blanks, which some readers would otherwise drop. A text that a spreadsheet would
// take for a formula (starting with = + - @, a tab or a carriage return) gets a leading
// apostrophe; numbers are never written through it.
QByteArray csvField(const QString& text, char separator);
// The heading lines, then each row set: its name, the field names and the rows; lines end in
// CR LF. Amounts carry two decimals and no grouping; percentages stay as stored (25.50).
QByteArray csvText(const SpreadsheetTable& sheet, const CsvFormat& format);
// The desktop's save: columns titled as the report.
void writeCsv(TdmTable& table, const QString& path, const QLocale& locale = QLocale::system(),
              const QString& municipality = {});

// Replaces a file with the bytes only once they are all written. Throws DbError when it fails.
void saveFile(const QString& path, const QByteArray& bytes);

} // namespace tesmira::report
