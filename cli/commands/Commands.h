#pragma once
#include "cli/CliCommand.h"

namespace tolvenka {

CliCommand checkCommand();
CliCommand createCommand();

} // namespace tolvenka
