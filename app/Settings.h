#pragma once
// The settings file tolvenka.ini beside the program: the paths and the
// server choice of the Setup and Execute pages.
#include "app/UiHost.h"

#include <string>

namespace tolvenka {

std::string settingsPath(const std::string& programDir);

// The boxes' values without a settings file (user, password and the rest
// never come from the file).
Boxes defaultBoxes(const std::string& programDir);

// Reads DBPath, Script, DBName, ServerName, remote and TextPath into the
// boxes; whatever cannot be read keeps its default.
void LoadSettings(Boxes& boxes, const std::string& iniPath, const std::string& programDir);

// Writes DBPath, TextPath, ServerName, Script, DBName and remote, in that
// order; throws "Unable to write to <path>" at the first key that fails.
void SaveSettings(const Boxes& boxes, const std::string& iniPath);

} // namespace tolvenka
