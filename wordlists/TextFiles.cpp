/*
 * Buffered file input and output for the list builders, where every failure becomes an AppError
 * whose text comes from FileErrorMessage. LineReader refills a 64 KiB buffer through fill and
 * returns lines as views into that buffer. It copies into carry_ only when a line crosses a
 * refill. CheckedWriter gives its FILE a 64 KiB full buffer and checks for errors on each Write
 * and again at Close. WriteColumnLines formats fixed-width lines into a block and passes it to
 * Write roughly 64 KiB at a time.
 */
#include "wordlists/TextFiles.h"

#include "app/Encoding.h"
#include "app/Errors.h"
#include "dbf/FormatValue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvenka {
namespace {

constexpr size_t kReadBufferSize = 1 << 16;
constexpr size_t kWriteBufferSize = 1 << 16;

std::FILE* openFile(const std::string& path, const char* mode) {
    // Paths are the file system's bytes, as the boxes hold them.
    return std::fopen(path.c_str(), mode);
}

void dropTrailingCr(std::string_view& line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
}

} // namespace

std::string FileErrorMessage(std::string_view what, const std::string& path, int errorNumber) {
    std::string message(what);
    message += " \"";
    message += path;
    message += "\". ";
    message += utf8ToCp1251(std::strerror(errorNumber));
    return message;
}

LineReader::LineReader(const std::string& path) : path_(path), buffer_(kReadBufferSize) {
    file_ = openFile(path, "rb");
    if (!file_)
        throw AppError(FileErrorMessage("Cannot open file", path_, errno));
}

LineReader::~LineReader() {
    if (file_)
        std::fclose(file_);
}

void LineReader::fill() {
    // errno is cleared so that a stale value is never reported; EIO stands in when fread sets
    // none.
    errno = 0;
    const size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    // A short read means either an error or the end of the file; atEnd_ stops any further refills.
    if (n < buffer_.size()) {
        if (std::ferror(file_))
            throw AppError(FileErrorMessage("Cannot read file", path_, errno ? errno : EIO));
        atEnd_ = true;
    }
    pos_ = 0;
    end_ = n;
}

bool LineReader::Next(std::string_view& line) {
    bool carried = false;
    // carry_ is reset on every call, which is why a returned line stays valid only until the next
    // call.
    carry_.clear();
    for (;;) {
        if (pos_ < end_) {
            const char* start = buffer_.data() + pos_;
            const size_t available = end_ - pos_;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
            if (lf) {
                const size_t length = static_cast<size_t>(lf - start);
                pos_ += length + 1;
                if (carried) {
                    carry_.append(start, length);
                    line = carry_;
                } else {
                    line = std::string_view(start, length);
                }
                dropTrailingCr(line);
                return true;
            }
            // No LF remains in the buffer, so the partial line is kept in carry_ before fill
            // overwrites the buffer.
            carry_.append(start, available);
            carried = true;
            pos_ = end_;
        }
        // At the end, a non-empty carry is a last line without an LF. For example, "AB\r\nCD"
        // yields "AB" and then "CD", while "AB\n" yields only "AB".
        if (atEnd_) {
            if (!carried)
                return false;
            line = carry_;
            dropTrailingCr(line);
            return true;
        }
        fill();
    }
}

CheckedWriter::CheckedWriter(const std::string& path) : path_(path) {
    file_ = openFile(path, "wb");
    if (!file_)
        throw AppError(FileErrorMessage("Cannot create file", path_, errno));
    std::setvbuf(file_, nullptr, _IOFBF, kWriteBufferSize);
}

CheckedWriter::~CheckedWriter() {
    if (file_)
        std::fclose(file_);
}

void CheckedWriter::Write(std::string_view bytes) {
    if (bytes.empty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw AppError(FileErrorMessage("Cannot write file", path_, errno ? errno : EIO));
}

void CheckedWriter::Close() {
    if (!file_)
        return;
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    // ferror is read before fclose, since the stream is gone afterwards. file_ is already null, so
    // the destructor does not close it again when this throws.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed)
        throw AppError(FileErrorMessage("Cannot write file", path_, errno ? errno : EIO));
}

void WriteColumnLines(CheckedWriter& file, const std::vector<std::string_view>& texts, int width) {
    // Each slot holds the clamped width plus CR LF; for example, width 40 gives 42-byte slots.
    const size_t lineLength = static_cast<size_t>(std::clamp(width, 0, kMaxFormattedWidth)) + 2;
    // Lines are gathered into blocks, so the file is written a block at a time.
    std::string block;
    block.reserve(kWriteBufferSize + lineLength);
    for (std::string_view text : texts) {
        const size_t at = block.size();
        block.resize(at + lineLength);
        const size_t n = FormatValueInto(block.data() + at, text, width, true);
        block[at + n] = '\r';
        block[at + n + 1] = '\n';
        if (block.size() >= kWriteBufferSize) {
            file.Write(block);
            block.clear();
        }
    }
    // Writes the final partial block; Write returns at once when the block is empty.
    file.Write(block);
}

} // namespace tolvenka
