#pragma once
// Connection parameters, the connect-on-demand step of every database
// command, the "Check" and "Create" buttons and the table probe.
#include "app/AppState.h"

#include <string>

namespace tolvenka {

void BuildConnectParams(AppState& s);
void EnsureConnected(AppState& s);
bool RelationExists(AppState& s, const std::string& name);

void btnDConnectClick(AppState& s);
void ImgConnectDblClick(AppState& s);
void btnCreateIBDatabaseClick(AppState& s);

// The database name the Setup page gives: server ":" file when Remote is
// ticked, else the file.
std::string connectionName(const Boxes& boxes);
// The creation statement for the given name and parameter lines, with every
// apostrophe inside a quoted value doubled.
std::string creationStatement(const std::string& name, const std::vector<std::string>& lines);
// Doubles every apostrophe, for a value placed inside an SQL string literal.
std::string quoteLiteral(const std::string& value);

} // namespace tolvenka
