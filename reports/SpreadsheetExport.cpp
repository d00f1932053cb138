/*
 * Exports a table's row sets as an xlsx workbook through libxlsxwriter or as CSV bytes.
 * spreadsheetTable gathers the heading lines and row sets of a TdmTable. writeWorkbook writes each
 * row set to its own worksheet in a temporary folder under the C numeric locale, then reads the
 * file back and saves its bytes at the target through saveFile. csvText writes the same heading
 * and blocks as CSV, with separator, decimal point and byte order mark chosen from the locale.
 * Titles come from the report's column titles or from field names, and text cells are trimmed only
 * in the first case.
 */
#include "reports/SpreadsheetExport.h"

#include "data/DbError.h"
#include "data/Interruption.h"
#include "reports/ColumnTitles.h"
#include "reports/ReportFrame.h"
#include "reports/TableReports.h"
#include "reports/TdmTable.h"
#include "tables/RowSetCells.h"
#include "tables/TableId.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <xlsxwriter.h>

namespace tesmira::report {

namespace {

// Report titles name the set's columns as the report shows them; otherwise the fields' own names
// are used.
std::vector<ReportColumn> columnsOf(const QString& rowSetName, const RowSet& rows, Headings headings) {
    return headings == Headings::ReportTitles ? reportColumns(rowSetName, rows) : fieldColumns(rows);
}

// A reader's file shows texts without the blanks that indent or pad them in the row set.
Cell shownCell(const Cell& cell, Headings headings) {
    // Field-name exports keep texts raw; only text cells are trimmed.
    if (headings == Headings::FieldNames || cell.kind != CellKind::Text) return cell;
    Cell trimmed = cell;
    trimmed.text = cell.text.trimmed();
    return trimmed;
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar %1: %2").arg(path, reason);
}

// Column widths in characters: a text field as wide as its size allows, within reason.
double columnWidth(const FieldDef& field, const QString& title) {
    // Title width is its length plus 2, capped at 40. Example: a text field of size 100 under a
    // 10-character title gives clamp(102, 12, 60) = 60; an integer under "Código" gives 8.
    const double titleWidth = std::min<double>(title.size() + 2, 40);
    switch (fieldKind(field)) {
    case CellKind::Integer:
        return std::max<double>(8, titleWidth);
    case CellKind::Percent:
        return std::max<double>(10, titleWidth);
    case CellKind::Amount:
        return std::max<double>(16, titleWidth);
    case CellKind::Text:
        return std::clamp<double>(field.size + 2, titleWidth, 60);
    case CellKind::Null:
        break;
    }
    // A field of Null kind gets 10.
    return 10;
}

// The workbook, closed (and so written) exactly once however the writing ends.
struct WorkbookCloser {
    // Runs only while book_ still owns the workbook, as when an exception unwinds the writer;
    // close releases it first so it is never closed twice.
    void operator()(lxw_workbook* w) const { workbook_close(w); }
};

// The library prints numbers with the C library's formatting, which follows the process's
// numeric locale: under a comma-decimal locale 1234.56 would be written as "1234,56", which
// readers take for 1234. The C locale holds while a workbook is written.
class CNumericLocale {
  public:
    CNumericLocale() {
        // Copied, since the string setlocale returns can be overwritten by the next call.
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) saved_ = current;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericLocale() {
        // The saved locale is restored only when one was read.
        if (!saved_.empty()) std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
    std::string saved_;
};

class XlsxWriter {
  public:
    explicit XlsxWriter(const QString& file) {
        const QByteArray name = QFile::encodeName(file);
        // A null workbook ends construction with DbError.
        book_.reset(workbook_new(name.constData()));
        if (!book_) throw DbError(QStringLiteral("sem memória para a planilha"));
        // The formats belong to the workbook and live as long as it does.
        headingFormat_ = workbook_add_format(book_.get());
        format_set_bold(headingFormat_);
        fieldFormat_ = workbook_add_format(book_.get());
        format_set_bold(fieldFormat_);
        format_set_bottom(fieldFormat_, LXW_BORDER_THIN);
        integerFormat_ = workbook_add_format(book_.get());
        format_set_num_format(integerFormat_, "0");
        amountFormat_ = workbook_add_format(book_.get());
        format_set_num_format(amountFormat_, "#,##0.00");
        percentFormat_ = workbook_add_format(book_.get());
        format_set_num_format(percentFormat_, "0.00%");
    }

    void addSheet(const QString& sheetName, const QString& name, const QStringList& heading, const RowSet& rows,
                  Headings headings) {
        // The library returns null for a name it rejects, such as one too long or repeated.
        lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), sheetName.toUtf8().constData());
        if (!sheet) throw DbError(QStringLiteral("nome de planilha inválido: %1").arg(sheetName));
        lxw_row_t row = 0;
        // Heading lines go down column A in bold, with one blank row after them when there are
        // any.
        for (const QString& line : heading)
            check(worksheet_write_string(sheet, row++, 0, line.toUtf8().constData(), headingFormat_));
        if (!heading.isEmpty()) ++row;
        const std::vector<ReportColumn> columns = columnsOf(name, rows, headings);
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto col = lxw_col_t(c);
            check(worksheet_set_column(
                sheet, col, col, columnWidth(rows.fieldDef(columns[c].field), columns[c].title), nullptr));
            check(
                worksheet_write_string(sheet, row, col, columns[c].title.toUtf8().constData(), fieldFormat_));
        }
        // The pane freezes below the title row. Example: three heading lines fill rows 0 to 2, row
        // 3 is blank, titles sit in row 4 and rows from 5 on scroll.
        worksheet_freeze_panes(sheet, row + 1, 0);
        forEachRow(rows, [&](const std::vector<Cell>& cells) {
            // Incremented before each row, so the first data row lies right under the titles.
            ++row;
            for (size_t c = 0; c < columns.size(); ++c)
                writeCell(sheet, row, lxw_col_t(c), shownCell(cells[size_t(columns[c].field)], headings));
        });
    }

    void close(const QString& path) {
        // Released first so the deleter cannot close it again; closing writes the file, and a
        // failure names the target path.
        const lxw_error error = workbook_close(book_.release());
        if (error != LXW_NO_ERROR) throw DbError(cannotWrite(path, QString::fromUtf8(lxw_strerror(error))));
    }

  private:
    void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell) {
        switch (cell.kind) {
        case CellKind::Null:
            return;
        case CellKind::Integer:
            check(worksheet_write_number(sheet, row, col, cell.integer, integerFormat_));
            return;
        case CellKind::Amount:
            check(worksheet_write_number(sheet, row, col, cell.text.toDouble(), amountFormat_));
            return;
        case CellKind::Percent:
            // The stored value is already times 100; a spreadsheet percentage is a fraction.
            check(worksheet_write_number(sheet, row, col, cell.text.toDouble() / 100, percentFormat_));
            return;
        case CellKind::Text:
            // Always a string, never a formula, whatever the text begins with.
            check(worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), nullptr));
            return;
        }
    }
    // Any library error becomes DbError; while it unwinds, the deleter still closes the workbook.
    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR) throw DbError(QString::fromUtf8(lxw_strerror(error)));
    }

    std::unique_ptr<lxw_workbook, WorkbookCloser> book_;
    lxw_format* headingFormat_ = nullptr;
    lxw_format* fieldFormat_ = nullptr;
    lxw_format* integerFormat_ = nullptr;
    lxw_format* amountFormat_ = nullptr;
    lxw_format* percentFormat_ = nullptr;
};

QByteArray csvCell(const Cell& cell, const CsvFormat& format) {
    switch (cell.kind) {
    case CellKind::Null:
        return {};
    case CellKind::Integer:
        return QByteArray::number(cell.integer);
    case CellKind::Amount:
    case CellKind::Percent:
        // Amounts and percents are stored as dot-decimal text; only the decimal point is swapped.
        // Example: "1234.56" with a comma format gives 1234,56.
        return cell.text.toLatin1().replace('.', format.decimalPoint);
    case CellKind::Text:
        return csvField(cell.text, format.separator);
    }
    return {};
}

} // namespace

SpreadsheetTable spreadsheetTable(TdmTable& table, const QString& municipality, Headings headings) {
    SpreadsheetTable sheet;
    sheet.table = table.table();
    sheet.headings = headings;
    const TableTitles titles = tableTitles(table.id());
    // Heading lines in this order, the municipality trimmed, empty ones left out.
    for (const QString& line : {municipality.trimmed(), titles.title, titles.subtitle, titles.annex,
                                table.periodo, unitText(table.grUnidIndex)})
        if (!line.isEmpty()) sheet.heading << line;
    for (const auto& [name, rows] : table.rowSets())
        sheet.rowSets.emplace_back(name, rows);
    return sheet;
}

namespace {

// Writes the workbook; `sheetNames` names the tables' row sets in order.
void writeWorkbook(const std::vector<SpreadsheetTable>& tables, const QStringList& sheetNames,
                   const QString& path) {
    // The library writes to a file name of its own; the workbook is made in a private
    // folder and then replaces the target in one step.
    QTemporaryDir dir;
    // QTemporaryDir removes the folder and the work file when it goes out of scope.
    if (!dir.isValid()) throw DbError(cannotWrite(path, dir.errorString()));
    const QString work = dir.filePath(QStringLiteral("planilha.xlsx"));
    {
        // The locale and the writer live only in this block, so the workbook is closed and the
        // locale restored before the file is read back.
        const CNumericLocale numbers;
        XlsxWriter writer(work);
        qsizetype index = 0;
        for (const SpreadsheetTable& sheet : tables)
            for (const auto& [name, rows] : sheet.rowSets)
                writer.addSheet(sheetNames.at(index++), name, sheet.heading, *rows, sheet.headings);
        writer.close(path);
    }
    QFile file(work);
    if (!file.open(QIODevice::ReadOnly)) throw DbError(cannotWrite(path, file.errorString()));
    // The target receives the bytes only after the workbook was written whole.
    saveFile(path, file.readAll());
}

} // namespace

void writeXlsx(const SpreadsheetTable& sheet, const QString& path) {
    // A lone table names its sheets after the row sets as they stand, without the "Quadro" naming.
    QStringList names;
    for (const auto& [name, rows] : sheet.rowSets)
        names << name;
    writeWorkbook({sheet}, names, path);
}

QStringList workbookSheetNames(const std::vector<SpreadsheetTable>& tables) {
    // A worksheet's name holds at most 31 characters, and no two of a workbook may be equal
    // (the spreadsheet compares them without case).
    constexpr qsizetype kLimit = 31;
    QStringList names;
    const auto taken = [&](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    for (const SpreadsheetTable& sheet : tables) {
        // A known table's row-set prefix is stripped to shorten sheet names; an unknown table
        // keeps full names.
        const std::optional<TableId> table = parseTable(sheet.table);
        const QString prefix = table ? rowSetPrefix(*table) : QString();
        for (const auto& [name, rows] : sheet.rowSets) {
            QString base = QStringLiteral("Quadro ") + sheet.table;
            // A table with one row set is named just "Quadro" and its table.
            if (sheet.rowSets.size() > 1) {
                const QString part =
                    !prefix.isEmpty() && name.startsWith(prefix) ? name.mid(prefix.size()) : name;
                // A name equal to the prefix leaves nothing after it, so the full name is used.
                base += QLatin1Char(' ') + (part.isEmpty() ? name : part);
            }
            base = base.left(kLimit);
            QString unique = base;
            // Repeats get " (2)", " (3)" and so on, cutting the base so the name stays within 31.
            // Example: "Quadro 7" already taken gives "Quadro 7 (2)".
            for (int n = 2; taken(unique); ++n) {
                const QString suffix = QStringLiteral(" (%1)").arg(n);
                unique = base.left(kLimit - suffix.size()) + suffix;
            }
            names << unique;
        }
    }
    return names;
}

void writeXlsx(const std::vector<SpreadsheetTable>& tables, const QString& path) {
    writeWorkbook(tables, workbookSheetNames(tables), path);
}

void writeXlsx(TdmTable& table, const QString& path, const QString& municipality) {
    writeXlsx(spreadsheetTable(table, municipality, Headings::ReportTitles), path);
}

CsvFormat csvFormat(const QLocale& locale) {
    CsvFormat format;
    // Comma-decimal locales get a semicolon separator, a comma decimal point and a byte order
    // mark; others keep CsvFormat's defaults.
    if (locale.decimalPoint() == QLatin1String(",")) {
        format.separator = ';';
        format.decimalPoint = ',';
        format.byteOrderMark = true;
    }
    return format;
}

QByteArray csvField(const QString& text, char separator) {
    // A ledger text such as "=HYPERLINK(…)" or "-2+3" would run as a formula in a spreadsheet;
    // the apostrophe makes it text there, as the spreadsheet programs advise.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        return csvField(QLatin1Char('\'') + text, separator);
    // Quoted when holding the separator, a quote or a line break, or when starting or ending in
    // whitespace. Inner quotes are doubled: a"b becomes "a""b".
    const bool quoted = text.contains(QLatin1Char(separator)) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    QByteArray bytes = text.toUtf8();
    if (!quoted) return bytes;
    return '"' + bytes.replace('"', "\"\"") + '"';
}

QByteArray csvText(const SpreadsheetTable& sheet, const CsvFormat& format) {
    QByteArray out;
    // The UTF-8 byte order mark.
    if (format.byteOrderMark) out += "\xEF\xBB\xBF";
    const auto endLine = [&out] { out += "\r\n"; };
    for (const QString& line : sheet.heading) {
        out += csvField(line, format.separator);
        endLine();
    }
    // A blank line precedes each block that follows the heading or another block.
    bool blockAbove = !sheet.heading.isEmpty();
    for (const auto& [name, rows] : sheet.rowSets) {
        // A blank line between blocks, as between the heading and the rows of a worksheet.
        if (blockAbove) endLine();
        blockAbove = true;
        // Each block is the row set's name, a line of titles, then its rows, every line ending in
        // CRLF.
        out += csvField(name, format.separator);
        endLine();
        const std::vector<ReportColumn> columns = columnsOf(name, *rows, sheet.headings);
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) out += format.separator;
            out += csvField(columns[c].title, format.separator);
        }
        endLine();
        forEachRow(*rows, [&](const std::vector<Cell>& cells) {
            for (size_t c = 0; c < columns.size(); ++c) {
                if (c) out += format.separator;
                out += csvCell(shownCell(cells[size_t(columns[c].field)], sheet.headings), format);
            }
            endLine();
        });
    }
    return out;
}

void writeCsv(TdmTable& table, const QString& path, const QLocale& locale, const QString& municipality) {
    // CSV always uses the report's column titles.
    saveFile(path, csvText(spreadsheetTable(table, municipality, Headings::ReportTitles), csvFormat(locale)));
}

void saveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Any failure to open, to write every byte or to commit throws with the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !interruption::commit(file))
        throw DbError(cannotWrite(path, file.errorString()));
}

} // namespace tesmira::report
