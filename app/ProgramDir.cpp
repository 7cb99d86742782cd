/*
 * Finds the running program's directory through the /proc/self/exe link, or falls back to the
 * working directory, and always ends it with '/'.
 */
#include "app/ProgramDir.h"

#include <filesystem>
#include <system_error>

namespace tolvenka {

std::string ProgramDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string dir = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace tolvenka
