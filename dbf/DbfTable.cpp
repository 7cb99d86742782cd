/*
 * Reads a dBase table from a file or from a caller-owned memory block. Open or OpenBuffer first
 * calls Close, then openStructure. That reads the header and field descriptors, which set the
 * level, code page, converter and fields, and then positions on the first live record. Records are
 * fetched by loadRecord: in place for memory tables, or in blocks of whole records read with pread
 * into buffer_ for files. First and Next walk that data through skipDeleted, which leaves record_
 * pointing at the current record or null at the end. Fields keep a pointer back to the table to
 * read the current record.
 */
#include "dbf/DbfTable.h"

#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/CodePageConverter.h"
#include "dbf/DbfHeaderRules.h"
#include "dbf/LocaleText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>

namespace tolvenka {
namespace {

// Process-wide and read only while a header is read, so a change affects tables opened afterwards,
// not one already open.
int gDefaultCodePage = 866;

// Enforced after the descriptors are read, together with the lower bound of 1.
constexpr int kMaxFields = 4095;
// Records are read in blocks of about this many bytes.
constexpr size_t kReadBlockBytes = 1 << 20;

// The first byte of every record; records carrying it are passed over by skipDeleted.
constexpr unsigned char kDeletedFlag = '*';
// The byte that follows the last field descriptor in the header.
constexpr unsigned char kDescriptorEnd = 13;

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The size comparison runs first, so names of different lengths are never copied to be
    // upper-cased.
    return a.size() == b.size() && asciiUpper(a) == asciiUpper(b);
}

// The table file: the directory, a separator when it lacks one, the file
// name; a relative path is taken from the current directory.
std::string tableFilePath(const std::string& dir, const std::string& name) {
    // With dir "data", name "T.DBF" and current directory "/srv", the result is "/srv/data/T.DBF".
    // If getcwd fails, the path stays relative.
    std::string path;
    if (!dir.empty()) {
        path = dir;
        if (path.back() != '/')
            path += '/';
    }
    path += name;
    if (!path.empty() && path.front() != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) {
            std::string full(cwd);
            if (full.back() != '/')
                full += '/';
            path = full + path;
        }
    }
    return path;
}

uint16_t readLe16(const unsigned char* p) {
    // Little-endian: the bytes 0x20, 0x01 give 0x0120 = 288.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

TDbfTable::TDbfTable() = default;

TDbfTable::~TDbfTable() {
    Close();
}

void TDbfTable::SetDefaultCodePage(int codePage) {
    gDefaultCodePage = codePage;
}

int TDbfTable::DefaultCodePage() {
    return gDefaultCodePage;
}

bool TDbfTable::Active() const {
    return active_;
}

// Can be called repeatedly. The memory block is only forgotten, never freed, because it belongs to
// the caller.
void TDbfTable::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    memory_ = nullptr;
    memorySize_ = 0;
    active_ = false;
    fields_.clear();
    buffer_.clear();
    // Releases the block so the next table sizes its own; loadRecord allocates only while the
    // buffer is empty.
    buffer_.shrink_to_fit();
    bufferFirst_ = bufferCount_ = current_ = 0;
    record_ = nullptr;
    eof_ = true;
    converter_ = nullptr;
    headerLength_ = recordLength_ = codePage_ = 0;
}

void TDbfTable::Open() {
    Close();
    fileName_ = tableFilePath(FilePath, TableName);
    openSource();
    openStructure();
}

void TDbfTable::OpenBuffer(const void* data, size_t size, const std::string& name) {
    Close();
    fileName_ = name;
    memory_ = static_cast<const unsigned char*>(data);
    memorySize_ = size;
    openStructure();
}

void TDbfTable::openStructure() {
    // An open that fails leaves the table closed.
    try {
        readStructure();
        First();
    } catch (...) {
        Close();
        throw;
    }
    // Set only after both steps succeed, which is why Close at the start of every open clears it
    // first.
    active_ = true;
}

void TDbfTable::openSource() {
    struct stat st {};
    // A missing path or a directory gets the "does not exist" message. Any other stat error falls
    // through to open, which reports it with the system error text.
    if (::stat(fileName_.c_str(), &st) != 0 ? (errno == ENOENT || errno == ENOTDIR)
                                            : S_ISDIR(st.st_mode))
        throw AppError(W("Файл \"") + fileName_ + W("\" не существует. Открыть невозможно."));
    // Non-blocking, so that a named pipe in place of a table cannot hang the
    // open; it then reads as an empty file.
    fd_ = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        const int error = errno;
        throw AppError("Cannot open file \"" + fileName_ + "\". " + systemErrorText(error));
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

void TDbfTable::failCorrupt() {
    throw AppError(W("Файл DBF поврежден или его структура не DBF."));
}

size_t TDbfTable::readAt(int64_t offset, void* out, size_t size) const {
    // Memory tables, and a closed table whose size is 0, are copied from memory_. An offset at or
    // past the end returns 0 bytes.
    if (memory_ || fd_ < 0) {
        if (offset < 0 || static_cast<uint64_t>(offset) >= memorySize_)
            return 0;
        const size_t n = std::min(size, memorySize_ - static_cast<size_t>(offset));
        if (n)
            std::memcpy(out, memory_ + offset, n);
        return n;
    }
    size_t done = 0;
    auto* dst = static_cast<unsigned char*>(out);
    // pread may return fewer bytes than asked, so the loop continues until the request is filled,
    // retrying on EINTR.
    while (done < size) {
        const ssize_t n =
            ::pread(fd_, dst + done, size - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw AppError("Read error in file \"" + fileName_ + "\". " + systemErrorText(error));
        }
        // End of file: the caller gets the shorter count rather than an error.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

int64_t TDbfTable::currentFileSize() const {
    // Calls fstat on every use, so RecordCount follows a file that grows or shrinks while open.
    if (memory_ || fd_ < 0)
        return static_cast<int64_t>(memorySize_);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        throw AppError("Cannot read file \"" + fileName_ + "\". " + systemErrorText(error));
    }
    return static_cast<int64_t>(st.st_size);
}

void TDbfTable::readStructure() {
    // A file shorter than the header reads as if padded with zero bytes.
    unsigned char head[32] = {};
    // The returned count is ignored on purpose, because the zero-filled buffer already stands in
    // for missing bytes.
    readAt(0, head, sizeof head);
    const std::optional<TDbfLevel> level = LevelFromVersion(head[0], head[29]);
    if (!level)
        failCorrupt();
    level_ = *level;
    headerLength_ = readLe16(head + 8);
    recordLength_ = readLe16(head + 10);
    // A zero length would make the descriptor and record arithmetic divide by zero or loop on
    // empty records.
    if (headerLength_ == 0 || recordLength_ == 0)
        throw SilentAbort();

    // The header up to the first record, and the byte after it.
    std::vector<unsigned char> header(static_cast<size_t>(headerLength_) + 1, 0);
    // One byte beyond headerLength_ is read, so readDescriptors can check for the terminator right
    // after the last possible descriptor.
    readAt(0, header.data(), header.size());

    const bool dBase7 = level_ == TDbfLevel::dBase7;
    if (dBase7) {
        unsigned char driverName[33] = {};
        // The 33rd byte stays 0, so prefix and digit checks stop inside the buffer.
        readAt(32, driverName, 32);
        codePage_ = CodePageFromDriverName(driverName);
    } else {
        codePage_ = CodePageFromLanguageDriver(head[29]);
    }
    if (codePage_ == 0)
        codePage_ = gDefaultCodePage;
    converter_ = &CodePageConverter::ForCodePage(codePage_);

    // dBase VII headers have 68 bytes before 48-byte descriptors; the other levels have 32 bytes
    // before 32-byte descriptors.
    readDescriptors(header, dBase7 ? 68 : 32, dBase7 ? 48 : 32);
    makeNamesUnique();
}

void TDbfTable::readDescriptors(const std::vector<unsigned char>& header, int headerPart,
                                int descriptorSize) {
    // A dBase III header of 97 bytes allows (97 - 32) / 32 = 2 descriptors. A header shorter than
    // the fixed part gives 0, which then fails the field-count check.
    const int maxFields = std::max(0, (headerLength_ - headerPart) / descriptorSize);
    const int nameSize = descriptorSize == 48 ? 32 : 11;
    const int typeAt = descriptorSize == 48 ? 32 : 11;
    const int lengthAt = descriptorSize == 48 ? 33 : 16;
    const int decimalsAt = descriptorSize == 48 ? 34 : 17;

    // Starts at 1 because byte 0 of each record is the deletion flag.
    int64_t offset = 1;
    for (int i = 0; i < maxFields; ++i) {
        const unsigned char* d =
            header.data() + headerPart + static_cast<size_t>(i) * descriptorSize;
        const auto* nameEnd = static_cast<const unsigned char*>(std::memchr(d, 0, nameSize));
        // A name with no terminating 0 fills the whole name area.
        const size_t nameLength = nameEnd ? static_cast<size_t>(nameEnd - d) : nameSize;
        if (nameLength == 0)
            failCorrupt();

        TDbfField field;
        field.Name = asciiUpper(std::string(reinterpret_cast<const char*>(d), nameLength));
        char letter = static_cast<char>(d[typeAt]);
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        field.NativeType = letter;
        int length = d[lengthAt];
        int decimals = d[decimalsAt];
        field.Kind = KindFromTypeLetter(letter, length, decimals);
        if (field.Kind == ftUnknown)
            failCorrupt();
        // The kind was already decided from the unfolded values. For 'C' this makes no difference,
        // since the kind is ftString either way.
        if (level_ == TDbfLevel::FoxPro && letter == 'C') {
            // Long character fields keep the high byte of the length in the
            // decimal count.
            length += 256 * decimals;
            decimals = 0;
        }
        NormaliseFieldSize(field, length, decimals, level_);
        field.Offset = static_cast<int32_t>(offset);
        field.RawLength = length;
        field.table_ = this;
        // Advances by the stored length, not the normalised Size, so offsets follow the bytes
        // actually in the file.
        offset += length;
        fields_.push_back(std::move(field));

        const size_t next =
            static_cast<size_t>(headerPart) + static_cast<size_t>(i + 1) * descriptorSize;
        // Stops at the terminator. Without one, parsing runs to the maximum count that fits in the
        // header.
        if (next < header.size() && header[next] == kDescriptorEnd)
            break;
    }

    const int count = static_cast<int>(fields_.size());
    if (count < 1 || count > kMaxFields)
        throw AppError(W("Количество полей в таблице (") + std::to_string(count) +
                       W(") невозможно. Допустимо от 1 до 4095."));
    // Every field must lie inside the record: reading past it would take
    // bytes of the next record, or of no record at all.
    if (offset > recordLength_)
        failCorrupt();
}

// Three fields named NAME become NAME, NAME2 and NAME3. A later field that is really called NAME2
// then becomes NAME22.
void TDbfTable::makeNamesUnique() {
    std::set<std::string> taken;
    for (TDbfField& field : fields_) {
        if (taken.count(field.Name)) {
            for (int n = 2;; ++n) {
                std::string candidate = field.Name + std::to_string(n);
                if (!taken.count(candidate)) {
                    field.Name = std::move(candidate);
                    break;
                }
            }
        }
        taken.insert(field.Name);
    }
}

int TDbfTable::FieldCount() const {
    return static_cast<int>(fields_.size());
}

int64_t TDbfTable::RecordCount() const {
    // A closed table has neither a file nor memory and counts as empty.
    if ((fd_ < 0 && !memory_) || recordLength_ <= 0)
        return 0;
    const int64_t size = currentFileSize();
    // Integer division drops a partial trailing record. A header of 97 bytes, a file of 1000 bytes
    // and records of 16 bytes give 903 / 16 = 56.
    return std::max<int64_t>(0, (size - headerLength_) / recordLength_);
}

const TDbfField& TDbfTable::Field(int index) const {
    return fields_.at(static_cast<size_t>(index));
}

// Returns the first match; because of makeNamesUnique, a match is unique by exact name.
const TDbfField* TDbfTable::FindField(const std::string& name) const {
    for (const TDbfField& field : fields_)
        if (sameNameIgnoringCase(field.Name, name))
            return &field;
    return nullptr;
}

const TDbfField& TDbfTable::FieldByName(const std::string& name) const {
    if (const TDbfField* field = FindField(name))
        return *field;
    throw AppError(W("Поле \"") + name + W("\" не найдено"));
}

bool TDbfTable::loadRecord(int64_t index) {
    // A record already in the buffered block needs no read.
    if (index >= bufferFirst_ && index < bufferFirst_ + bufferCount_) {
        record_ = buffer_.data() + static_cast<size_t>(index - bufferFirst_) * recordLength_;
        return true;
    }
    const size_t rl = static_cast<size_t>(recordLength_);
    if (fd_ < 0) {
        // A table in memory is read in place.
        const uint64_t offset =
            static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(index) * rl;
        // Compares by subtraction so that a huge index cannot overflow offset + rl.
        if (!memory_ || offset > memorySize_ || memorySize_ - offset < rl) {
            record_ = nullptr;
            return false;
        }
        record_ = memory_ + offset;
        return true;
    }
    if (buffer_.empty()) {
        // About a megabyte of whole records, less for a small table.
        const int64_t records = std::max<int64_t>(1, RecordCount());
        const size_t perBlock =
            std::clamp<size_t>(static_cast<size_t>(std::min<int64_t>(records, INT32_MAX)), 1,
                               std::max<size_t>(1, kReadBlockBytes / rl));
        buffer_.resize(perBlock * rl);
    }
    const size_t got =
        readAt(headerLength_ + index * static_cast<int64_t>(rl), buffer_.data(), buffer_.size());
    bufferFirst_ = index;
    // Reading 250 bytes with records of 100 bytes gives 2 records; the last 50 bytes are ignored.
    bufferCount_ = static_cast<int64_t>(got / rl); // a partial last record is no record
    if (bufferCount_ == 0) {
        record_ = nullptr;
        return false;
    }
    record_ = buffer_.data();
    return true;
}

void TDbfTable::skipDeleted() {
    // Advances current_ past records flagged as deleted until a live record is found or the data
    // runs out.
    while (loadRecord(current_)) {
        if (record_[0] != kDeletedFlag) {
            eof_ = false;
            return;
        }
        ++current_;
    }
    record_ = nullptr;
    eof_ = true;
}

void TDbfTable::First() {
    if (recordLength_ <= 0) {
        eof_ = true;
        return;
    }
    // Clears the buffered window so that First always reads afresh from the file instead of
    // reusing a cached block.
    bufferFirst_ = bufferCount_ = 0;
    current_ = 0;
    skipDeleted();
}

void TDbfTable::Next() {
    // Calling Next at the end is a no-op, so current_ stops moving.
    if (eof_)
        return;
    ++current_;
    skipDeleted();
}

bool TDbfTable::Eof() const {
    return eof_;
}

} // namespace tolvenka
