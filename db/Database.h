#pragma once
// The database layer over the Firebird client library's C interface: one
// connection, transactions with parameter blocks, and statement objects.
#include <ibase.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvenka {

// The error raised by this layer. For server and client errors the code is
// the SQLCODE and the message is the SQLCODE text followed by the status
// vector's messages, each ending in a full stop and CR LF.
class DbError : public std::runtime_error {
  public:
    DbError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

    // Builds the error from a status vector.
    static DbError fromStatus(const ISC_STATUS* status);

  private:
    int code_;
};

class Transaction;
class Statement;

// Builds the database parameter block from "name=value" lines.
// Throws DbError for unknown lines and for values longer than 255 bytes.
std::string buildDpb(const std::vector<std::string>& lines);
// Builds a transaction parameter block from TRParams lines.
std::string buildTpb(const std::vector<std::string>& lines);

class Database {
  public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& databaseName() const { return name_; }
    void setDatabaseName(const std::string& name);
    const std::vector<std::string>& params() const { return params_; }
    void clearParams();
    void addParam(const std::string& line);
    int SQLDialect = 3;

    void Connect();
    void Disconnect();
    bool IsConnected() const { return handle_ != 0; }
    // Executes the creation statement (lines of params follow the name) with
    // isc_dsql_execute_immediate and keeps the attachment it returns.
    void CreateDatabase(const std::string& statement);

    isc_db_handle* handle() { return &handle_; }

    // Registration of transactions and statements, so that Disconnect can
    // commit and release them.
    void attach(Transaction* tr);
    void detach(Transaction* tr);
    void attach(Statement* st);
    void detach(Statement* st);
    const std::vector<Transaction*>& transactions() const { return transactions_; }
    const std::vector<Statement*>& statements() const { return statements_; }

  private:
    isc_db_handle handle_ = 0;
    std::string name_;
    std::vector<std::string> params_;
    std::vector<Transaction*> transactions_;
    std::vector<Statement*> statements_;
};

class Transaction {
  public:
    Transaction(Database& db, std::vector<std::string> trParams);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void StartTransaction();
    void Commit();
    bool IsActive() const { return handle_ != 0; }
    // Used by Disconnect: commit, roll back on failure, never throw.
    void endQuietly();
    void forget() { handle_ = 0; }

    Database& database() { return db_; }
    isc_tr_handle* handle() { return &handle_; }

  private:
    void closeCursors();

    Database& db_;
    std::vector<std::string> params_;
    isc_tr_handle handle_ = 0;
};

enum StatementOption : unsigned {
    qoStartTransaction = 1,
    qoAutoCommit = 2,
    qoTrimCharFields = 4,
};

class Statement {
  public:
    // A statement object of the database, bound to a transaction. A statement
    // created by a command starts with ParamCheck on and no options.
    Statement(Database& db, Transaction* tr, unsigned options = 0, bool paramCheck = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    unsigned Options;
    bool ParamCheck;
    void setTransaction(Transaction* tr);
    Transaction* transaction() const { return tr_; }
    void setOption(StatementOption opt, bool on) {
        Options = on ? (Options | opt) : (Options & ~static_cast<unsigned>(opt));
    }
    bool hasOption(StatementOption opt) const { return (Options & opt) != 0; }

    // The text as lines; what is sent is every line followed by CR LF.
    void SetSQL(const std::string& text);
    void SetSQL(const std::vector<std::string>& lines);
    std::string sqlText() const; // what is sent to the server

    void Prepare();
    void Execute();
    bool Eof() const { return !cursorOpen_ || atEnd_; }
    void Next();
    int32_t FieldAsInteger(int index) const;
    std::string FieldAsString(int index) const;
    void SetParamInteger(const std::string& name, int32_t value);
    void SetParamString(const std::string& name, const std::string& value);
    void Close();

    // Drops the prepared statement (used by Disconnect and SetSQL).
    void unprepare();
    // Forgets the cursor without asking the server (the transaction ended).
    void cursorClosedByCommit() {
        cursorOpen_ = false;
        atEnd_ = false;
    }
    bool cursorOpen() const { return cursorOpen_; }

  private:
    struct ParamValue {
        bool set = false;
        bool isInt = false;
        int32_t intValue = 0;
        std::string text;
    };
    void describe();
    void bindParams();
    void fetch();
    void setParam(const std::string& name, const ParamValue& value);

    Database& db_;
    Transaction* tr_;
    std::vector<std::string> lines_;
    isc_stmt_handle handle_ = 0;
    bool prepared_ = false;
    int statementType_ = 0;
    bool cursorOpen_ = false;
    bool atEnd_ = false;
    std::vector<std::string> paramNames_; // in order of the markers
    std::unique_ptr<struct Sqlda> out_;
    std::unique_ptr<struct Sqlda> in_;
    std::vector<std::pair<std::string, ParamValue>> paramValues_;
};

// Replaces each parameter marker (a colon followed by a name, outside
// quotes) with "?" and returns the names in order.
std::string replaceParamMarkers(const std::string& text, std::vector<std::string>& names);

} // namespace tolvenka
