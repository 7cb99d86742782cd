/*
 * Builds Firebird connections from the window's boxes: it derives the connection name and
 * parameters, connects on demand, looks up tables, tests a connection and creates a database. Each
 * connect here first prepares the embedded root from the program and text directories and then
 * rebuilds the parameters from the current boxes, so edited boxes take effect on the next connect.
 */
#include "db/Connection.h"

#include "app/Encoding.h"
#include "db/FirebirdRoot.h"

#include <filesystem>
#include <system_error>

namespace tolvenka {

std::string connectionName(const Boxes& boxes) {
    // Example: server srv and file /db/k.fdb give srv:/db/k.fdb; a local name is the path alone.
    return boxes.remote ? boxes.serverName + ":" + boxes.database : boxes.database;
}

// Doubles single quotes for use inside an SQL string literal, so it's becomes it''s; the caller
// adds the enclosing quotes.
std::string quoteLiteral(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// Each parameter line follows the quoted name and ends with CR LF, e.g. CREATE DATABASE 'a.fdb'
// USER 'u'\r\nPASSWORD 'p'\r\n.
std::string creationStatement(const std::string& name, const std::vector<std::string>& lines) {
    std::string statement = "CREATE DATABASE '" + quoteLiteral(name) + "' ";
    for (const std::string& line : lines) {
        statement += line;
        statement += "\r\n";
    }
    return statement;
}

void BuildConnectParams(AppState& s) {
    Boxes b = s.ui.boxes();
    s.IBDatabase1.Disconnect();
    s.IBDatabase1.clearParams();
    s.IBDatabase1.SQLDialect = b.dialect;
    s.IBDatabase1.setDatabaseName(connectionName(b));
    s.IBDatabase1.addParam("user_name=" + b.userName);
    s.IBDatabase1.addParam("password=" + b.password);
    if (!b.role.empty())
        s.IBDatabase1.addParam("sql_role_name=" + b.role);
    s.IBDatabase1.addParam("sql_dialect=" + std::to_string(b.dialect));
    // The connection's character set is fixed to WIN1251, matching the Windows-1251 strings the
    // program keeps.
    s.IBDatabase1.addParam("lc_ctype=WIN1251");
}

void EnsureConnected(AppState& s) {
    // An open connection is reused as it is; its parameters are not rebuilt from changed boxes.
    if (s.IBDatabase1.IsConnected()) {
        s.ui.setConnectedIndicator(true);
    } else {
        try {
            prepareEmbeddedRoot(s.ProgramDir, s.ui.boxes().extPath);
            BuildConnectParams(s);
            s.IBDatabase1.Disconnect();
            s.ui.setConnectedIndicator(false);
            s.IBDatabase1.Connect();
            s.ui.setConnectedIndicator(true);
        } catch (const std::exception&) {
            s.ui.ShowInfo(W("Ошибка подключения к БД!"));
            return;
        }
    }
    s.ui.PumpMessages();
}

bool RelationExists(AppState& s, const std::string& name) {
    s.qInfo.Close();
    s.qInfo.setOption(qoAutoCommit, false);
    s.qInfo.SetSQL("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$FLAGS = 1 and "
                   "RDB$RELATION_NAME= '" +
                   name + "'");
    s.qInfo.Execute();
    // The name is compared exactly with the stored relation name, so it must be passed as stored,
    // e.g. CLNAME.
    bool found = !s.qInfo.Eof();
    s.qInfo.Close();
    return found;
}

void btnDConnectClick(AppState& s) {
    prepareEmbeddedRoot(s.ProgramDir, s.ui.boxes().extPath);
    BuildConnectParams(s);
    // Only DbError is caught; it goes to showConnectError, which in the command line also sets
    // failureReported, and the method returns normally.
    try {
        s.IBDatabase1.Disconnect();
        s.IBDatabase1.Connect();
        s.ui.setConnectedIndicator(true);
        s.ui.ShowInfo("OK!");
        // The test connection is closed again, so later commands connect afresh.
        s.IBDatabase1.Disconnect();
        s.ui.setConnectedIndicator(false);
    } catch (const DbError& e) {
        s.ui.showConnectError(e.what());
    }
}

void ImgConnectDblClick(AppState& s) {
    s.IBDatabase1.Disconnect();
    s.ui.setConnectedIndicator(false);
}

void btnCreateIBDatabaseClick(AppState& s) {
    Boxes b = s.ui.boxes();
    // Only a local file can be checked beforehand; an existing one is reported and nothing is
    // created, without an error.
    if (!b.remote && !b.database.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(b.database, ec)) {
            s.ui.ShowInfo("File " + utf8ToCp1251(b.database) + " already exists");
            return;
        }
    }
    // Creation takes SQL clauses rather than the connect parameters BuildConnectParams makes, so
    // the list is cleared and refilled.
    s.IBDatabase1.clearParams();
    prepareEmbeddedRoot(s.ProgramDir, b.extPath);
    std::string name = connectionName(b);
    s.IBDatabase1.setDatabaseName(name);
    s.IBDatabase1.SQLDialect = b.dialect;
    // The values go inside SQL string literals: a quote in a path or a
    // password must not end the literal and change the statement.
    s.IBDatabase1.addParam("USER '" + quoteLiteral(b.userName) + "'");
    s.IBDatabase1.addParam("PASSWORD '" + quoteLiteral(b.password) + "'");
    // An empty page size leaves the choice to the engine.
    if (!b.pageSize.empty())
        s.IBDatabase1.addParam("PAGE_SIZE " + b.pageSize);
    // The character set goes in unquoted, as a bare name.
    s.IBDatabase1.addParam("DEFAULT CHARACTER SET " + b.charSet);
    if (!b.remote && !b.database.empty()) {
        // The engine creates the file but not the folders on its way.
        std::filesystem::path parent = std::filesystem::path(b.database).parent_path();
        std::error_code ec;
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
    }
    s.IBDatabase1.CreateDatabase(creationStatement(name, s.IBDatabase1.params()));
    s.ui.ShowInfo("Database " + utf8ToCp1251(name) + " is created");
}

} // namespace tolvenka
