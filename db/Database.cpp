/*
 * Wraps the Firebird C client calls for one attachment. Database turns its "name=value" lines into
 * a parameter block, attaches, and lowers SQLDialect to the database's own dialect. Each
 * Transaction and Statement registers a raw pointer with its Database in its constructor and
 * removes it in its destructor, so Disconnect can end active transactions and drop prepared
 * statements before detaching. The name and parameter lines can change only while no attachment is
 * open, and most failing client calls become a DbError built from the status vector.
 */
#include "db/Database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvenka {

namespace {

const char* const kDbNotOpen = "Cannot perform operation -- DB is not open.";
const char* const kDbOpen = "Cannot perform operation -- DB is currently open.";

void addFullStop(std::string& text) {
    if (text.empty() || text.back() != '.')
        text += '.';
}

// A status vector holds an error when element 0 is 1 and element 1, the error code, is nonzero;
// check throws it, while failed only reports it.
void check(const ISC_STATUS* status) {
    if (status[0] == 1 && status[1] != 0)
        throw DbError::fromStatus(status);
}

bool failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

// Firebird's start-multiple entry: the connection, the block's length, the block.
struct TransactionEntry {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};

} // namespace

// fb_interpret moves vector past each message it decodes and returns 0 when none is left, so the
// loop adds one line per message after the SQLCODE text.
DbError DbError::fromStatus(const ISC_STATUS* status) {
    int sqlcode = static_cast<int>(isc_sqlcode(status));
    char buffer[1024];
    std::string message;
    isc_sql_interprete(static_cast<short>(sqlcode), buffer, sizeof buffer);
    message = buffer;
    addFullStop(message);
    message += "\r\n";
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        std::string line = buffer;
        addFullStop(line);
        message += line;
        message += "\r\n";
    }
    return DbError(message, sqlcode);
}

// ---------------------------------------------------------------------------
// Parameter blocks

std::string buildDpb(const std::vector<std::string>& lines) {
    struct Item {
        const char* name;
        char code;
        bool numeric;
    };
    static const Item items[] = {
        {"user_name", isc_dpb_user_name, false},
        {"password", isc_dpb_password, false},
        {"sql_role_name", isc_dpb_sql_role_name, false},
        {"sql_dialect", isc_dpb_sql_dialect, true},
        {"lc_ctype", isc_dpb_lc_ctype, false},
        // Switches the database's forced writes (owner or SYSDBA only).
        {"force_write", isc_dpb_force_write, true},
    };
    // The block is the version byte, then a tag, a length byte and the value for each line:
    // "user_name=SYSDBA" adds the user-name tag, 6 and the six bytes.
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    for (const std::string& line : lines) {
        // A line without '=' is all name with an empty value; a repeated name is written into the
        // block again.
        size_t eq = line.find('=');
        std::string name = line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        const Item* item = nullptr;
        for (const Item& candidate : items)
            if (name == candidate.name)
                item = &candidate;
        if (!item)
            throw DbError("Unknown connection parameter \"" + name + "\".");
        dpb += item->code;
        if (item->numeric) {
            // Numeric values are one byte after a length of 1, so "sql_dialect=3" adds the tag, 1
            // and 3; text that is not a number parses as 0.
            long number = std::strtol(value.c_str(), nullptr, 10);
            dpb += static_cast<char>(1);
            dpb += static_cast<char>(number);
        } else {
            // One length byte: a longer value would be written with a
            // wrapped length and misread by the server.
            if (value.size() > 255)
                throw DbError("Connection parameter \"" + name + "\" is longer than 255 bytes.");
            dpb += static_cast<char>(value.size());
            dpb += value;
        }
    }
    return dpb;
}

std::string buildTpb(const std::vector<std::string>& lines) {
    // Each word adds its one-byte tag after the version byte, in the given order; an empty list
    // gives the version byte alone.
    std::string tpb(1, static_cast<char>(isc_tpb_version3));
    for (const std::string& line : lines) {
        if (line == "read")
            tpb += static_cast<char>(isc_tpb_read);
        else if (line == "write")
            tpb += static_cast<char>(isc_tpb_write);
        else if (line == "nowait")
            tpb += static_cast<char>(isc_tpb_nowait);
        else if (line == "rec_version")
            tpb += static_cast<char>(isc_tpb_rec_version);
        else if (line == "read_committed")
            tpb += static_cast<char>(isc_tpb_read_committed);
        else
            throw DbError("Unknown transaction parameter \"" + line + "\".");
    }
    return tpb;
}

// ---------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database() {
    try {
        Disconnect();
    } catch (...) {
    }
}

void Database::setDatabaseName(const std::string& name) {
    if (name == name_)
        return;
    if (IsConnected())
        throw DbError(kDbOpen);
    name_ = name;
}

void Database::clearParams() {
    if (IsConnected())
        throw DbError(kDbOpen);
    params_.clear();
}

void Database::addParam(const std::string& line) {
    if (IsConnected())
        throw DbError(kDbOpen);
    params_.push_back(line);
}

void Database::Connect() {
    if (IsConnected())
        throw DbError(kDbOpen);
    if (name_.empty())
        throw DbError("Database name is missing.");
    std::string dpb = buildDpb(params_);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_attach_database(status, 0, name_.c_str(), &handle, static_cast<short>(dpb.size()),
                        dpb.data());
    check(status);
    handle_ = handle;

    // A database of a lower dialect lowers the dialect asked for.
    char item = isc_info_db_sql_dialect;
    char reply[32] = {};
    // The reply is the item tag, a two-byte little-endian length, then the value. When the query
    // fails or another tag comes back, dialect stays 1 and SQLDialect becomes 1; otherwise
    // SQLDialect 3 on a dialect 1 database becomes 1, and it is never raised.
    int dialect = 1;
    isc_database_info(status, &handle_, 1, &item, sizeof reply, reply);
    if (!failed(status) && reply[0] == isc_info_db_sql_dialect) {
        short len = static_cast<short>(isc_vax_integer(reply + 1, 2));
        dialect = static_cast<int>(isc_vax_integer(reply + 3, len));
    }
    if (dialect < SQLDialect)
        SQLDialect = dialect;
}

// Transactions end first, closing their statements' cursors, then statements are freed while the
// handle is still valid, and only then is the attachment detached.
void Database::Disconnect() {
    if (!IsConnected())
        return;
    for (Transaction* tr : transactions_)
        if (tr->IsActive())
            tr->endQuietly();
    for (Statement* st : statements_)
        st->unprepare();
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &handle_);
    if (failed(status)) {
        // A connection the server has already dropped is simply forgotten.
        long code = status[1];
        // These codes mean the connection is already gone, so the handle is cleared without
        // throwing; any other failure throws before handle_ is cleared here.
        if (code == isc_network_error || code == isc_net_read_err || code == isc_net_write_err ||
            code == isc_conn_lost || code == isc_bad_db_handle || code == isc_att_shutdown ||
            code == isc_shutdown) {
            handle_ = 0;
            return;
        }
        throw DbError::fromStatus(status);
    }
    handle_ = 0;
}

// Both handles start at zero: execute_immediate of a CREATE DATABASE statement fills handle with
// the new attachment, which becomes this connection.
void Database::CreateDatabase(const std::string& statement) {
    if (IsConnected())
        throw DbError(kDbOpen);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &handle, &tr, 0, statement.c_str(),
                               static_cast<unsigned short>(SQLDialect), nullptr);
    check(status);
    handle_ = handle;
}

void Database::attach(Transaction* tr) {
    transactions_.push_back(tr);
}
void Database::detach(Transaction* tr) {
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), tr),
                        transactions_.end());
}
void Database::attach(Statement* st) {
    statements_.push_back(st);
}
void Database::detach(Statement* st) {
    statements_.erase(std::remove(statements_.begin(), statements_.end(), st), statements_.end());
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db, std::vector<std::string> trParams)
    : db_(db), params_(std::move(trParams)) {
    // db_ is a reference used again in the destructor, so a Transaction must not outlive its
    // Database.
    db_.attach(this);
}

Transaction::~Transaction() {
    endQuietly();
    db_.detach(this);
}

void Transaction::StartTransaction() {
    if (IsActive())
        return;
    if (!db_.IsConnected())
        throw DbError(kDbNotOpen);
    std::string tpb = buildTpb(params_);
    // On success handle_ receives the new transaction handle; an unknown parameter word has
    // already thrown before any client call.
    TransactionEntry entry{db_.handle(), static_cast<int>(tpb.size()), tpb.data()};
    ISC_STATUS_ARRAY status;
    isc_start_multiple(status, &handle_, 1, &entry);
    check(status);
}

// Committing ends the transaction's cursors on the server, so each registered statement bound to
// this transaction closes its cursor first.
void Transaction::closeCursors() {
    for (Statement* st : db_.statements())
        if (st->transaction() == this)
            st->Close();
}

void Transaction::Commit() {
    if (!IsActive())
        return;
    closeCursors();
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &handle_);
    check(status);
    // handle_ is cleared only after check, so a failed commit leaves the transaction active.
    handle_ = 0;
}

void Transaction::endQuietly() {
    if (!IsActive())
        return;
    closeCursors();
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &handle_);
    // The rollback result is not checked; the handle is cleared whichever way it went.
    if (failed(status))
        isc_rollback_transaction(status, &handle_);
    handle_ = 0;
}

} // namespace tolvenka
