#pragma once
// A settings file of the INI kind, read and written the way the program
// relies on: sections and keys without regard to case, values trimmed and
// unquoted, unknown sections and keys left as they are. Text is Windows-1251.
#include <optional>
#include <string>

namespace tolvenka {

class IniFile {
  public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // The key's value, or nothing when the file, the section or the key is
    // missing. At most the first 2047 characters are read.
    std::optional<std::string> read(const std::string& section, const std::string& key) const;
    std::string read(const std::string& section, const std::string& key,
                     const std::string& fallback) const;

    // Replaces the key's value in place, or appends the key at the end of its
    // section (the section at the end of the file, the file when missing).
    // Throws AppError "Unable to write to <path>" when the file cannot be written.
    void write(const std::string& section, const std::string& key, const std::string& value);

  private:
    std::string path_;
};

} // namespace tolvenka
