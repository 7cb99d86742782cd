/*
 * Reads a script file whole with POSIX calls and rewrites its line breaks as CR LF so that the
 * text matches what the text area holds. loadAndSplitScript then splits that text with
 * TScriptParser2. Any read failure, a directory path included, raises the same "Cannot open file"
 * AppError with the system's error text. statementItemText builds the short label that a statement
 * shows in the check list.
 */
#include "script/ScriptFile.h"

#include "app/Errors.h"
#include "script/ScriptParser2.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenka {
namespace {

constexpr std::size_t ItemTextLength = 32;

[[noreturn]] void throwOpenError(const std::string& path, int error) {
    throw AppError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

// The whole file as bytes.
std::string readFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwOpenError(path, errno);
    // Closes the descriptor on every way out, including the throws below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throwOpenError(path, errno);
    // On Linux a directory can be opened read-only, so it is rejected here with EISDIR.
    if (S_ISDIR(info.st_mode))
        throwOpenError(path, EISDIR);

    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            throwOpenError(path, errno);
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
std::string toCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // For "a\r\nb" the CR emits CR LF and the following LF is skipped, so the pair stays a
            // single break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string loadScriptText(const std::string& path) {
    return toCrLf(readFileBytes(path));
}

std::vector<std::string> loadAndSplitScript(const std::string& path) {
    TScriptParser2 parser;
    parser.SetScript(loadScriptText(path));
    return parser.StatementList;
}

std::string statementItemText(const std::string& statement) {
    std::size_t length = 0;
    while (length < statement.size() && length < ItemTextLength &&
           static_cast<unsigned char>(statement[length]) >= 32)
        ++length;
    return statement.substr(0, length);
}

} // namespace tolvenka
