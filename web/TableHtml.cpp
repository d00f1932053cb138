/*
 * Renders a table's page as HTML tables whose printed figures link to an "/origem" address. One
 * Links object is built per page from the named row sets. It maps each row set's pointer to an
 * OriginLinks for that set and to the 1-based position of each visible row. cellHtml asks it for
 * an address whenever a cell carries a source. partHtml and rowSetsHtml lay out rows and cells,
 * and both send each cell through cellHtml, so escaping and linking happen in one place.
 */
#include "web/TableHtml.h"

#include "reports/ColumnTitles.h"
#include "tables/DerivedTrace.h"
#include "tables/FigureTrace.h"
#include "tables/RowSetCells.h"

#include <map>
#include <memory>

namespace tesmira::web {

namespace {

// The part of a row set's name after "Q<table>": "A" of "Q5A", empty for "Q8".
QString partOf(TableId table, const QString& rowSetName) {
    // When the name does not start with the table's prefix, the whole name is returned unchanged.
    const QString prefix = rowSetPrefix(table);
    return rowSetName.startsWith(prefix) ? rowSetName.mid(prefix.size()) : rowSetName;
}

std::vector<Cell> cellsOf(const RowSet& rows, int row) {
    // One Cell per field, in field order, so that an index from rows_.fieldIndex() addresses the
    // matching cell in amountHref.
    std::vector<Cell> cells;
    for (int f = 0; f < int(rows.fields().size()); ++f)
        cells.push_back(cellOf(rows.get(row, f), rows.fieldDef(f)));
    return cells;
}

// Where each figure of a row links: the same figure the explain command takes.
class OriginLinks {
  public:
    OriginLinks(TableId table, const QString& part, const RowSet& rows, const WebPeriod& period)
        : table_(table), part_(part), rows_(rows), period_(period), traceable_(isDataTable(table)) {
        if (traceable_) {
            columns_ = traceColumns(table);
            lines_ = traceLines(table);
        }
    }
    // The address for the figure of `field` in the row at 1-based `position` of the part, or
    // empty when it cannot be traced.
    QString href(const std::vector<Cell>& cells, int position, const QString& field) const {
        const int index = rows_.fieldIndex(field);
        // A negative index means the row set has no such field, so the figure gets no link.
        if (index < 0) return {};
        switch (fieldKind(rows_.fieldDef(index))) {
        case CellKind::Amount:
            // A figure that cannot be traced loses only its link; the rest of the page still
            // renders.
            try {
                return amountHref(cells, position, field);
            } catch (const TraceRequestError&) {
                return {};
            }
        case CellKind::Text:
            // Tables 8 and 9 hold figures derived from Tables 1 to 4 as texts formatted for
            // print; every one the derived engines show is recorded, so traced.
            if (traceable_ || !isPrintedFigureField(field)) return {};
            // For non-data tables the "linha" parameter carries the row's visible position and
            // "chave" the part: the third visible row of part "A" gives linha=3, chave=A.
            return link(position, part_, field);
        default:
            return {};
        }
    }

  private:
    QString amountHref(const std::vector<Cell>& cells, int position, const QString& field) const {
        // Non-data tables link every amount by position, without checking columns or lines.
        if (!traceable_) return link(position, part_, field);
        if (!columns_.contains(field)) return {};
        const int seqField = rows_.fieldIndex(QStringLiteral("SEQ"));
        // A missing SEQ field, or a SEQ cell that is null or text, leaves the figure unlinked.
        if (seqField < 0 || cells[size_t(seqField)].kind != CellKind::Integer) return {};
        const int seq = cells[size_t(seqField)].integer;
        // Totals and titles are not data lines: they have no postings of their own.
        if (!lines_.contains(seq)) return {};
        // The key is made of the trace key fields in order: integers as numbers, texts trimmed.
        QStringList key;
        for (const QString& name : traceKeyFields(table_, seq)) {
            const int index = rows_.fieldIndex(name);
            if (index < 0) return {};
            const Cell& c = cells[size_t(index)];
            key << (c.kind == CellKind::Integer ? QString::number(c.integer) : c.text.trimmed());
        }
        // Only trailing empty parts are dropped, so ["12", "AB", ""] joins to "12/AB", while an
        // empty part in the middle keeps its place.
        while (!key.isEmpty() && key.back().isEmpty())
            key.removeLast();
        return link(seq, key.join(QLatin1Char('/')), field);
    }
    QString link(int seq, const QString& key, const QString& column) const {
        // Every value goes through queryValue, and the period's query is appended so that the
        // origin page opens on the same period.
        return QStringLiteral("/origem?quadro=%1&linha=%2&chave=%3&coluna=%4&%5")
            .arg(queryValue(tableName(table_)), QString::number(seq), queryValue(key), queryValue(column),
                 period_.query());
    }
    TableId table_;
    QString part_;
    // rows_ and period_ are references, so this object must not outlive the row set or the period
    // it was built with.
    const RowSet& rows_;
    const WebPeriod& period_;
    bool traceable_;
    QStringList columns_;
    QList<int> lines_;
};

// The links of every row set the report's figures name, and where each row stands in its set.
class Links {
  public:
    // Each row set gets its own OriginLinks, built with the part taken from the set's name.
    Links(TableId table, const NamedRowSets& rowSets, const WebPeriod& period) {
        for (const auto& [name, rows] : rowSets) {
            Set s;
            s.links = std::make_unique<OriginLinks>(table, partOf(table, name), *rows, period);
            const std::vector<int> order = rows->visibleRows();
            for (size_t i = 0; i < order.size(); ++i)
                s.position[order[i]] = int(i) + 1;
            // Keyed by the row set's address; a second entry with the same pointer is ignored by
            // emplace.
            sets_.emplace(rows, std::move(s));
        }
    }
    QString href(const report::PrimitiveSource& source) const {
        // A figure is linked only when its source row set is one of the sets given here and its
        // row is visible in it.
        const auto set = sets_.find(source.rows);
        if (set == sets_.end()) return {};
        const auto position = set->second.position.find(source.row);
        if (position == set->second.position.end()) return {};
        // The row's cells are rebuilt on each call, from the row set itself.
        return set->second.links->href(cellsOf(*source.rows, source.row), position->second, source.field);
    }

  private:
    struct Set {
        std::unique_ptr<OriginLinks> links;
        std::map<int, int> position; // physical row -> 1-based position among the visible rows
    };
    std::map<const RowSet*, Set> sets_;
};

QString roleClass(report::BandRole role) {
    switch (role) {
    case report::BandRole::Heading:
        return QStringLiteral("cabecalho");
    case report::BandRole::GroupTitle:
        return QStringLiteral("grupo");
    case report::BandRole::GroupTotal:
        return QStringLiteral("total");
    case report::BandRole::Text:
        return QStringLiteral("texto");
    default:
        // Any other role is styled as a plain row.
        return QStringLiteral("linha");
    }
}

// The column titles as a heading row; a column without a title of its own widens the one
// before it.
QString titlesRow(const report::ColumnTable& columns) {
    QString html = QStringLiteral("<thead><tr>");
    for (size_t k = 0; k < columns.size();) {
        size_t span = 1;
        // Example: titles "A", "", "", "B" give "A" with colspan 3, then "B". A first column
        // without a title still gets its own cell, which the following untitled columns widen.
        while (k + span < columns.size() && columns[k + span].title.isEmpty())
            ++span;
        QStringList lines;
        for (const QString& line : columns[k].title)
            lines << esc(line);
        html += QStringLiteral("<th%1>%2</th>")
                    .arg(span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString(),
                         lines.join(QStringLiteral("<br>")));
        k += span;
    }
    return html + QStringLiteral("</tr></thead>");
}

QString cellHtml(const report::TableCell& cell, bool heading, const Links& links) {
    QStringList classes;
    if (cell.right) classes << QStringLiteral("n");
    if (cell.bold && !heading) classes << QStringLiteral("b");
    // Indentation as printed, in steps that a style sheet can hold.
    if (cell.indent > 0) classes << QStringLiteral("recuo%1").arg(std::min(cell.indent, 12));
    QString attributes;
    if (cell.span > 1) attributes += QStringLiteral(" colspan=\"%1\"").arg(cell.span);
    if (!classes.isEmpty()) attributes += QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' ')));
    // The text is escaped here and the address separately below, so neither can break the markup.
    QString content = esc(cell.text);
    if (cell.source.rows) {
        const QString href = links.href(cell.source);
        if (!href.isEmpty()) content = QStringLiteral("<a href=\"%1\">%2</a>").arg(esc(href), content);
    }
    const QString tag = heading ? QStringLiteral("th") : QStringLiteral("td");
    return QStringLiteral("<%1%2>%3</%1>").arg(tag, attributes, content);
}

QString partHtml(const report::TablePart& part, const Links& links) {
    QString html = QStringLiteral("<div class=\"rolagem\"><table class=\"quadro\">");
    if (part.titlesFromColumns) html += titlesRow(part.columns);
    html += QStringLiteral("<tbody>");
    // At least one column is assumed, so a part without columns still yields rows of one cell.
    const int width = std::max(1, int(part.columns.size()));
    for (const report::TableLine& line : part.lines) {
        const bool heading = line.role == report::BandRole::Heading;
        html += QStringLiteral("<tr class=\"%1\">").arg(roleClass(line.role));
        int next = 0;
        for (const report::TableCell& cell : line.cells) {
            // Cells are placed by column. Example: with width 5, a cell at column 1 spanning 2 and
            // a cell at column 4 give an empty cell at 0, the first cell, an empty cell at 3, then
            // the second cell.
            for (; next < cell.column; ++next)
                html += heading ? QStringLiteral("<th></th>") : QStringLiteral("<td></td>");
            html += cellHtml(cell, heading, links);
            next = cell.column + cell.span;
        }
        // Pads the row to the full width, so every row has as many cells as there are columns.
        for (; next < width; ++next)
            html += heading ? QStringLiteral("<th></th>") : QStringLiteral("<td></td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table></div>");
}

} // namespace

QString reportTableHtml(TableId table, const report::ReportTable& report, const NamedRowSets& rowSets,
                        const WebPeriod& period) {
    // One Links serves every part, so each row set's positions are computed once per page.
    const Links links(table, rowSets, period);
    QString html;
    for (const report::TablePart& part : report.parts)
        if (!part.lines.empty() || part.titlesFromColumns) html += partHtml(part, links);
    if (!report.signatures.empty()) {
        html += QStringLiteral("<div class=\"assinaturas\">");
        for (const QStringList& region : report.signatures) {
            html += QStringLiteral("<div class=\"assinatura\">");
            for (const QString& line : region)
                html += QStringLiteral("<p>%1</p>").arg(esc(line.trimmed()));
            html += QStringLiteral("</div>");
        }
        html += QStringLiteral("</div>");
    }
    return html;
}

QString rowSetsHtml(TableId table, const NamedRowSets& rowSets, const WebPeriod& period) {
    // Only amount cells get a source below, so only amounts can be linked; a null value gives an
    // empty cell.
    const Links links(table, rowSets, period);
    QString html;
    for (const auto& [name, rows] : rowSets) {
        const std::vector<report::ReportColumn> columns = report::reportColumns(name, *rows);
        html += QStringLiteral("<div class=\"rolagem\"><table class=\"quadro\"><thead><tr>");
        for (const report::ReportColumn& c : columns)
            html += QStringLiteral("<th>%1</th>").arg(esc(c.title));
        html += QStringLiteral("</tr></thead><tbody>");
        for (const int row : rows->visibleRows()) {
            html += QStringLiteral("<tr class=\"linha\">");
            for (const report::ReportColumn& c : columns) {
                report::TableCell cell;
                const Cell value = cellOf(rows->get(row, c.field), rows->fieldDef(c.field));
                switch (value.kind) {
                case CellKind::Null:
                    break;
                case CellKind::Integer:
                    cell.text = QString::number(value.integer);
                    cell.right = true;
                    break;
                case CellKind::Text:
                    cell.text = value.text.trimmed();
                    break;
                case CellKind::Percent:
                    // Percentages use the same number format as amounts, followed by " %".
                    cell.text = brazilianAmount(value.text.toDouble()) + QStringLiteral(" %");
                    cell.right = true;
                    break;
                case CellKind::Amount:
                    cell.text = brazilianAmount(value.text.toDouble());
                    cell.right = true;
                    cell.source = {rows, row, rows->fieldDef(c.field).name};
                    break;
                }
                html += cellHtml(cell, false, links);
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</tbody></table></div>");
    }
    return html;
}

} // namespace tesmira::web
