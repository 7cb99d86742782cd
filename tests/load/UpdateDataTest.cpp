// "Обновить данные": the address objects the load leaves, the widened
// settlement ranges, the log, and the commit of the load's pending work.
#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/load/PipelineFixture.h"

#include <gtest/gtest.h>

using namespace tolvenka;
using namespace tolvenka::loadtests;

namespace {

struct AddressRow {
    const char* codes; // region, district, town, settlement
    const char* street;
    const char* name;
    const char* abbreviation;
    const char* index;
    const char* indexMin;
    const char* indexMaxAfterLoad;
    const char* indexMaxAfterUpdate;
};

// The actual objects and streets of the fixture. A street's range takes its
// houses (Ленина 600009, 8 Марта 600003); a settlement's, the houses attached
// to it directly (Ёлкино 601015) and, after the correction, its streets'
// ranges (Владимир, Химки). Старое Село has no streets and keeps its own.
const AddressRow kAddressRows[] = {
    {"33 000 000 000", "0", "ВЛАДИМИРСКАЯ", "ОБЛ", "", "", "", ""},
    {"33 000 001 000", "0", "ВЛАДИМИР", "Г", "600000", "600000", "600000", "600009"},
    {"33 000 001 000", "1", "ЛЕНИНА", "УЛ", "600001", "600001", "600009", "600009"},
    {"33 000 001 000", "2", "8 МАРТА", "УЛ", "600005", "600003", "600005", "600005"},
    {"33 002 000 001", "0", "ЁЛКИНО", "Д", "601010", "601010", "601015", "601015"},
    {"33 002 000 001", "1", "ШКОЛЬНАЯ", "УЛ", "601011", "601011", "601011", "601011"},
    {"33 002 000 002", "0", "СТАРОЕ СЕЛО", "С", "601020", "601020", "601020", "601020"},
    {"50 000 000 000", "0", "МОСКОВСКАЯ", "ОБЛ", "", "", "", ""},
    {"50 000 001 000", "0", "ХИМКИ", "Г", "141400", "141400", "141400", "141405"},
    {"50 000 001 000", "1", "ЛЕНИНА", "УЛ", "141401", "141401", "141405", "141405"},
};

Rows expectedAddresses(bool updated) {
    Rows rows;
    for (const AddressRow& r : kAddressRows)
        rows.push_back({r.codes, r.street, W(r.name), W(r.abbreviation), r.index, r.indexMin,
                        updated ? r.indexMaxAfterUpdate : r.indexMaxAfterLoad});
    return rows;
}

Rows addresses(const std::string& database) {
    return Probe(database).rows(
        "SELECT c.CODREG || ' ' || c.CODDISTR || ' ' || c.CODTOWN || ' ' || c.CODPUNKT, "
        "c.CODSTREET, n.NAME, s.SOCR, c.PINDEX, c.IDXMIN, c.IDXMAX FROM CLADR2 c "
        "LEFT JOIN CLNAME n ON n.IDN = c.IDN LEFT JOIN CLSOCR s ON s.IDS = c.IDS "
        "ORDER BY c.CODREG, c.CODDISTR, c.CODTOWN, c.CODPUNKT, c.CODSTREET",
        7);
}

Lines updateLog(const std::string& result) {
    return {W("  == Обновление данных =="),
            W("Исправление не соответствующих региону п/индексов по данным из УФПС"),
            result,
            W("Расширение диапазона п/индексов нас.пунктов"),
            "  OK",
            W("Все")};
}

TEST(UpdateData, WidensEverySettlementToItsStreetsRanges) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    EXPECT_EQ(addresses(s.database), expectedAddresses(false));
    ASSERT_TRUE(s.run(btnUpdateDataClick)) << s.host.errors.at(0);
    EXPECT_EQ(addresses(s.database), expectedAddresses(true));
}

TEST(UpdateData, LogsBothStepsWithoutClearingTheLog) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    s.host.logLine("earlier line");
    ASSERT_TRUE(s.run(btnUpdateDataClick)) << s.host.errors.at(0);
    // Three regional index prefixes derived, no index foreign to its region.
    Lines expected = updateLog(resultLine(3, 0, 0));
    expected.insert(expected.begin(), "earlier line");
    EXPECT_EQ(s.host.log, expected) << utf8Lines(s.host.log);
    EXPECT_EQ(s.host.buttonChanges, (std::vector<std::pair<Button, bool>>{
                                        {Button::UpdateData, false}, {Button::UpdateData, true}}));
    EXPECT_TRUE(s.state.qEdit.hasOption(qoAutoCommit));
    EXPECT_TRUE(s.host.infos.empty());
}

TEST(UpdateData, SecondRunChangesNoValue) {
    Session s(preparedDatabaseCopy(Stage::Loaded));
    ASSERT_TRUE(s.run(btnUpdateDataClick)) << s.host.errors.at(0);
    s.takeLog();
    ASSERT_TRUE(s.run(btnUpdateDataClick)) << s.host.errors.at(0);
    EXPECT_EQ(s.host.log, updateLog(resultLine(0, 0, 3))) << utf8Lines(s.host.log);
    EXPECT_EQ(addresses(s.database), expectedAddresses(true));
}

// The load leaves the procedures' rows pending in the write transaction;
// the widening update's commit makes them visible to everyone.
TEST(UpdateData, CommitsTheLoadsPendingRows) {
    Session s(preparedDatabaseCopy(Stage::Built));
    ASSERT_TRUE(s.run(btnLoadDataClick)) << s.host.errors.at(0);
    EXPECT_EQ(Probe(s.database).count("CLADR2"), 0);
    ASSERT_TRUE(s.run(btnUpdateDataClick)) << s.host.errors.at(0);
    EXPECT_EQ(addresses(s.database), expectedAddresses(true));
}

} // namespace
