// Damaged and hostile table files end in the reader's messages (or stop
// silently), never in a crash, a hang or values read from outside a record.
#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/DbfTable.h"
#include "tests/dbf/DbfBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvenka {
namespace {

using dbftest::BuildDbf;
using dbftest::FieldSpec;
using dbftest::Rec;
using dbftest::ScratchDir;
using dbftest::TableSpec;
using dbftest::writeFile;

const std::string kCorrupt = W("Файл DBF поврежден или его структура не DBF.");
// The marker for a SilentAbort, kept apart from "", which means the whole table was read.
const char* const kSilent = "<silent>";

std::string fieldCountMessage(int count) {
    return W("Количество полей в таблице (") + std::to_string(count) +
           W(") невозможно. Допустимо от 1 до 4095.");
}

// Opens the bytes and walks every value; returns the error text, kSilent
// for a silent stop, or "" when the table was read.
std::string openAndRead(const std::string& bytes) {
    // Each call uses its own scratch directory, so rows never see each other's files.
    ScratchDir dir;
    writeFile(dir.file("M.DBF"), bytes);
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "M.DBF";
    try {
        table.Open();
        for (; !table.Eof(); table.Next())
            for (int i = 0; i < table.FieldCount(); ++i)
                table.Field(i).AsString();
    } catch (const SilentAbort&) {
        // The table must not be left active after either kind of stop.
        EXPECT_FALSE(table.Active());
        return kSilent;
    } catch (const AppError& e) {
        EXPECT_FALSE(table.Active());
        return e.what();
    }
    return "";
}

// Fields of 5 and 3 bytes give 9-byte records after a 32 + 2 × 32 + 1 = 97-byte header, 115 bytes
// in all.
TableSpec goodSpec() {
    TableSpec layout;
    layout.fields = {{"NAME", 'C', 5}, {"N", 'N', 3}};
    layout.records = {Rec(layout, {"abc", " 12"}), Rec(layout, {"de", "  7"})};
    return layout;
}

// The bytes are taken by value, so the good image stays intact.
std::string withByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

TEST(DbfMalformed, EndsInTheReadersMessages) {
    const std::string good = BuildDbf(goodSpec());
    struct Row {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    TableSpec noName = goodSpec();
    noName.fields[1].name = "";
    TableSpec badType = goodSpec();
    badType.fields[1].type = 'X';
    TableSpec lowerUnknown = goodSpec();
    lowerUnknown.fields[1].type = 'x';
    TableSpec zeroRecordLength = goodSpec();
    zeroRecordLength.recordLength = 0;
    TableSpec zeroHeaderLength = goodSpec();
    zeroHeaderLength.headerLength = 0;
    TableSpec fieldsPastRecord = goodSpec();
    fieldsPastRecord.recordLength = 8; // needs 1 + 5 + 3
    TableSpec wideField = goodSpec();
    wideField.fields[0].length = 250;
    wideField.recordLength = 20;
    TableSpec noDescriptors = goodSpec();
    // 33 bytes leave a single byte after the 32-byte part, too little for one descriptor, so the
    // count is 0.
    noDescriptors.headerLength = 33;
    TableSpec shortHeaderLength = goodSpec();
    // 12 is below the header part itself, which again gives a count of 0.
    shortHeaderLength.headerLength = 12;
    TableSpec descriptorsPastEnd = goodSpec();
    descriptorsPastEnd.fields.push_back({"MORE", 'C', 2});
    // With a third descriptor the header claims 32 + 3 × 32 + 1 = 129 bytes, but the cut at 74
    // falls inside the second descriptor.
    const std::string pastEnd = BuildDbf(descriptorsPastEnd).substr(0, 32 + 32 + 10);
    TableSpec dBase7Short = goodSpec();
    dBase7Short.version = 0x04;
    dBase7Short.dBase7 = true;

    // From the 115 good bytes, 111 ends inside the second record (106 to 114), 105 ends inside the
    // first (97 to 105), and 96 stops short of the 97-byte header; all three read without an
    // error. Version 0x04 gives a count of 0: 97 − 68 leaves 29 bytes, less than one 48-byte
    // descriptor.
    const Row rows[] = {
        {"empty file", "", kCorrupt},
        {"version byte unknown", withByte(good, 0, 0x01), kCorrupt},
        {"version byte 0", withByte(good, 0, 0x00), kCorrupt},
        {"header cut inside the lengths", good.substr(0, 9), kSilent},
        {"header cut after the lengths", good.substr(0, 20), kCorrupt},
        {"header cut inside a descriptor", good.substr(0, 32 + 20), kCorrupt},
        {"descriptors run past the end of the file", pastEnd, kCorrupt},
        {"empty field name", BuildDbf(noName), kCorrupt},
        {"unknown type letter", BuildDbf(badType), kCorrupt},
        {"unknown lower-case type letter", BuildDbf(lowerUnknown), kCorrupt},
        {"record length 0", BuildDbf(zeroRecordLength), kSilent},
        {"header length 0", BuildDbf(zeroHeaderLength), kSilent},
        {"fields longer than the record", BuildDbf(fieldsPastRecord), kCorrupt},
        {"field wider than the record", BuildDbf(wideField), kCorrupt},
        {"header holds no descriptor", BuildDbf(noDescriptors), fieldCountMessage(0)},
        {"header length below the header part", BuildDbf(shortHeaderLength), fieldCountMessage(0)},
        {"file ends inside a record", good.substr(0, good.size() - 4), ""},
        {"file ends inside the first record", good.substr(0, good.size() - 10), ""},
        {"header length past the end of the file", good.substr(0, 32 + 2 * 32), ""},
        {"dBase VII header part leaves no room", withByte(good, 0, 0x04), fieldCountMessage(0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both sides pass through cp1251ToUtf8 before comparison, and SCOPED_TRACE names the
        // failing row.
        EXPECT_EQ(cp1251ToUtf8(openAndRead(row.bytes)), cp1251ToUtf8(row.expected));
    }
}

TEST(DbfMalformed, BinaryFieldsShorterThanTheirValueReadAsEmpty) {
    TableSpec layout;
    // The record splits into flag ' ', two bytes for I, three for T, one for Y and "x" for C. Each
    // binary field reads as empty, while the character field still reads.
    layout.version = 0x30;
    layout.fields = {{"I", 'I', 2}, {"T", 'T', 3}, {"Y", 'Y', 1}, {"C", 'C', 1}};
    layout.records = {" \x01\x02\x03\x04\x05\x06x"};
    ScratchDir dir;
    writeFile(dir.file("B.DBF"), BuildDbf(layout));
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "B.DBF";
    table.Open();
    EXPECT_EQ(table.Field(0).AsString(), "");
    EXPECT_EQ(table.Field(1).AsString(), "");
    EXPECT_EQ(table.Field(2).AsString(), "");
    EXPECT_EQ(table.Field(3).AsString(), "x");
}

TEST(DbfMalformed, FiveThousandDescriptorsAreReadAsFarAsTheHeaderLengthSays) {
    // A 16-bit header length cannot cover 5,000 descriptors: it wraps, and
    // the reader takes only the descriptors that lie inside it.
    TableSpec layout;
    for (int i = 0; i < 5000; ++i)
        layout.fields.push_back({"F" + std::to_string(i), 'C', 1});
    // One record whose 5,001 bytes match the derived record length of 1 + 5,000.
    layout.records = {std::string(5001, ' ')};
    const std::string bytes = BuildDbf(layout);
    const int headerLength =
        static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    // 32 + 5,000 × 32 + 1 = 160,033, which wraps to 160,033 − 2 × 65,536 = 28,961.
    ASSERT_EQ(headerLength, (32 + 5000 * 32 + 1) % 65536);
    ScratchDir dir;
    writeFile(dir.file("W.DBF"), bytes);
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "W.DBF";
    table.Open();
    // (28,961 − 32) / 32 = 904 descriptors fit; the other 4,096 are never read as fields.
    EXPECT_EQ(table.FieldCount(), (headerLength - 32) / 32);
    int64_t records = 0;
    for (; !table.Eof(); table.Next(), ++records)
        for (int i = 0; i < table.FieldCount(); ++i)
            table.Field(i).AsString();
    // Walking every record stops at exactly the record count.
    EXPECT_EQ(records, table.RecordCount());
}

TEST(DbfMalformed, LargestHeaderOpens) {
    // 65,535 bytes of header: 2,046 descriptors, the most a header can hold.
    TableSpec layout;
    // 32 + 2,046 × 32 = 65,504 bytes; 2,047 descriptors would need 65,536, one more than 16 bits
    // can hold.
    for (int i = 0; i < 2046; ++i)
        layout.fields.push_back({"F" + std::to_string(i), 'C', 1});
    layout.headerLength = 65535;
    // Without a terminator the built header is exactly 65,504 bytes, and the resize pads it with
    // zeros to the stated 65,535.
    layout.terminator = false;
    std::string bytes = BuildDbf(layout);
    bytes.resize(65535, '\0');
    // 2,047 bytes make one record: the deletion flag plus 2,046 one-byte fields.
    bytes += std::string(2047, 'x');
    ScratchDir dir;
    writeFile(dir.file("H.DBF"), bytes);
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "H.DBF";
    table.Open();
    EXPECT_EQ(table.FieldCount(), 2046);
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Field(2045).AsString(), "x");
}

TEST(DbfMalformed, MissingFileNamesTheFullPath) {
    ScratchDir dir;
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "NONE.DBF";
    try {
        table.Open();
        FAIL() << "opened a missing file";
    } catch (const AppError& e) {
        // The path in the message is FilePath and TableName joined with a slash.
        EXPECT_EQ(std::string(e.what()), W("Файл \"") + dir.path() + "/NONE.DBF" +
                                             W("\" не существует. Открыть невозможно."));
    }
    // A directory is no table file either; a trailing separator is not doubled.
    ::mkdir(dir.file("SUB.DBF").c_str(), 0755);
    table.FilePath = dir.path() + "/";
    table.TableName = "SUB.DBF";
    try {
        table.Open();
        FAIL() << "opened a directory";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), W("Файл \"") + dir.path() + "/SUB.DBF" +
                                             W("\" не существует. Открыть невозможно."));
    }
    EXPECT_FALSE(table.Active());
}

TEST(DbfMalformed, UnopenableFileGivesTheSystemsErrorNamingTheFile) {
    // A symbolic link to itself exists as a name but cannot be opened (even
    // by root, unlike a file without read permission).
    ScratchDir dir;
    // The target is relative, so the link resolves to itself inside dir.
    ASSERT_EQ(::symlink("L.DBF", dir.file("L.DBF").c_str()), 0);
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "L.DBF";
    try {
        table.Open();
        FAIL() << "opened a symbolic link loop";
    } catch (const AppError& e) {
        // Only this prefix is fixed; the system's own error text follows it.
        EXPECT_EQ(
            std::string(e.what()).rfind("Cannot open file \"" + dir.file("L.DBF") + "\". ", 0), 0u)
            << e.what();
    }
    EXPECT_FALSE(table.Active());
}

TEST(DbfMalformed, NamedPipeDoesNotHang) {
    ScratchDir dir;
    // Opening a FIFO for reading with no writer normally blocks; the test passes only if Open
    // returns with a message that names the path.
    ASSERT_EQ(::mkfifo(dir.file("P.DBF").c_str(), 0600), 0);
    TDbfTable table;
    table.FilePath = dir.path();
    table.TableName = "P.DBF";
    try {
        table.Open();
        FAIL() << "opened a pipe as a table";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("P.DBF")), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace tolvenka
