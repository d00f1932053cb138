// Filter expressions are fixed in the engines, but a malformed one must be refused with a
// message, never crash; and a valid one must be a two-valued test, so NOT (e) is its opposite
// on every row, null values included.
#include "data/DbError.h"
#include "tables/RowFilter.h"
#include "tables/RowSet.h"

#include <cstdint>
#include <cstdlib>

using namespace tesmira;

namespace {
RowSet makeRows() {
    RowSet rows({{QStringLiteral("QUADRO"), FieldType::Integer},
                 {QStringLiteral("SEQ"), FieldType::Integer},
                 {QStringLiteral("VINGRUPO"), FieldType::Text, 3},
                 {QStringLiteral("CATEC"), FieldType::Text, 13},
                 {QStringLiteral("TITULO"), FieldType::Text, 40},
                 {QStringLiteral("VALOR"), FieldType::Float}});
    const Value values[][6] = {
        {qint32(1), qint32(50), QStringLiteral("251"), QStringLiteral("3.1.90.11.00"),
         QStringLiteral("Receita"), 10.5},
        {qint32(2), qint32(-3), QStringLiteral("2%_"), QStringLiteral(""), QStringLiteral("Aç'ão €"), -0.01},
        {Value(), Value(), Value(), Value(), Value(), Value()},
        {qint32(2147483647), qint32(-2147483647), QStringLiteral("9"), QStringLiteral("*"),
         QStringLiteral(" "), 1e300},
    };
    for (const auto& row : values) {
        const int r = rows.append();
        for (int f = 0; f < 6; ++f)
            rows.set(r, f, row[f]);
    }
    return rows;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const RowSet rows = makeRows();
    const QString expression = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::shared_ptr<const RowFilter> filter;
    try {
        filter = RowFilter::compile(expression, rows);
    } catch (const DbError&) {
        return 0;
    }
    if (expression.trimmed().isEmpty()) {
        // No expression: no filter, every row shows.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (!filter->matches(rows, r)) abort();
        return 0;
    }
    std::shared_ptr<const RowFilter> negated;
    try {
        negated = RowFilter::compile(QStringLiteral("NOT (") + expression + QStringLiteral(")"), rows);
    } catch (const DbError& e) {
        // A valid expression stays valid in parentheses, unless they take it past the nesting bound.
        if (!e.text().contains(QStringLiteral("níveis de parênteses ou NOT"))) abort();
        return 0;
    }
    for (int r = 0; r < rows.rowCount(); ++r)
        if (filter->matches(rows, r) == negated->matches(rows, r)) abort();
    return 0;
}
