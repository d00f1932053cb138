#include "reports/TableModules.h"

#include "reports/TdmQuadro1.h"
#include "reports/TdmQuadro2.h"
#include "reports/TdmQuadro3.h"
#include "reports/TdmQuadro4.h"
#include "reports/TdmQuadro5.h"
#include "reports/TdmQuadro51.h"
#include "reports/TdmQuadro6.h"
#include "reports/TdmQuadro7.h"
#include "reports/TdmQuadro8.h"
#include "reports/TdmQuadro9.h"

#include <functional>
#include <map>

namespace tesmira {

namespace {
const std::map<QString, std::function<std::unique_ptr<TdmTable>()>>& factories() {
    static const std::map<QString, std::function<std::unique_ptr<TdmTable>()>> f = {
        {QStringLiteral("1"), [] { return std::make_unique<TdmQuadro1>(); }},
        {QStringLiteral("2"), [] { return std::make_unique<TdmQuadro2>(); }},
        {QStringLiteral("3"), [] { return std::make_unique<TdmQuadro3>(); }},
        {QStringLiteral("4"), [] { return std::make_unique<TdmQuadro4>(); }},
        {QStringLiteral("5"), [] { return std::make_unique<TdmQuadro5>(); }},
        {QStringLiteral("5.1"), [] { return std::make_unique<TdmQuadro51>(); }},
        {QStringLiteral("6"), [] { return std::make_unique<TdmQuadro6>(); }},
        {QStringLiteral("7"), [] { return std::make_unique<TdmQuadro7>(); }},
        {QStringLiteral("8"), [] { return std::make_unique<TdmQuadro8>(); }},
        {QStringLiteral("9"), [] { return std::make_unique<TdmQuadro9>(); }},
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
