/*
 * Builds the classifier databases of the small fixture by running the window's own commands
 * through a Session, then hands out fresh file copies of them. prepare makes the "built" database
 * (create, DDL script, export, name and word lists, the WORDS and WSOCR scripts) and then the
 * "loaded" one from a copy of it. The pair is cached on disk under a key hashed from every input,
 * and reused by later processes. preparedDatabaseCopy keeps the result or the error in statics, so
 * the build runs at most once per process. Probe is a separate connection that runs each statement
 * in a transaction of its own.
 */
#include "tests/load/PipelineFixture.h"

#include "app/Commands.h"
#include "app/Encoding.h"
#include "tests/support/FirebirdTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tolvenka::loadtests {

namespace {

const char* const kFixtureDir = TOLVENKA_SOURCE_DIR "/tests/load/fixtures/small";
const char* const kDdlScript = TOLVENKA_SOURCE_DIR "/sql/cladr4.sql";

// Joins every error box, converted from Windows-1251 to UTF-8, with the host's whole log, for use
// in exception messages.
std::string describe(const Session& s) {
    std::string text;
    for (const std::string& e : s.host.errors)
        text += "error box: " + cp1251ToUtf8(e) + "\n";
    return text + "log:\n" + s.host.logUtf8();
}

// One build step: the command must end without an error box.
void step(Session& s, const char* name, void (*command)(AppState&)) {
    // A command can return true and still have shown an error box, so both conditions are checked.
    if (!s.run(command) || !s.host.errors.empty())
        throw std::runtime_error(std::string("building the database: ") + name + " failed\n" +
                                 describe(s));
}

// Loads a script and executes every statement; none may fail.
void executeScript(Session& s, const std::string& path) {
    s.host.values.sqlFile = path;
    step(s, path.c_str(), btnLoadSQLClick);
    step(s, path.c_str(), btnExecuteAllClick);
    // The last info message of Execute All counts as its result and must end in " 0". This relies
    // on the command having posted at least one info message.
    const std::string& result = s.host.infos.back();
    // The size check keeps compare in range for results shorter than two characters.
    if (result.size() < 2 || result.compare(result.size() - 2, 2, " 0") != 0)
        throw std::runtime_error("building the database: " + path + " gave " +
                                 cp1251ToUtf8(result) + "\n" + describe(s));
}

std::vector<fs::path> fixtureTables() {
    std::vector<fs::path> tables;
    // The extension comparison is case-sensitive, so only ".DBF" files are taken and ".dbf" files
    // are skipped.
    for (const fs::directory_entry& e : fs::directory_iterator(kFixtureDir))
        if (e.path().extension() == ".DBF")
            tables.push_back(e.path());
    // Sorting fixes the order in which buildKey hashes the tables, whatever order the directory
    // iterator yields.
    std::sort(tables.begin(), tables.end());
    return tables;
}

// The classifier tables, copied so that nothing can touch the sources.
std::string fixtureCopy() {
    std::string dir = testScratchDir() + "/dbf";
    fs::create_directories(dir);
    for (const fs::path& table : fixtureTables())
        fs::copy_file(table, dir + "/" + table.filename().string(),
                      fs::copy_options::overwrite_existing);
    return dir;
}

std::string copyDatabase(const std::string& from, const std::string& stem) {
    std::string to = newTestDatabasePath(stem);
    // Every request gets a separate file, so tests never share or alter a prepared database.
    fs::copy_file(from, to);
    return to;
}

std::string buildBuilt() {
    std::string path = newTestDatabasePath("built");
    Session s(path);
    s.host.values.dbfPath = fixtureCopy();
    step(s, "create", btnCreateIBDatabaseClick);
    executeScript(s, kDdlScript);
    // Queues an affirmative answer for the next question the host is asked during the export step.
    s.host.answers.push_back(true);
    step(s, "export", btnCopyTextClick);
    step(s, "names", btnNameListClick);
    step(s, "abbreviation words", btnWordListClick);
    executeScript(s, joinPath(testTextDir(), "WORDS.SQL"));
    executeScript(s, joinPath(testTextDir(), "WSOCR.SQL"));
    return path;
}

std::string buildLoaded(const std::string& built) {
    // The loaded stage starts from a copy, so the built database stays as it was for Stage::Built
    // requests.
    std::string path = copyDatabase(built, "loaded");
    Session s(path);
    step(s, "load-data", btnLoadDataClick);
    // The command can succeed while still logging an error, so the log is searched for the
    // Windows-1251 form of the error word.
    for (const std::string& line : s.host.log)
        if (line.find(tolvenka::W("Ошибка")) != std::string::npos)
            throw std::runtime_error("building the database: load-data logged an error\n" +
                                     describe(s));
    // The procedures' work is committed when the session disconnects.
    return path;
}

struct PreparedSet {
    std::string built, loaded;
};

// FNV-1a over a file's bytes.
uint64_t hashFile(uint64_t h, const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::vector<char> buf(1 << 16);
    // At end of file, read fails but gcount still holds the bytes of the last partial block, so
    // those bytes are hashed too. The next pass then sees gcount 0 and ends the loop.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[static_cast<size_t>(i)]);
            // Each byte is XORed in and then multiplied by the FNV prime. Passing the previous
            // result as h gives one hash over all the files in sequence.
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Everything a build depends on: the script, the classifier tables, the
// commands (linked into this program) and the UDF library.
std::string buildKey() {
    // This is the 64-bit FNV offset basis.
    uint64_t h = 14695981039346656037ull;
    h = hashFile(h, kDdlScript);
    for (const fs::path& table : fixtureTables())
        h = hashFile(h, table);
    // Hashing the running executable changes the key whenever the test program is rebuilt.
    h = hashFile(h, "/proc/self/exe");
    h = hashFile(h, testProgramDir() + "libPlovnik.so");
    char key[17];
    // Sixteen zero-padded hex digits plus the terminator fill the 17 bytes, so every key has the
    // same length.
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
    return key;
}

// Returns false at the first file that fails to copy, or when `from` cannot be iterated, since the
// iterator then sets ec.
bool copyFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec)
            return false;
    }
    return !ec;
}

// Leaves a finished build for later processes: written under a temporary
// name and renamed, so that a reader finds an entry complete or not at all.
// Entries of other inputs are dropped. Failures only cost the next process
// a build of its own.
void publish(const PreparedSet& set, const fs::path& cache, const fs::path& entry) {
    std::error_code ec;
    // The process id in the name keeps concurrent processes from writing into the same temporary
    // folder.
    fs::path tmp = cache / (entry.filename().string() + ".tmp" + std::to_string(getpid()));
    fs::create_directories(tmp / "text", ec);
    bool ok = !ec && copyFiles(testTextDir(), tmp / "text");
    if (ok)
        ok = fs::copy_file(set.built, tmp / "built.fdb", ec) &&
             fs::copy_file(set.loaded, tmp / "loaded.fdb", ec);
    if (ok) {
        // Renaming a folder onto an existing non-empty one fails. If another process published
        // this key first, this copy is therefore removed.
        fs::rename(tmp, entry, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove_all(tmp, ec);
        return;
    }
    // Names containing ".tmp" are kept so that other processes' unfinished entries are not
    // deleted. Errors here are ignored.
    for (const fs::directory_entry& e : fs::directory_iterator(cache, ec))
        if (e.path() != entry && e.path().filename().string().find(".tmp") == std::string::npos)
            fs::remove_all(e.path(), ec);
}

// The databases of this process. A build by an earlier process with the
// same inputs is reused: its text files are copied into this process's text
// folder, which is where the external tables of the copies read them.
PreparedSet prepare() {
    fs::path cache = fs::path(TOLVENKA_BINARY_DIR) / "tests" / "load" / "prepared";
    fs::path entry = cache / buildKey();
    // Setting the variable forces a rebuild. Reuse needs both databases and a successful copy of
    // the text files; otherwise the code falls through to a full build.
    if (!std::getenv("TOLVENKA_LOAD_TESTS_REBUILD") && fs::exists(entry / "built.fdb") &&
        fs::exists(entry / "loaded.fdb") && copyFiles(entry / "text", testTextDir()))
        return {(entry / "built.fdb").string(), (entry / "loaded.fdb").string()};
    PreparedSet set;
    set.built = buildBuilt();
    set.loaded = buildLoaded(set.built);
    std::error_code ec;
    // Errors are ignored, because a failed publish only makes the next process build again.
    fs::create_directories(cache, ec);
    publish(set, cache, entry);
    return set;
}

} // namespace

std::string preparedDatabaseCopy(Stage stage) {
    // A failed build is reported again to every later request.
    static std::optional<PreparedSet> set;
    static std::string error;
    // Both statics empty means no attempt has been made yet. After a failure, error stays set and
    // prepare is not retried.
    if (!set && error.empty()) {
        try {
            set = prepare();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!set)
        throw std::runtime_error(error);
    return copyDatabase(stage == Stage::Built ? set->built : set->loaded, "db");
}

Session::Session(const std::string& databasePath)
    : state(host, testProgramDir()), database(databasePath) {
    // The boxes are replaced after construction with the test values for this database path.
    host.values = testBoxes(databasePath);
}

Session::~Session() = default;

bool Session::run(void (*command)(AppState&)) {
    return runCommand(state, [&] { command(state); });
}

Lines Session::takeLog() {
    // A moved-from vector is left in an unspecified state; clear makes it empty for the next
    // commands.
    Lines lines = std::move(host.log);
    host.log.clear();
    return lines;
}

void Session::disconnect() {
    // As a void function using ASSERT_TRUE, this fails the calling test and returns from here if
    // the command fails.
    ASSERT_TRUE(run(ImgConnectDblClick));
}

Probe::Probe(const std::string& databasePath) {
    db_.setDatabaseName(databasePath);
    db_.addParam("user_name=SYSDBA");
    db_.addParam("sql_dialect=3");
    db_.addParam("lc_ctype=WIN1251");
    db_.Connect();
}

Probe::~Probe() = default;

Rows Probe::rows(const std::string& sql, int columns) {
    // A read-only read_committed transaction per call means each query sees exactly what is
    // committed at that moment.
    Transaction tr(db_, {"read", "nowait", "rec_version", "read_committed"});
    Statement st(db_, &tr, qoStartTransaction | qoTrimCharFields, false);
    st.SetSQL(sql);
    st.Execute();
    Rows result;
    for (; !st.Eof(); st.Next()) {
        Row row;
        // `columns` must not exceed the number of columns in the select list.
        for (int i = 0; i < columns; ++i)
            row.push_back(st.FieldAsString(i));
        result.push_back(std::move(row));
    }
    st.Close();
    tr.Commit();
    return result;
}

int64_t Probe::scalar(const std::string& sql) {
    Rows r = rows(sql, 1);
    if (r.empty())
        throw std::runtime_error("no row: " + sql);
    // An empty text, such as a NULL, makes stoll throw std::invalid_argument.
    return std::stoll(r[0][0]);
}

void Probe::exec(const std::string& sql) {
    Transaction tr(db_, {"write", "nowait", "rec_version", "read_committed"});
    Statement st(db_, &tr, qoStartTransaction, false);
    st.SetSQL(sql);
    st.Execute();
    st.Close();
    // The commit happens only if the transaction is still active after the statement.
    if (tr.IsActive())
        tr.Commit();
}

void loadWordDictionary(const std::string& database) {
    Probe(database).exec(
        "INSERT INTO CLWORDS (WRD) SELECT RTRIM(E.NAM) FROM EXTWORDS E ORDER BY E.NAM");
}

Lines textFileLines(const std::string& fileName) {
    std::ifstream in(joinPath(testTextDir(), fileName), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    Lines lines;
    std::string line;
    while (std::getline(in, line)) {
        // For example, "WORD  \r" becomes "WORD". A line of only blanks becomes empty but is still
        // kept.
        size_t end = line.find_last_not_of(" \r");
        line.erase(end == std::string::npos ? 0 : end + 1);
        lines.push_back(line);
    }
    return lines;
}

std::string resultLine(int inserted, int updated, int again) {
    // A formatted line longer than 159 bytes is truncated by snprintf.
    char buf[160];
    std::snprintf(buf, sizeof buf, tolvenka::W("  Вставлено %d, обновлено %d, повторно %d").c_str(),
                  inserted, updated, again);
    return buf;
}

std::string utf8Lines(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += cp1251ToUtf8(l) + "\n";
    return out;
}

Lines wlines(std::initializer_list<const char*> utf8) {
    Lines lines;
    for (const char* l : utf8)
        lines.push_back(tolvenka::W(l));
    return lines;
}

} // namespace tolvenka::loadtests
