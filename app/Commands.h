#pragma once
// Every command of the main window, for the window and the command line.
#include "app/FormLifecycle.h"
#include "db/Connection.h"
#include "db/StatsCommand.h"
#include "db/UserCommand.h"
#include "dbf/ExportCommand.h"
#include "load/CrossRefCommands.h"
#include "load/LoadCommands.h"
#include "script/ScriptCommands.h"
#include "wordlists/ListCommands.h"
