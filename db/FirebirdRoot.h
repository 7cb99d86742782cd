#pragma once
// A private Firebird root: the configuration the client library and the
// embedded engine read instead of the system's. It allows the engine to
// load the UDF library from the program's directory and to read external
// tables from the text directory, without anyone editing a Firebird file.
#include <string>
#include <vector>

namespace tolvenka {

struct FirebirdRootConfig {
    std::vector<std::string> udfDirs; // UdfAccess = Restrict ...
    std::vector<std::string> extDirs; // ExternalFileAccess = Restrict ...
    int remotePort = 0;               // RemoteServicePort on 127.0.0.1 (servers only)
};

// Writes the root (symlinks to the installed engine, a real copy of the
// character set library, firebird.conf) into rootDir, creating it.
void writeFirebirdRoot(const std::string& rootDir, const FirebirdRootConfig& config);

// Points this process's client library at the root. Must run before the
// first client call: the engine reads its configuration once per process.
void useFirebirdRoot(const std::string& rootDir, const std::string& lockDir);

// Called before the first client call of the program: unless FIREBIRD is
// already set, prepares a root allowing programDir (and its lib folder) for
// UDFs and extPath for external files, and uses it. Later calls do nothing.
void prepareEmbeddedRoot(const std::string& programDir, const std::string& extPath);

// Ends the process without unloading the client library: the embedded
// engine's worker threads may still run while its code would be unmapped.
// Call it after every attachment has been detached.
[[noreturn]] void exitAfterClientLibrary(int status);

// The canonical form of a directory (symlinks resolved), as Firebird's
// Restrict lists need it; the absolute path when it does not exist.
std::string canonicalDir(const std::string& dir);

} // namespace tolvenka
