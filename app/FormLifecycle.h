#pragma once
// Start and end of the main window, shared by the window and the command line.
#include "app/AppState.h"

namespace tolvenka {

// Shared fields to their initial values, the table reader's default code
// page, and qCLADR without parameter parsing. The caller loads the settings.
void FormCreate(AppState& s);

// Disconnects, committing the active transactions. The caller saves the settings.
void FormCloseDisconnect(AppState& s);

} // namespace tolvenka
