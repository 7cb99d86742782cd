#pragma once
// A private Firebird root for one test process, made in a temporary folder
// before the first client call and removed at exit. The embedded engine
// loads the UDF library from the build's bin folder and reads external
// tables from testTextDir().
#include "app/UiHost.h"

#include <string>

namespace tolvenka {

// Prepares the root once per process; later calls do nothing.
void initFirebirdForTests();

// The process's scratch folder (inside the root's temporary folder).
std::string testScratchDir();
// The one directory external tables are read from (relative file names).
std::string testTextDir();
// A fresh, not yet existing database path.
std::string newTestDatabasePath(const std::string& stem);

// Boxes for a local database at path, with text and DBF folders set to the
// test text folder.
Boxes testBoxes(const std::string& databasePath);

// The build's bin folder (ProgramDir of the built program).
std::string testProgramDir();

} // namespace tolvenka
