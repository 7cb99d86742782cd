/*
 * Reads and writes INI settings by loading the whole file as lines on every call, with nothing
 * cached between calls. read finds a matching section header and returns the first matching key
 * line after it. write finds the section and key, edits the line list and rewrites the whole file
 * with CR LF line ends. Names match without regard to case for ASCII letters only.
 */
#include "app/IniFile.h"

#include "app/Errors.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace tolvenka {

namespace {

const size_t kMaxValue = 2047;

std::string trimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::string line;
    // CR, LF and CR LF each end one line, so "a\r\nb\rc" yields a, b and c; a final break adds no
    // empty line.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return true;
}

// "[name]" with blanks around it.
bool sectionName(const std::string& line, std::string& name) {
    std::string t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // The name ends at the first ']' and the rest is ignored, so "[Init] ; note" names Init.
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = trimBlanks(t.substr(1, close - 1));
    return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value) {
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trimBlanks(line.substr(0, eq));
    value = line.substr(eq + 1);
    // The key is trimmed but the value is not; read trims it. A key starting with ';' is a comment
    // even when the line holds '='.
    return !key.empty() && key[0] != ';';
}

} // namespace

std::optional<std::string> IniFile::read(const std::string& section, const std::string& key) const {
    std::vector<std::string> lines;
    if (!readLines(path_, lines))
        return std::nullopt;
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string name;
        if (sectionName(line, name)) {
            // Every header resets inSection, so a repeated section with the same name is searched
            // as well.
            inSection = equalNoCase(name, section);
            continue;
        }
        std::string k, v;
        if (inSection && keyLine(line, k, v) && equalNoCase(k, key)) {
            v = trimBlanks(v);
            // Quotes come off only in matching pairs: "\"a\"" gives a, while "\"a'" is kept whole.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            if (v.size() > kMaxValue)
                v.resize(kMaxValue);
            return v;
        }
    }
    return std::nullopt;
}

std::string IniFile::read(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
    std::optional<std::string> v = read(section, key);
    return v ? *v : fallback;
}

void IniFile::write(const std::string& section, const std::string& key, const std::string& value) {
    std::vector<std::string> lines;
    // A missing file reads as no lines, so the write creates it holding just the section and the
    // key.
    readLines(path_, lines);
    int sectionStart = -1;
    int lastInSection = -1;
    int keyIndex = -1;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string name;
        if (sectionName(lines[i], name)) {
            // Only the first header with this name counts; keys under a later repeat of it are
            // treated as outside the section.
            inSection = equalNoCase(name, section) && sectionStart < 0;
            if (inSection) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move lastInSection, so a new key goes right after the section's last
        // non-blank line. In "[A] x=1 (blank) [B]", y is inserted before the blank line.
        if (!trimBlanks(lines[i]).empty())
            lastInSection = i;
        std::string k, v;
        if (keyIndex < 0 && keyLine(lines[i], k, v) && equalNoCase(k, key))
            keyIndex = i;
    }
    std::string entry = key + "=" + value;
    if (keyIndex >= 0) {
        // The whole line is replaced, so any spacing or trailing text on it is lost.
        lines[keyIndex] = entry;
    } else if (sectionStart >= 0) {
        lines.insert(lines.begin() + lastInSection + 1, entry);
    } else {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Checked after close, so a failed open, write or flush all end up here.
    if (!out)
        throw AppError("Unable to write to " + path_);
}

} // namespace tolvenka
