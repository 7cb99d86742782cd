#include "cli/commands/Commands.h"

#include "app/Commands.h"
#include "app/Encoding.h"

#include <chrono>
#include <filesystem>
#include <iostream>

namespace tolvenka {

namespace {

// Whether the database named by the boxes can be attached to now.
bool databaseExists(AppState& s) {
    const Boxes b = s.ui.boxes();
    if (!b.remote) {
        std::error_code ec;
        return std::filesystem::exists(b.database, ec);
    }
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
            auto step = [&](const std::string& name, const std::function<void()>& body) {
                ++number;
                std::cout << "== build " << number << "/" << total << ": " << name << " ==" << std::endl;
                Clock::time_point t0 = Clock::now();
                body();
                double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
                std::cout << "== " << name << " done in " << seconds << " s ==" << std::endl;
            };

            bool exists = databaseExists(s);
            step("create", [&] {
                if (exists)
                    std::cout << "the database exists: not created" << std::endl;
                else
                    btnCreateIBDatabaseClick(s);
            });
            step("DDL script", [&] {
                EnsureConnected(s);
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

            if (c.host.values.remote) {
                const std::string dir = c.host.values.extPath;
                std::cout << "\nThe database is on the server " << cp1251ToUtf8(c.host.values.serverName)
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
            step("wlist", [&] { btnCreateWListClick(s); });
            step("slist", [&] { btnCreateSListClick(s); });
            step("okato", [&] { btnOKATOClick(s); });
            step("update-data", [&] { btnUpdateDataClick(s); });
            step("stats", [&] { btnInfoClick(s); });
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::cout << "== build finished in " << seconds << " s ==" << std::endl;
            return true;
        }};
}

} // namespace tolvenka
