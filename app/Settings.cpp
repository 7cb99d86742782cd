#include "app/Settings.h"

#include "app/IniFile.h"

namespace tolvenka {

namespace {
const char* const kSection = "Init";
}

std::string settingsPath(const std::string& programDir) { return programDir + "tolvenka.ini"; }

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
    IniFile ini(iniPath);
    boxes.dbfPath = ini.read(kSection, "DBPath", programDir);
    boxes.sqlFile = ini.read(kSection, "Script", programDir + "cladr4.sql");
    boxes.database = ini.read(kSection, "DBName", programDir + "CLADR4.FDB");
    boxes.serverName = ini.read(kSection, "ServerName", "localhost");
    boxes.remote = ini.read(kSection, "remote", "") == "1";
    boxes.extPath = ini.read(kSection, "TextPath", programDir);
}

void SaveSettings(const Boxes& boxes, const std::string& iniPath) {
    IniFile ini(iniPath);
    ini.write(kSection, "DBPath", boxes.dbfPath);
    ini.write(kSection, "TextPath", boxes.extPath);
    ini.write(kSection, "ServerName", boxes.serverName);
    ini.write(kSection, "Script", boxes.sqlFile);
    ini.write(kSection, "DBName", boxes.database);
    ini.write(kSection, "remote", boxes.remote ? "1" : "0");
}

} // namespace tolvenka
