#pragma once
// The classifier database of the small fixture, built the way the window
// builds it, and the tools the loading tests use on it: a session of the
// window on a copy of a prepared database, and a second connection that
// sees only committed work.
#include "app/AppState.h"
#include "db/Database.h"
#include "tests/support/TestHost.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tolvenka::loadtests {

using Lines = std::vector<std::string>;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// How far a prepared database has come.
enum class Stage {
    Built,  // schema, exported text files, name and word lists, EXTWORDS, EXTWSOCR
    Loaded, // Built, then "Загрузить данные", committed
};

// A fresh copy of the database prepared to `stage`, built once per process
// (the text files it reads stay in testTextDir()). Throws when a step of
// the build fails, with the step's log.
std::string preparedDatabaseCopy(Stage stage);

// The window on one database: a recording host and the state it owns.
struct Session {
    explicit Session(const std::string& databasePath);
    ~Session();

    TestHost host;
    AppState state;
    const std::string database;

    // Runs a command the way the window runs a button handler.
    bool run(void (*command)(AppState&));
    // The log lines recorded so far, leaving the record empty.
    Lines takeLog();
    // Closes the connection the way the window does, committing the open
    // transactions; the next command connects again.
    void disconnect();
};

// A second connection to a database; every query runs in a transaction of
// its own, so it sees exactly what is committed.
class Probe {
  public:
    explicit Probe(const std::string& databasePath);
    ~Probe();

    // The rows of a query, `columns` columns each, as trimmed texts (NULL as "").
    Rows rows(const std::string& sql, int columns);
    // Column 0 of the first row as an integer.
    int64_t scalar(const std::string& sql);
    int64_t count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table); }
    // Executes and commits one statement.
    void exec(const std::string& sql);

  private:
    Database db_;
};

// Fills CLWORDS from EXTWORDS the way the name cross-references do, so that
// a test can change the dictionary before a walk.
void loadWordDictionary(const std::string& database);

// The lines of a text file of the text folder, without CR LF and trailing
// blanks.
Lines textFileLines(const std::string& fileName);

// "  Вставлено %d, обновлено %d, повторно %d"
std::string resultLine(int inserted, int updated, int again);

// The log lines as UTF-8, one per line, for failure messages.
std::string utf8Lines(const Lines& lines);

// Lines given as UTF-8 literals, converted to Windows-1251.
Lines wlines(std::initializer_list<const char*> utf8);

} // namespace tolvenka::loadtests
