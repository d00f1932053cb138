#include "tables/TableId.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

// The court number is what the tool takes and what files and JSON show: every table reads back
// from its own number, in the court's order, and nothing else names a table.
TEST(TableIdTest, CourtNumbersReadBackAndNothingElseNamesATable) {
    EXPECT_EQ(tableNames(), (QStringList{"1", "2", "3", "4", "5", "5.1", "6", "7", "8", "9"}));
    ASSERT_EQ(allTables().size(), size_t(tableNames().size()));
    for (const TableId table : allTables())
        EXPECT_EQ(parseTable(tableName(table)), table) << tableName(table).toStdString();
    for (const char* other : {"", "0", "10", "5,1", "5.2", "51", " 1", "1 ", "Q1", "quadro 1"})
        EXPECT_FALSE(parseTable(QString::fromUtf8(other)).has_value()) << '"' << other << '"';
}

} // namespace
} // namespace tesmira
