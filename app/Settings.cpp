/*
 * Maps the Setup and Execute boxes to keys of the Init section in tolvenka.ini beside the program.
 * Path values are converted between the file's Windows-1251 and UTF-8 in the boxes; ServerName and
 * remote are copied as they are.
 */
#include "app/Settings.h"

#include "app/Encoding.h"
#include "app/IniFile.h"

#include <optional>

namespace tolvenka {

namespace {
const char* const kSection = "Init";
}

std::string settingsPath(const std::string& programDir) {
    return programDir + "tolvenka.ini";
}

Boxes defaultBoxes(const std::string& programDir) {
    Boxes b;
    b.serverName = "localhost";
    b.remote = false;
    b.database = programDir + "CLADR4.FDB";
    b.userName = "SYSDBA";
    b.password = TOLVENKA_ADMIN_PASSWORD_INITIAL;
    b.role.clear();
    b.charSet = "WIN1251";
    b.pageSize = "4096";
    b.dialect = 3;
    b.dbfPath = programDir;
    b.extPath = programDir;
    b.regionOnly = false;
    b.region = "33";
    b.sqlFile = programDir + "cladr4.sql";
    return b;
}

void LoadSettings(Boxes& boxes, const std::string& iniPath, const std::string& programDir) {
    // The file is Windows-1251; the boxes hold paths as the file system's bytes.
    IniFile ini(iniPath);
    auto path = [&](const char* key, const std::string& fallback) {
        std::optional<std::string> v = ini.read(kSection, key);
        // A key that is present but empty still replaces the fallback, giving an empty path.
        return v ? cp1251ToUtf8(*v) : fallback;
    };
    boxes.dbfPath = path("DBPath", programDir);
    boxes.sqlFile = path("Script", programDir + "cladr4.sql");
    boxes.database = path("DBName", programDir + "CLADR4.FDB");
    boxes.serverName = ini.read(kSection, "ServerName", "localhost");
    // Only the exact text "1" turns remote on; "0", "yes" or a missing key leave it off.
    boxes.remote = ini.read(kSection, "remote", "") == "1";
    boxes.extPath = path("TextPath", programDir);
}

void SaveSettings(const Boxes& boxes, const std::string& iniPath) {
    IniFile ini(iniPath);
    // Each write rereads and rewrites the file, so a failure leaves the keys before it already
    // saved.
    ini.write(kSection, "DBPath", utf8ToCp1251(boxes.dbfPath));
    ini.write(kSection, "TextPath", utf8ToCp1251(boxes.extPath));
    ini.write(kSection, "ServerName", boxes.serverName);
    ini.write(kSection, "Script", utf8ToCp1251(boxes.sqlFile));
    ini.write(kSection, "DBName", utf8ToCp1251(boxes.database));
    ini.write(kSection, "remote", boxes.remote ? "1" : "0");
}

} // namespace tolvenka
