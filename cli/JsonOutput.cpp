#include "cli/JsonOutput.h"

#include <cmath>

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

QByteArray jsonValue(const Value& v, FieldType type) {
    if (isNull(v)) return "null";
    switch (type) {
    case FieldType::Integer:
        return QByteArray::number(std::get<qint32>(v));
    case FieldType::Float: {
        double d = std::get<double>(v);
        if (!std::isfinite(d)) return "null";
        // Qt formats numbers in the C locale, whatever the workstation's.
        QByteArray s = QByteArray::number(d, 'f', 2);
        if (s == "-0.00") s = "0.00";
        return s;
    }
    case FieldType::Text:
        return jsonString(std::get<QString>(v));
    }
    return "null";
}

QByteArray jsonRows(const RowSet& rows) {
    QByteArray out = "[";
    bool firstRow = true;
    for (int r : rows.visibleRows()) {
        out += firstRow ? "\n    {" : ",\n    {";
        firstRow = false;
        for (int f = 0; f < int(rows.fields().size()); ++f) {
            const FieldDef& def = rows.fieldDef(f);
            if (f) out += ",";
            out += jsonString(def.name) + ":" + jsonValue(rows.get(r, f), def.type);
        }
        out += "}";
    }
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

} // namespace tesmira
