#include "tests/dbf/DbfBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvenka::dbftest {
namespace {

void putLe16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool isFoxPro(uint8_t version) {
    const int low = version & 7;
    return low == 2 || low == 5 || (low != 3 && low != 4 && (version & 0xFE) == 0x30);
}

int headerPartOf(const TableSpec& spec) {
    return spec.dBase7 ? 68 : 32;
}
int descriptorSizeOf(const TableSpec& spec) {
    return spec.dBase7 ? 48 : 32;
}

} // namespace

int RawLengthOf(const TableSpec& spec, const FieldSpec& field) {
    if (isFoxPro(spec.version) && field.type == 'C')
        return field.length + 256 * field.decimals;
    return field.length;
}

int RecordLengthOf(const TableSpec& spec) {
    int length = 1;
    for (const FieldSpec& f : spec.fields)
        length += RawLengthOf(spec, f);
    return length;
}

std::string BuildDbf(const TableSpec& spec) {
    const int part = headerPartOf(spec);
    const int descSize = descriptorSizeOf(spec);
    std::string header(static_cast<size_t>(part), '\0');
    header[0] = static_cast<char>(spec.version);
    header[1] = 124;
    header[2] = 5;
    header[3] = 1;
    header[29] = static_cast<char>(spec.languageDriver);
    if (spec.dBase7)
        header.replace(32, std::min<size_t>(spec.driverName.size(), 32), spec.driverName, 0, 32);
    for (const FieldSpec& f : spec.fields) {
        std::string d(static_cast<size_t>(descSize), '\0');
        const size_t nameSize = spec.dBase7 ? 32 : 11;
        d.replace(0, std::min(f.name.size(), nameSize), f.name, 0, nameSize);
        const size_t typeAt = spec.dBase7 ? 32 : 11;
        d[typeAt] = f.type;
        d[spec.dBase7 ? 33 : 16] = static_cast<char>(f.length & 0xFF);
        d[spec.dBase7 ? 34 : 17] = static_cast<char>(f.decimals & 0xFF);
        header += d;
    }
    if (spec.terminator)
        header += '\r';
    const unsigned headerLength =
        spec.headerLength >= 0 ? static_cast<unsigned>(spec.headerLength) : header.size();
    const unsigned recordLength =
        spec.recordLength >= 0 ? static_cast<unsigned>(spec.recordLength) : RecordLengthOf(spec);
    putLe16(header, 8, headerLength);
    putLe16(header, 10, recordLength);
    putLe32(header, 4,
            static_cast<uint32_t>(spec.headerRecordCount >= 0 ? spec.headerRecordCount
                                                              : spec.records.size()));
    std::string file = header;
    for (const std::string& r : spec.records)
        file += r;
    file += spec.trailer;
    return file;
}

std::string Rec(const TableSpec& spec, std::initializer_list<std::string_view> values,
                bool deleted) {
    std::string record(1, deleted ? '*' : ' ');
    size_t i = 0;
    for (std::string_view v : values) {
        const size_t length = static_cast<size_t>(RawLengthOf(spec, spec.fields.at(i++)));
        std::string cell(v.substr(0, length));
        cell.resize(length, ' ');
        record += cell;
    }
    for (; i < spec.fields.size(); ++i)
        record += std::string(static_cast<size_t>(RawLengthOf(spec, spec.fields[i])), ' ');
    return record;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dbf-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

} // namespace tolvenka::dbftest
