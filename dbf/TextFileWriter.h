#pragma once
// A text file written through a large buffer; failures throw AppError with
// the system's error text and the file name.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenka {

class TextFileWriter {
  public:
    TextFileWriter() = default;
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Creates or truncates the file.
    void Create(const std::string& path);
    // Writes what is buffered and closes the file; closing a closed writer
    // does nothing.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Room for `size` bytes at the end of the buffer; the caller fills it
    // all. Sizes above the buffer's capacity are fine.
    char* Reserve(size_t size) {
        if (buffer_.size() - used_ < size)
            makeRoom(size);
        char* p = buffer_.data() + used_;
        used_ += size;
        return p;
    }
    void Write(std::string_view text);
    void WriteLine(std::string_view text); // text and CR LF

  private:
    void makeRoom(size_t size);
    void flush();

    int fd_ = -1;
    std::string path_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

} // namespace tolvenka
