// Tables written by an independent dBase writer (python-dbf, see
// fixtures/make_fixtures.py): dBase III in code page 866 and Visual FoxPro
// in Windows-1251.
#include "app/Encoding.h"
#include "dbf/DbfTable.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tolvenka {
namespace {

// One checked-in table and what reading it must give.
struct FixtureRow {
    const char* table;
    TDbfLevel level;
    int codePage;
    int64_t recordCount;
    std::vector<std::pair<std::string, TFieldType>> fields;
    // Each live record's values as AsString returns them. AsString returns Windows-1251 text, so
    // for the 866 table too the values are converted to UTF-8 before comparison.
    std::vector<std::vector<std::string>> live; // UTF-8
};

TEST(PythonDbfFixtures, ReadAsWritten) {
    std::setlocale(LC_ALL, "C");
    // PYDB3 holds 4 physical records but only 3 live ones, so the walk must skip the deleted one.
    // Empty numerics and dates read as "", and dates come out as mm/dd/yy.
    const FixtureRow rows[] = {
        {"PYDB3.dbf",
         TDbfLevel::dBase4, // language driver 0x26 is set
         866,
         4,
         {{"NAME", ftString},
          {"QTY", ftFloat},
          {"SMALL", ftSmallint},
          {"PRICE", ftFloat},
          {"OK", ftBoolean},
          {"BORN", ftDate}},
         {{"Ленина", "42", "7", "3.1", "True", "01/05/24"},
          {"ёлка", "-3", "-12", "-0.5", "False", "12/31/99"},
          {"Mixed Case", "", "", "", "False", ""}}},
        {"PYVFP.dbf",
         TDbfLevel::FoxPro,
         1251,
         2,
         {{"NAME", ftString},
          {"CNT", ftInteger},
          {"MONEY", ftBCD},
          {"STAMP", ftDateTime},
          {"QTY", ftFloat},
          {"OK", ftBoolean},
          {"BORN", ftDate}},
         {{"Тверь", "5", "1.25", "01/05/24 12:30:15", "12.5", "True", "01/05/24"},
          {"абв", "-7", "-3", "01/01/70 00:00:00", "-0.5", "False", "01/01/70"}}},
    };
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.table);
        TDbfTable table;
        // The path is built from TOLVENKA_SOURCE_DIR, so the checked-in fixture files are read
        // whatever the working directory.
        table.FilePath = std::string(TOLVENKA_SOURCE_DIR) + "/tests/dbf/fixtures";
        table.TableName = row.table;
        table.Open();
        EXPECT_EQ(table.Level(), row.level);
        EXPECT_EQ(table.CodePage(), row.codePage);
        EXPECT_EQ(table.RecordCount(), row.recordCount);
        ASSERT_EQ(table.FieldCount(), static_cast<int>(row.fields.size()));
        for (int i = 0; i < table.FieldCount(); ++i) {
            EXPECT_EQ(table.Field(i).Name, row.fields[i].first);
            EXPECT_EQ(table.Field(i).Kind, row.fields[i].second) << row.fields[i].first;
        }
        std::vector<std::vector<std::string>> live;
        // There is no First() call. The loop relies on Open leaving the table on its first live
        // record.
        for (; !table.Eof(); table.Next()) {
            live.emplace_back();
            for (int i = 0; i < table.FieldCount(); ++i)
                live.back().push_back(cp1251ToUtf8(table.Field(i).AsString()));
        }
        EXPECT_EQ(live, row.live);
    }
}

} // namespace
} // namespace tolvenka
