#pragma once
#include <string>

namespace tolvenka {

// The directory of the running program's file, ending with the separator.
std::string ProgramDir();

} // namespace tolvenka
