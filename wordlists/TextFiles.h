#pragma once
// Plain file access for the list builders: a line reader and a checked
// writer whose failures carry the platform's error text and the file's name.
// Paths are Windows-1251 text, as the boxes hold them.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenka {

// Reads a file line by line. A line ends at LF; a CR before the LF is not
// part of the line; a last line without a line end still counts.
class LineReader {
  public:
    // Opens the file; throws AppError with the platform's error when it cannot.
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, valid until the next call; false at the end of the file.
    // Throws AppError when reading fails.
    bool Next(std::string_view& line);

  private:
    void fill();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    std::string carry_;
};

// Creates (or overwrites) a file and writes it; every failure, including
// one found when the file is closed, throws AppError.
class CheckedWriter {
  public:
    explicit CheckedWriter(const std::string& path);
    ~CheckedWriter(); // closes without reporting: only for a way out by error
    CheckedWriter(const CheckedWriter&) = delete;
    CheckedWriter& operator=(const CheckedWriter&) = delete;

    void Write(std::string_view bytes);
    void Close();

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Writes each text as one line of exactly `width` characters (FormatValue,
// left-justified: blanks on the right, а to я upper-cased) followed by CR LF.
void WriteColumnLines(CheckedWriter& file, const std::vector<std::string_view>& texts, int width);

// "<what> "<path>". <platform error text>" in Windows-1251.
std::string FileErrorMessage(std::string_view what, const std::string& path, int errorNumber);

} // namespace tolvenka
