/*
 * Keeps every per-table fact in the one array kTables, whose order is the court's order. Each
 * lookup scans it linearly by id or by name, and allTables and tableNames list it in that order.
 */
#include "tables/TableId.h"

namespace tesmira {

namespace {

struct Entry {
    TableId id;
    const char* name;
    bool data;
    bool exerciseYear;
};

constexpr Entry kTables[] = {
    {TableId::Q1, "1", true, false},  {TableId::Q2, "2", true, false},  {TableId::Q3, "3", true, false},
    {TableId::Q4, "4", true, false},  {TableId::Q5, "5", false, false}, {TableId::Q51, "5.1", false, true},
    {TableId::Q6, "6", false, false}, {TableId::Q7, "7", false, false}, {TableId::Q8, "8", false, false},
    {TableId::Q9, "9", false, true},
};

const Entry& entry(TableId table) {
    for (const Entry& e : kTables)
        if (e.id == table) return e;
    return kTables[0]; // unreachable: every enumerator has its entry
}

} // namespace

const std::vector<TableId>& allTables() {
    // The list is built from kTables on the first call and returned by reference thereafter.
    static const std::vector<TableId> all = [] {
        std::vector<TableId> out;
        for (const Entry& e : kTables)
            out.push_back(e.id);
        return out;
    }();
    return all;
}

QString tableName(TableId table) {
    return QLatin1String(entry(table).name);
}

// Only the exact text matches, so "5,1" or " 5" gives nothing.
std::optional<TableId> parseTable(const QString& name) {
    for (const Entry& e : kTables)
        if (name == QLatin1String(e.name)) return e.id;
    return std::nullopt;
}

QStringList tableNames() {
    QStringList names;
    for (const Entry& e : kTables)
        names << QLatin1String(e.name);
    return names;
}

QString rowSetPrefix(TableId table) {
    // tableName returns a fresh string, so the dot is removed only from that copy: "5.1" gives
    // "Q51" and "9" gives "Q9".
    return QLatin1Char('Q') + tableName(table).remove(QLatin1Char('.'));
}

bool isDataTable(TableId table) {
    return entry(table).data;
}

bool readsExerciseYear(TableId table) {
    return entry(table).exerciseYear;
}

} // namespace tesmira
