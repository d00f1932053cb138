#include "cli/JsonOutput.h"

namespace tesmira {

QByteArray jsonString(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            escaped += QStringLiteral("\\\"");
            break;
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(unsigned(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return '"' + escaped.toUtf8() + '"';
}

QByteArray jsonCell(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Null:
        return "null";
    case CellKind::Integer:
        return QByteArray::number(cell.integer);
    case CellKind::Amount:
    case CellKind::Percent:
        return cell.text.toLatin1();
    case CellKind::Text:
        return jsonString(cell.text);
    }
    return "null";
}

QByteArray jsonRows(const RowSet& rows) {
    std::vector<QByteArray> keys;
    for (const FieldDef& def : rows.fields())
        keys.push_back(jsonString(def.name) + ':');
    QByteArray out = "[";
    bool firstRow = true;
    forEachRow(rows, [&](const std::vector<Cell>& cells) {
        out += firstRow ? "\n    {" : ",\n    {";
        firstRow = false;
        for (size_t f = 0; f < cells.size(); ++f) {
            if (f) out += ",";
            out += keys[f] + jsonCell(cells[f]);
        }
        out += "}";
    });
    out += firstRow ? "]" : "\n  ]";
    return out;
}

QByteArray tableJson(const QString& table, const QString& from, const QString& to, int unit,
                     const std::vector<std::pair<QString, const RowSet*>>& rowSets) {
    QByteArray out = "{\"table\":" + jsonString(table) + ",\"from\":" + jsonString(from) +
                     ",\"to\":" + jsonString(to) + ",\"unit\":" + QByteArray::number(unit) + ",\"rowsets\":{";
    bool first = true;
    for (const auto& [name, rows] : rowSets) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += jsonString(name) + ":" + jsonRows(*rows);
    }
    out += "}}\n";
    return out;
}

QByteArray packageJson(const std::vector<std::pair<QString, QByteArray>>& tables) {
    QByteArray out = "{";
    bool first = true;
    for (const auto& [table, document] : tables) {
        out += first ? "\n" : ",\n";
        first = false;
        // Each value byte for byte as the table's own print writes it, its closing newline aside.
        out += jsonString(table) + ":" + (document.endsWith('\n') ? document.chopped(1) : document);
    }
    out += "\n}\n";
    return out;
}

} // namespace tesmira
