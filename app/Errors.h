#pragma once
// Errors of the program's own making. Messages are Windows-1251 text.
#include <stdexcept>
#include <string>

namespace tolvenka {

// An error that ends a command and is shown in the standard error box.
class AppError : public std::runtime_error {
  public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

// Ends a command without any message (for instance a table whose header or
// record length is 0).
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "silent abort"; }
};

} // namespace tolvenka
