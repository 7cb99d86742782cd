/*
 * Runs the whole build as one command: database creation, the schema script, the text exports and
 * list files, their external-table declarations, then loading, cross-references and statistics.
 * Each step is numbered, timed and announced on standard output. For a local database forced
 * writes stay off from after creation to the end, and WLIST's secondary indexes stay off while it
 * is filled; guard objects restore both, also when a step throws. Against a server the run stops
 * after the declarations and prints which text files to copy and the command that finishes the
 * work.
 */
#include "cli/commands/Commands.h"

#include "app/Commands.h"
#include "app/Encoding.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

namespace tolvenka {

namespace {

// Whether the database named by the boxes can be attached to now.
bool databaseExists(AppState& s) {
    const Boxes b = s.ui.boxes();
    if (!b.remote) {
        std::error_code ec;
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        return std::filesystem::exists(b.database, ec);
    }
    // A server's file cannot be tested, so a successful connection counts as existence; the
    // connection stays open, and only DbError means absent.
    try {
        BuildConnectParams(s);
        s.IBDatabase1.Connect();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Executes a generated SQL file of the text directory like "Загрузить SQL"
// and "Execute All" do, replacing an external table left by an earlier run.
void executeListDeclaration(CliContext& c, const std::string& file, const char* table) {
    AppState& s = c.state;
    // The script box points at the generated file only for these two calls, and is restored on the
    // normal and the throwing path alike, so later steps see the user's --script.
    Boxes saved = c.host.values;
    EnsureConnected(s);
    if (RelationExists(s, table)) {
        s.qCLADR.Close();
        s.qCLADR.SetSQL(std::string("DROP TABLE ") + table);
        s.qCLADR.Execute();
        s.qCLADR.Close();
    }
    c.host.values.sqlFile = joinPath(saved.extPath, file);
    try {
        btnLoadSQLClick(s);
        btnExecuteAllClick(s);
    } catch (...) {
        c.host.values = saved;
        throw;
    }
    c.host.values = saved;
}

// The bulk steps commit often (the word walks every 100 names); with the
// database's forced writes on, every commit waits for the disk. A database
// being built is switched to asynchronous writes for the run and back to
// forced writes at its end, whatever happens, which flushes it to disk.
void setForcedWrites(AppState& s, bool on) {
    // The setting travels as a connection parameter, so the open connection is dropped, a new one
    // made with force_write, and closed again.
    s.IBDatabase1.Disconnect();
    BuildConnectParams(s);
    s.IBDatabase1.addParam(on ? "force_write=1" : "force_write=0");
    s.IBDatabase1.Connect();
    s.IBDatabase1.Disconnect();
}

class AsyncWritesDuringBuild {
  public:
    explicit AsyncWritesDuringBuild(AppState& s) : s_(s) {
        setForcedWrites(s_, false);
        active_ = true;
    }
    ~AsyncWritesDuringBuild() {
        if (!active_)
            return;
        // Errors are printed, not thrown: the destructor may run while a step's exception unwinds,
        // and a second throw would end the program.
        try {
            setForcedWrites(s_, true);
        } catch (const std::exception& e) {
            std::cerr << "could not switch forced writes back on: " << cp1251ToUtf8(e.what())
                      << std::endl;
        }
    }
    AsyncWritesDuringBuild(const AsyncWritesDuringBuild&) = delete;
    AsyncWritesDuringBuild& operator=(const AsyncWritesDuringBuild&) = delete;

  private:
    AppState& s_;
    bool active_ = false;
};

// Filling a table row by row is faster without its secondary indexes: they
// are switched off for the walk and rebuilt at once afterwards, also when
// the walk fails. Indexes that back a constraint stay as they are.
class IndexesOffDuring {
  public:
    IndexesOffDuring(AppState& s, const std::string& table) : s_(s) {
        EnsureConnected(s_);
        Statement reader(s_.IBDatabase1, &s_.trRead, qoStartTransaction | qoTrimCharFields, false);
        // Only indexes active now and backing no constraint are collected, so the destructor
        // reactivates exactly those this guard switched off.
        reader.SetSQL("select i.RDB$INDEX_NAME from RDB$INDICES i where i.RDB$RELATION_NAME='" +
                      table +
                      "' and coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 and not exists (select 1 "
                      "from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = "
                      "i.RDB$INDEX_NAME)");
        reader.Execute();
        while (!reader.Eof()) {
            names_.push_back(reader.FieldAsString(0));
            reader.Next();
        }
        reader.Close();
        for (const std::string& name : names_)
            alter(name, "INACTIVE");
    }
    // Each index is reactivated on its own, so one failure leaves the others active; activating an
    // index rebuilds it.
    ~IndexesOffDuring() {
        for (const std::string& name : names_) {
            try {
                alter(name, "ACTIVE");
            } catch (const std::exception& e) {
                std::cerr << "could not rebuild index " << cp1251ToUtf8(name) << ": "
                          << cp1251ToUtf8(e.what()) << std::endl;
            }
        }
    }
    IndexesOffDuring(const IndexesOffDuring&) = delete;
    IndexesOffDuring& operator=(const IndexesOffDuring&) = delete;

  private:
    void alter(const std::string& name, const char* state) {
        // Quotes the name as an identifier, doubling embedded quotes: a"b becomes "a""b", and
        // names with spaces or lower case reach the engine unchanged.
        std::string quoted = "\"";
        for (char c : name) {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        quoted += '"';
        // Auto-commit makes each ALTER take effect by itself.
        Statement st(s_.IBDatabase1, &s_.trWrite, qoStartTransaction | qoAutoCommit, false);
        st.SetSQL("ALTER INDEX " + quoted + " " + state);
        st.Execute();
    }

    AppState& s_;
    std::vector<std::string> names_;
};

} // namespace

CliCommand buildCommand() {
    return {
        "build",
        "the whole run on the current settings: create (unless the database exists), the DDL "
        "script, export, names, abbr-words, WORDS.SQL and WSOCR.SQL, load-data, wlist, slist, "
        "okato, update-data and stats; against a server it stops before the load and says "
        "which files to copy where",
        [](CliContext& c) {
            AppState& s = c.state;
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            int number = 0;
            const int total = 14;
            // A body that throws skips its done line and ends the build at that step.
            auto step = [&](const std::string& name, const std::function<void()>& body) {
                ++number;
                std::cout << "== build " << number << "/" << total << ": " << name
                          << " ==" << std::endl;
                Clock::time_point t0 = Clock::now();
                body();
                double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
                std::cout << "== " << name << " done in " << seconds << " s ==" << std::endl;
            };

            // Checked once before creation; the DDL step reuses the answer, so a database this run
            // creates always gets the script.
            bool exists = databaseExists(s);
            step("create", [&] {
                if (exists)
                    std::cout << "the database exists: not created" << std::endl;
                else
                    btnCreateIBDatabaseClick(s);
            });
            // Set up after the create step, only for a local file; reset before the final message
            // so forced writes are back on, and the database flushed, before the total time
            // prints.
            std::optional<AsyncWritesDuringBuild> asyncWrites;
            if (!c.host.values.remote)
                asyncWrites.emplace(s);
            step("DDL script", [&] {
                EnsureConnected(s);
                // An existing database that already has CLNAME is taken to have its schema.
                if (exists && RelationExists(s, "CLNAME")) {
                    std::cout << "the schema exists: the DDL script is not executed" << std::endl;
                    return;
                }
                btnLoadSQLClick(s);
                btnExecuteAllClick(s);
            });
            step("export", [&] { btnCopyTextClick(s); });
            step("names", [&] { btnNameListClick(s); });
            step("abbr-words", [&] { btnWordListClick(s); });
            step("WORDS.SQL", [&] { executeListDeclaration(c, "WORDS.SQL", "EXTWORDS"); });
            step("WSOCR.SQL", [&] { executeListDeclaration(c, "WSOCR.SQL", "EXTWSOCR"); });

            // A server run ends here with success, after seven steps, since the load reads the
            // text files on the server's side.
            if (c.host.values.remote) {
                const std::string dir = c.host.values.extPath;
                std::cout << "\nThe database is on the server "
                          << cp1251ToUtf8(c.host.values.serverName)
                          << ": copy SOCRBASE.TXT, KLADR.TXT, STREET.TXT, DOMA.TXT, NAMES.TXT,\n"
                             "WORDS.TXT and WSOCR.TXT from "
                          << dir
                          << "\ninto the directory named by ExternalFileAccess in the server's "
                             "firebird.conf,\nthen run the rest:\n"
                             "  tolvenka-cli --remote SERVER --database FILE --yes load-data "
                             "wlist slist okato update-data stats"
                          << std::endl;
                return true;
            }
            step("load-data", [&] { btnLoadDataClick(s); });
            step("wlist", [&] {
                // The guard lives only for this step: WLIST's indexes are rebuilt as soon as the
                // button returns or throws.
                IndexesOffDuring rebuiltAfter(s, "WLIST");
                btnCreateWListClick(s);
            });
            step("slist", [&] { btnCreateSListClick(s); });
            step("okato", [&] { btnOKATOClick(s); });
            step("update-data", [&] { btnUpdateDataClick(s); });
            step("stats", [&] { btnInfoClick(s); });
            asyncWrites.reset();
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::cout << "== build finished in " << seconds << " s ==" << std::endl;
            return true;
        }};
}

} // namespace tolvenka
