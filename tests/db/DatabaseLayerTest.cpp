// The database layer against a real embedded Firebird engine.
#include "app/Encoding.h"
#include "db/Database.h"
#include "tests/support/FirebirdTestEnv.h"

#include <gtest/gtest.h>

using namespace tolvenka;

namespace {

// Both sets use nowait, rec_version and read_committed and differ only in access mode.
const std::vector<std::string> kWriteParams = {"write", "nowait", "rec_version", "read_committed"};
const std::vector<std::string> kReadParams = {"read", "nowait", "rec_version", "read_committed"};

// A fresh database with the connection lines the window uses.
struct Fixture {
    // Declared first so that both transactions are constructed with an existing Database.
    Database db;
    Transaction trWrite{db, kWriteParams};
    Transaction trRead{db, kReadParams};

    // The dialect is used for creation and for the sql_dialect connection line.
    explicit Fixture(int dialect = 3) {
        std::string path = newTestDatabasePath("layer");
        // Set before creation so that the new database is created in this dialect.
        db.SQLDialect = dialect;
        db.CreateDatabase("CREATE DATABASE '" + path +
                          "' USER 'SYSDBA'\r\nPASSWORD 'x'\r\nDEFAULT CHARACTER SET WIN1251\r\n");
        // Disconnected before the params change, because addParam throws while connected.
        db.Disconnect();
        db.setDatabaseName(path);
        // Drops the params the creation left, so that only the four connection lines are sent.
        db.clearParams();
        db.addParam("user_name=SYSDBA");
        db.addParam("password=x");
        db.addParam("sql_dialect=" + std::to_string(dialect));
        db.addParam("lc_ctype=WIN1251");
        // Reset to 3 before connecting, so that a dialect-1 database visibly lowers it during
        // Connect.
        db.SQLDialect = 3;
        db.Connect();
    }

    // Auto-commit on the write transaction: the change is committed when exec returns.
    void exec(const std::string& sql) {
        Statement st(db, &trWrite, qoStartTransaction | qoAutoCommit, false);
        st.SetSQL(sql);
        st.Execute();
    }

    // Runs on the read transaction, which stays active after the call.
    int count(const std::string& table) {
        Statement st(db, &trRead, qoStartTransaction, false);
        st.SetSQL("select count(*) from " + table);
        st.Execute();
        return st.FieldAsInteger(0);
    }
};

} // namespace

// A single leading byte comes first, then one entry for each line in line order. An empty password
// still gives an entry with an empty value, and "password=a=b" splits only at its first equals
// sign.
TEST(Dpb, BytesOfTypicalAndRolelessConnection) {
    struct Case {
        std::vector<std::string> lines;
        std::string expected;
    };
    const std::string head(1, '\x01');
    const Case cases[] = {
        {{"user_name=SYSDBA", "password=trelbovix", "sql_role_name=ADM", "sql_dialect=3",
          "lc_ctype=WIN1251"},
         head + std::string("\x1c\x06SYSDBA", 8) + std::string("\x1d\x09trelbovix", 11) +
             std::string("\x3c\x03"
                         "ADM",
                         5) +
             std::string("\x3f\x01\x03", 3) + std::string("\x30\x07WIN1251", 9)},
        {{"user_name=SYSDBA", "password=", "sql_dialect=1", "lc_ctype=WIN1251"},
         head + std::string("\x1c\x06SYSDBA", 8) + std::string("\x1d\x00", 2) +
             std::string("\x3f\x01\x01", 3) + std::string("\x30\x07WIN1251", 9)},
        {{"password=a=b"},
         head + std::string("\x1d\x03"
                            "a=b",
                            5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildDpb(c.lines), c.expected);
}

// A 255-byte value is accepted; one more byte throws DbError.
TEST(Dpb, ValueLongerThan255BytesIsRefused) {
    EXPECT_NO_THROW(buildDpb({"password=" + std::string(255, 'p')}));
    EXPECT_THROW(buildDpb({"password=" + std::string(256, 'p')}), DbError);
}

TEST(Tpb, ReadAndWriteTransactions) {
    // The two blocks differ only in their second byte.
    EXPECT_EQ(buildTpb(kReadParams), std::string("\x03\x08\x07\x11\x0f"));
    EXPECT_EQ(buildTpb(kWriteParams), std::string("\x03\x09\x07\x11\x0f"));
}

// Names are upper-cased (":pos" gives "POS") and recorded once per occurrence, so IDN appears
// twice. Markers inside single or double quotes stay as text.
TEST(ParamMarkers, NamesOutsideQuotesBecomeQuestionMarks) {
    struct Case {
        std::string text, sent;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"INSERT INTO T VALUES (:IDN, :pos, :IDN)",
         "INSERT INTO T VALUES (?, ?, ?)",
         {"IDN", "POS", "IDN"}},
        {"select ':A', \":B\" from t where x=:C", "select ':A', \":B\" from t where x=?", {"C"}},
        {"select 1 from t", "select 1 from t", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        EXPECT_EQ(replaceParamMarkers(c.text, names), c.sent);
        EXPECT_EQ(names, c.names);
    }
}

// No connection is needed, because SetSQL only rewrites the text. LF, CR and CRLF each become
// CRLF, and a last line without a break gets one, so "a\nb\rc\r\nd" becomes four lines. Empty text
// stays empty.
TEST(Statement, TextIsSentAsLinesEndedByCrLf) {
    Database db;
    Transaction tr(db, kWriteParams);
    Statement st(db, &tr);
    struct Case {
        std::string text, sent;
    };
    const Case cases[] = {
        {"select 1", "select 1\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        st.SetSQL(c.text);
        EXPECT_EQ(st.sqlText(), c.sent);
    }
}

// Each statement commits on its own, so the failing third statement loses only its own row and
// rows 1, 2, 4 and 5 remain.
TEST(Statement, FiveAutoCommittedStatementsWhereTheThirdFails) {
    Fixture f;
    f.exec("create table T (N integer)");
    Statement q(f.db, &f.trWrite, qoStartTransaction | qoAutoCommit | qoTrimCharFields, false);
    const char* statements[] = {"insert into T values (1)", "insert into T values (2)",
                                "insert into NO_SUCH_TABLE values (3)", "insert into T values (4)",
                                "insert into T values (5)"};
    int failures = 0;
    for (const char* sql : statements) {
        q.Close();
        q.SetSQL(sql);
        try {
            q.Execute();
        } catch (const DbError&) {
            ++failures;
        }
        // Close still runs after a failure, because the catch swallows the DbError and the loop
        // goes on.
        q.Close();
    }
    EXPECT_EQ(failures, 1);
    f.db.Disconnect(); // nothing may be left to a final commit
    f.db.Connect();
    // Counted after a fresh connection, so only committed rows are seen.
    EXPECT_EQ(f.count("T"), 4);
}

// A select that finds nothing is at Eof right after Execute, and Close keeps it there.
TEST(Statement, SelectOfZeroRowsIsAtEofAtOnce) {
    Fixture f;
    f.exec("create table T (N integer)");
    Statement q(f.db, &f.trRead, qoStartTransaction | qoTrimCharFields, false);
    q.SetSQL("select N from T");
    q.Execute();
    EXPECT_TRUE(q.Eof());
    q.Close();
    EXPECT_TRUE(q.Eof());
}

TEST(Statement, NamedParameterUsedTwiceSetsBothPlaces) {
    Fixture f;
    f.exec("create table T (A integer, B integer, S varchar(20))");
    Statement ins(f.db, &f.trWrite, qoStartTransaction | qoAutoCommit);
    // Both :X markers take the one value set below, so B receives 7 + 1 = 8.
    ins.SetSQL("insert into T (A, B, S) values (:X, :X + 1, :S)");
    ins.Prepare();
    ins.SetParamInteger("X", 7);
    ins.SetParamString("S", W("Ленина"));
    ins.Execute();

    Statement sel(f.db, &f.trRead, qoStartTransaction | qoTrimCharFields);
    // No explicit Prepare here; the parameters set before Execute are still bound.
    sel.SetSQL("select A, B, S from T where S = :S and A = :A");
    sel.SetParamString("S", W("Ленина"));
    sel.SetParamInteger("A", 7);
    sel.Execute();
    ASSERT_FALSE(sel.Eof());
    EXPECT_EQ(sel.FieldAsInteger(0), 7);
    EXPECT_EQ(sel.FieldAsInteger(1), 8);
    EXPECT_EQ(sel.FieldAsString(2), W("Ленина"));
    sel.Next();
    EXPECT_TRUE(sel.Eof());
}

// NULL reads as 0 and as empty text. Numeric 2.5 reads as integer 3 and as the string "2.50" with
// its two decimals. Char(4) 'ab  ' is trimmed while qoTrimCharFields is set.
TEST(Statement, FieldConversions) {
    Fixture f;
    Statement q(f.db, &f.trRead, qoStartTransaction | qoTrimCharFields, false);
    q.SetSQL("select cast(null as integer), cast('42' as char(5)), cast(2.5 as numeric(9,2)), "
             "cast('ab  ' as char(4)), cast(-7 as bigint) from rdb$database");
    q.Execute();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldAsInteger(0), 0);
    EXPECT_EQ(q.FieldAsString(0), "");
    EXPECT_EQ(q.FieldAsInteger(1), 42);
    EXPECT_EQ(q.FieldAsInteger(2), 3);
    EXPECT_EQ(q.FieldAsString(2), "2.50");
    EXPECT_EQ(q.FieldAsString(3), "ab");
    EXPECT_EQ(q.FieldAsInteger(4), -7);
    // Clearing the option after the fetch changes the next read, so the option is checked at each
    // FieldAsString.
    q.Options &= ~qoTrimCharFields;
    EXPECT_EQ(q.FieldAsString(3), "ab  ");
}

TEST(Statement, ServerErrorMessageFormat) {
    Fixture f;
    Statement q(f.db, &f.trWrite, qoStartTransaction | qoAutoCommit, false);
    q.SetSQL("select * from NO_SUCH_TABLE");
    try {
        q.Execute();
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The code is the SQLCODE, whose text starts the message.
        EXPECT_EQ(e.code(), -204);
        std::string m = e.what();
        // The SQLCODE's text, then each status message, each ending in ". CR LF".
        EXPECT_EQ(m.rfind("Undefined name.\r\n", 0), 0u) << m;
        EXPECT_NE(m.find("Dynamic SQL Error.\r\n"), std::string::npos) << m;
        EXPECT_NE(m.find("Table unknown.\r\nNO_SUCH_TABLE.\r\n"), std::string::npos) << m;
        EXPECT_EQ(m.substr(m.size() - 2), "\r\n");
    }
    // The failed statement leaves the transaction active and nothing committed.
    EXPECT_TRUE(f.trWrite.IsActive());
}

TEST(Statement, TransactionStartingStatementIsNotPermitted) {
    Fixture f;
    Statement q(f.db, &f.trWrite, qoStartTransaction, false);
    q.SetSQL("set transaction");
    try {
        q.Execute();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Not permitted.");
    }
}

// Empty text is refused on Execute; after Disconnect, even valid text gets the not-open message.
TEST(Statement, EmptyTextAndClosedConnectionAreRefused) {
    Fixture f;
    Statement q(f.db, &f.trWrite, qoStartTransaction, false);
    q.SetSQL("");
    EXPECT_THROW(q.Execute(), DbError);
    f.db.Disconnect();
    q.SetSQL("select 1 from rdb$database");
    try {
        q.Execute();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform operation -- DB is not open.");
    }
}

// Connect and addParam both throw while connected, a second Disconnect does nothing, and an empty
// name is refused on Connect.
TEST(Database, ConnectWhileConnectedAndWithoutName) {
    Fixture f;
    try {
        f.db.Connect();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform operation -- DB is currently open.");
    }
    EXPECT_THROW(f.db.addParam("user_name=X"), DbError);
    f.db.Disconnect();
    f.db.Disconnect(); // not connected: nothing happens
    f.db.setDatabaseName("");
    try {
        f.db.Connect();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_STREQ(e.what(), "Database name is missing.");
    }
}

TEST(Database, DialectOneDatabaseLowersTheDialect) {
    Fixture f(1);
    // The fixture reset SQLDialect to 3 before Connect, so reading 1 shows that Connect lowered it
    // to the database's dialect.
    EXPECT_EQ(f.db.SQLDialect, 1);
}

// The insert is not committed by itself. Disconnect commits it and ends the transaction, and the
// row is there after reconnecting.
TEST(Database, DisconnectCommitsPendingWork) {
    Fixture f;
    f.exec("create table T (N integer)");
    Statement q(f.db, &f.trWrite, qoStartTransaction, false); // no auto-commit
    q.SetSQL("insert into T values (1)");
    q.Execute();
    EXPECT_TRUE(f.trWrite.IsActive());
    f.db.Disconnect();
    EXPECT_FALSE(f.trWrite.IsActive());
    f.db.Connect();
    EXPECT_EQ(f.count("T"), 1);
}

// Commit ends the cursor, so sel is at Eof. The statement stays prepared, and a second Execute
// starts a new transaction and reads from the first row.
TEST(Transaction, CommitClosesCursorsButKeepsPreparedStatements) {
    Fixture f;
    f.exec("create table T (N integer)");
    f.exec("insert into T values (1)");
    f.exec("insert into T values (2)");
    Statement sel(f.db, &f.trWrite, qoStartTransaction, false);
    sel.SetSQL("select N from T order by N");
    sel.Execute();
    ASSERT_FALSE(sel.Eof());
    f.trWrite.Commit();
    EXPECT_TRUE(sel.Eof());
    sel.Execute(); // still prepared, new transaction
    ASSERT_FALSE(sel.Eof());
    EXPECT_EQ(sel.FieldAsInteger(0), 1);
}
