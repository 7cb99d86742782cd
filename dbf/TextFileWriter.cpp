/*
 * Buffers bytes in memory and writes them to a POSIX descriptor when the buffer fills or the file
 * closes. Create opens the file and allocates the buffer, Reserve and the Write methods fill it,
 * and Close flushes, closes and frees it; the destructor flushes without throwing.
 */
#include "dbf/TextFileWriter.h"

#include "app/Errors.h"
#include "dbf/LocaleText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvenka {
namespace {

constexpr size_t kBufferBytes = 4 << 20;

} // namespace

TextFileWriter::~TextFileWriter() {
    // On the way out of a failed command: keep what was written so far.
    if (fd_ >= 0) {
        try {
            flush();
        } catch (...) {
        }
        ::close(fd_);
    }
}

void TextFileWriter::Create(const std::string& path) {
    Close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        throw AppError("Cannot create file \"" + path + "\". " + systemErrorText(error));
    }
    buffer_.resize(kBufferBytes);
    used_ = 0;
}

void TextFileWriter::Close() {
    if (fd_ < 0)
        return;
    // On a failed flush the descriptor is still closed and marked closed before the error goes on,
    // so the destructor never closes it twice.
    try {
        flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    const int result = ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (result != 0) {
        const int error = errno;
        throw AppError("Error writing file \"" + path_ + "\". " + systemErrorText(error));
    }
}

void TextFileWriter::flush() {
    size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Dropping the buffered bytes keeps a later flush, such as the destructor's, from
            // repeating the failed write.
            used_ = 0;
            throw AppError("Error writing file \"" + path_ + "\". " + systemErrorText(error));
        }
        done += static_cast<size_t>(n);
    }
    used_ = 0;
}

// A request larger than the buffer grows it after the flush: Reserve of 5 MiB on the 4 MiB buffer
// leaves a 5 MiB buffer until Close.
void TextFileWriter::makeRoom(size_t size) {
    flush();
    if (buffer_.size() < size)
        buffer_.resize(size);
}

void TextFileWriter::Write(std::string_view text) {
    if (text.empty())
        return;
    std::memcpy(Reserve(text.size()), text.data(), text.size());
}

void TextFileWriter::WriteLine(std::string_view text) {
    char* p = Reserve(text.size() + 2);
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\r';
    p[text.size() + 1] = '\n';
}

} // namespace tolvenka
