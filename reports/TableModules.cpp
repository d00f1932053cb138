#include "reports/TableModules.h"

#include "reports/TdmQuadro1.h"

#include <functional>
#include <map>

namespace tesmira {

namespace {
const std::map<QString, std::function<std::unique_ptr<TdmTable>()>>& factories() {
    static const std::map<QString, std::function<std::unique_ptr<TdmTable>()>> f = {
        {QStringLiteral("1"), [] { return std::make_unique<TdmQuadro1>(); }},
    };
    return f;
}
} // namespace

QStringList tableNames() {
    QStringList names;
    for (const auto& [name, make] : factories())
        names << name;
    return names;
}

std::unique_ptr<TdmTable> createTableModule(const QString& table) {
    const auto it = factories().find(table);
    return it == factories().end() ? nullptr : it->second();
}

} // namespace tesmira
