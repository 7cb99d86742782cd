/*
 * Runs SQL through a DSQL statement handle on the statement's transaction. SetSQL stores the text
 * as lines; Prepare turns named markers into "?", prepares the text, learns the statement type and
 * describes columns and parameters into two Sqlda buffers. Execute prepares on demand, binds
 * stored values by marker name, then opens a cursor on the first row for a SELECT, runs a
 * procedure into the column buffers, or runs anything else, committing afterwards under
 * qoAutoCommit. The field readers convert the current row's buffers, and unprepare resets all
 * prepared state.
 */
#include "db/Database.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tolvenka {

namespace {

const char* const kDbNotOpen = "Cannot perform operation -- DB is not open.";

bool failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

void check(const ISC_STATUS* status) {
    if (failed(status))
        throw DbError::fromStatus(status);
}

int64_t pow10i(int n) {
    int64_t v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Splits a text into lines at CR LF, bare CR or bare LF; a final line break
// ends the last line without starting another one.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    size_t i = 0;
    // pending marks characters since the last break, so "a\r\n" gives one line, "a\r\nb" two,
    // "\n\n" two empty lines and an empty text none.
    bool pending = false;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++i;
            continue;
        }
        current += c;
        pending = true;
        ++i;
    }
    if (pending)
        lines.push_back(current);
    return lines;
}

// Any byte of 128 or more continues a name, so non-ASCII characters are taken into it whole.
bool isNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c >= 128;
}

} // namespace

// Inside a quote every character is copied until the same quote character, so a doubled '' closes
// and reopens it, and "WHERE N = ':x' AND ID = :id" becomes "WHERE N = ':x' AND ID = ?" with names
// {"ID"}. A repeated marker name is listed once per occurrence.
std::string replaceParamMarkers(const std::string& text, std::vector<std::string>& names) {
    names.clear();
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < text.size() && isNameChar(text[i + 1])) {
            size_t j = i + 1;
            while (j < text.size() && isNameChar(text[j]))
                ++j;
            std::string name = text.substr(i + 1, j - i - 1);
            // Only ASCII letters are upper-cased, as setParam does with its keys, so the marker
            // ":id" and the key "Id" both become "ID".
            for (char& ch : name)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 32);
            names.push_back(name);
            out += '?';
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// An XSQLDA with buffers for its variables.
struct Sqlda {
    // calloc zeroes the descriptor; room is made for at least one variable, and sqld is filled in
    // later by prepare or describe.
    explicit Sqlda(int n) {
        if (n < 1)
            n = 1;
        raw = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        raw->version = SQLDA_VERSION1;
        raw->sqln = static_cast<ISC_SHORT>(n);
    }
    ~Sqlda() { std::free(raw); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
    // Each column gets sqllen bytes, 2 more for a VARYING's length prefix and one spare, so
    // VARCHAR(10) gets 13. The low bit of sqltype asks the library to report NULL through sqlind.
    // sqldata and sqlind point into the vectors, which must not be resized afterwards.
    void allocate() {
        buffers.assign(raw->sqld, {});
        indicators.assign(raw->sqld, 0);
        for (int i = 0; i < raw->sqld; ++i) {
            XSQLVAR& var = raw->sqlvar[i];
            size_t size = var.sqllen;
            if ((var.sqltype & ~1) == SQL_VARYING)
                size += 2;
            buffers[i].assign(size + 1, 0);
            var.sqldata = buffers[i].data();
            var.sqlind = &indicators[i];
            var.sqltype |= 1;
        }
    }
    XSQLDA* raw;
    std::vector<std::vector<char>> buffers;
    std::vector<ISC_SHORT> indicators;
};

Statement::Statement(Database& db, Transaction* tr, unsigned options, bool paramCheck)
    : Options(options), ParamCheck(paramCheck), db_(db), tr_(tr) {
    db_.attach(this);
}

Statement::~Statement() {
    unprepare();
    db_.detach(this);
}

void Statement::setTransaction(Transaction* tr) {
    if (cursorOpen_)
        Close();
    tr_ = tr;
}

void Statement::SetSQL(const std::string& text) {
    SetSQL(splitLines(text));
}

// Stored parameter values are dropped with the old text, so values must be set after SetSQL.
void Statement::SetSQL(const std::vector<std::string>& lines) {
    if (cursorOpen_)
        throw DbError("Cannot change the statement text while its cursor is open.");
    unprepare();
    lines_ = lines;
    paramValues_.clear();
}

std::string Statement::sqlText() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The server handle is freed only while connected; otherwise it is just forgotten. The cursor
// flags and both descriptors are reset either way.
void Statement::unprepare() {
    if (handle_ != 0) {
        if (db_.IsConnected()) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &handle_, DSQL_drop);
        }
        handle_ = 0;
    }
    prepared_ = false;
    cursorOpen_ = false;
    atEnd_ = false;
    out_.reset();
    in_.reset();
}

void Statement::Prepare() {
    if (!tr_)
        throw DbError("The statement has no transaction.");
    if (hasOption(qoStartTransaction) && !tr_->IsActive())
        tr_->StartTransaction();
    if (!db_.IsConnected())
        throw DbError(kDbNotOpen);
    std::string text = sqlText();
    // Whitespace-only text, including no lines at all, is refused before any server call.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw DbError("The statement text is empty.");
    if (prepared_)
        unprepare();

    std::string sent = text;
    paramNames_.clear();
    // With ParamCheck off the text goes as written and paramNames_ stays empty, so bindParams
    // finds no value and sends every parameter as NULL.
    if (ParamCheck)
        sent = replaceParamMarkers(text, paramNames_);

    ISC_STATUS_ARRAY status;
    isc_dsql_alloc_statement2(status, db_.handle(), &handle_);
    check(status);
    // A one-variable descriptor is enough for prepare to report the column count in sqld; describe
    // enlarges it when needed.
    out_ = std::make_unique<Sqlda>(1);
    isc_dsql_prepare(status, tr_->handle(), &handle_, 0, sent.c_str(),
                     static_cast<unsigned short>(db_.SQLDialect), out_->raw);
    // The error is taken from the status first, then the half-made handle is dropped, leaving the
    // statement unprepared.
    if (failed(status)) {
        DbError error = DbError::fromStatus(status);
        unprepare();
        throw error;
    }

    char item = isc_info_sql_stmt_type;
    char reply[16] = {};
    isc_dsql_sql_info(status, &handle_, 1, &item, sizeof reply, reply);
    if (failed(status)) {
        DbError error = DbError::fromStatus(status);
        unprepare();
        throw error;
    }
    statementType_ = 0;
    if (reply[0] == isc_info_sql_stmt_type) {
        short len = static_cast<short>(isc_vax_integer(reply + 1, 2));
        statementType_ = static_cast<int>(isc_vax_integer(reply + 3, len));
    }
    // Statements that start a transaction or read or write blob segments are refused and dropped.
    if (statementType_ == isc_info_sql_stmt_start_trans ||
        statementType_ == isc_info_sql_stmt_get_segment ||
        statementType_ == isc_info_sql_stmt_put_segment) {
        unprepare();
        throw DbError("Not permitted.");
    }
    describe();
    prepared_ = true;
}

void Statement::describe() {
    ISC_STATUS_ARRAY status;
    int columns = out_->raw->sqld;
    // When sqld exceeds sqln the columns did not fit: a 5-column SELECT reports sqld 5 with sqln
    // 1, so a 5-variable descriptor is described again.
    if (columns > out_->raw->sqln) {
        out_ = std::make_unique<Sqlda>(columns);
        isc_dsql_describe(status, &handle_, 1, out_->raw);
        check(status);
    }
    out_->allocate();

    in_ = std::make_unique<Sqlda>(1);
    isc_dsql_describe_bind(status, &handle_, 1, in_->raw);
    check(status);
    int params = in_->raw->sqld;
    if (params > in_->raw->sqln) {
        in_ = std::make_unique<Sqlda>(params);
        isc_dsql_describe_bind(status, &handle_, 1, in_->raw);
        check(status);
    }
}

void Statement::bindParams() {
    XSQLDA* da = in_->raw;
    int count = da->sqld;
    in_->buffers.assign(count, {});
    in_->indicators.assign(count, -1);
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = da->sqlvar[i];
        const ParamValue* value = nullptr;
        // The value of input variable i is looked up by the marker name at position i; a variable
        // with no name, no stored value or ParamCheck off gets none.
        if (ParamCheck && i < static_cast<int>(paramNames_.size())) {
            for (const auto& [name, v] : paramValues_)
                if (name == paramNames_[i] && v.set)
                    value = &v;
        }
        // For CHAR and VARCHAR parameters the described character set is kept for the string sent;
        // every other described type is replaced by the type chosen below.
        short described = var.sqltype & ~1;
        short charset = (described == SQL_TEXT || described == SQL_VARYING) ? var.sqlsubtype : 0;
        if (!value) {
            // Unset parameters are sent as NULL.
            in_->buffers[i].assign(8, 0);
            // The indicator stays at -1 from the assign above, which marks NULL; the variable is
            // retyped as a nullable 4-byte integer over a zeroed buffer.
            var.sqltype = SQL_LONG | 1;
            var.sqllen = 4;
            var.sqlscale = 0;
            var.sqldata = in_->buffers[i].data();
            var.sqlind = &in_->indicators[i];
            continue;
        }
        in_->indicators[i] = 0;
        // Integers are sent as SQL_LONG and strings as SQL_TEXT of their exact length, leaving
        // conversion to the described type to the server.
        if (value->isInt) {
            in_->buffers[i].assign(4, 0);
            std::memcpy(in_->buffers[i].data(), &value->intValue, 4);
            var.sqltype = SQL_LONG | 1;
            var.sqllen = 4;
            var.sqlscale = 0;
            var.sqlsubtype = 0;
        } else {
            in_->buffers[i].assign(value->text.begin(), value->text.end());
            in_->buffers[i].push_back(0);
            var.sqltype = SQL_TEXT | 1;
            var.sqllen = static_cast<ISC_SHORT>(value->text.size());
            var.sqlscale = 0;
            var.sqlsubtype = charset;
        }
        var.sqldata = in_->buffers[i].data();
        var.sqlind = &in_->indicators[i];
    }
}

void Statement::Execute() {
    if (!tr_)
        throw DbError("The statement has no transaction.");
    if (hasOption(qoStartTransaction) && !tr_->IsActive())
        tr_->StartTransaction();
    if (!prepared_)
        Prepare();
    bindParams();
    XSQLDA* in = in_->raw->sqld > 0 ? in_->raw : nullptr;
    ISC_STATUS_ARRAY status;
    if (statementType_ == isc_info_sql_stmt_select ||
        statementType_ == isc_info_sql_stmt_select_for_upd) {
        // Re-executing a SELECT closes the old cursor; the new one is positioned on its first row,
        // or at end when there is none.
        if (cursorOpen_)
            Close();
        isc_dsql_execute(status, tr_->handle(), &handle_, 1, in);
        check(status);
        cursorOpen_ = true;
        atEnd_ = false;
        fetch();
    } else if (statementType_ == isc_info_sql_stmt_exec_procedure) {
        // Procedure output is written straight into the column buffers; no cursor is opened.
        isc_dsql_execute2(status, tr_->handle(), &handle_, 1, in,
                          out_->raw->sqld > 0 ? out_->raw : nullptr);
        check(status);
    } else {
        isc_dsql_execute(status, tr_->handle(), &handle_, 1, in);
        check(status);
    }
    // Commit closes the cursors of this transaction's statements, including one this call has just
    // opened.
    if (hasOption(qoAutoCommit))
        tr_->Commit();
}

void Statement::fetch() {
    ISC_STATUS_ARRAY status;
    ISC_STATUS rc = isc_dsql_fetch(status, &handle_, 1, out_->raw);
    // 100 is the end of rows: atEnd_ makes Eof true while the buffers still hold the last row.
    if (rc == 100) {
        atEnd_ = true;
        return;
    }
    if (failed(status)) {
        DbError error = DbError::fromStatus(status);
        Close();
        throw error;
    }
}

void Statement::Next() {
    if (!cursorOpen_)
        throw DbError("The statement has no open cursor.");
    if (atEnd_)
        return;
    fetch();
}

void Statement::Close() {
    // DSQL_close ends only the cursor; the prepared handle stays, so Execute can reopen it without
    // preparing again.
    if (cursorOpen_ && handle_ != 0 && db_.IsConnected()) {
        ISC_STATUS_ARRAY status;
        // A cursor or statement the server has already closed is no error here.
        isc_dsql_free_statement(status, &handle_, DSQL_close);
    }
    cursorOpen_ = false;
    atEnd_ = false;
}

namespace {

const XSQLVAR& columnVar(const XSQLDA* da, int index) {
    // Indexes are zero-based and checked against sqld; a statement never prepared has no
    // descriptor, so every index fails.
    if (!da || index < 0 || index >= da->sqld)
        throw DbError("Column index " + std::to_string(index) + " out of range.");
    return da->sqlvar[index];
}

bool isNull(const XSQLVAR& var) {
    return (var.sqltype & 1) && var.sqlind && *var.sqlind < 0;
}

std::string textOf(const XSQLVAR& var, bool trim) {
    std::string s;
    short type = var.sqltype & ~1;
    // SQL_TEXT is fixed length, so a CHAR(5) value "ab" arrives as "ab   " and trims to "ab"; a
    // VARYING value starts with its two-byte length. Only trailing spaces are trimmed, and all
    // spaces give an empty text.
    if (type == SQL_TEXT) {
        s.assign(var.sqldata, var.sqllen);
    } else {
        unsigned short len = 0;
        std::memcpy(&len, var.sqldata, 2);
        s.assign(var.sqldata + 2, len);
    }
    if (trim) {
        size_t end = s.find_last_not_of(' ');
        s.erase(end == std::string::npos ? 0 : end + 1);
    }
    return s;
}

std::string scaledToString(int64_t value, int scale) {
    if (scale >= 0) {
        return std::to_string(value * pow10i(scale));
    }
    int digits = -scale;
    bool negative = value < 0;
    // Negating through unsigned keeps the most negative value representable. 12345 at scale -2
    // gives "123.45"; -5 at scale -3 gives fraction "5", padded to "005", so "-0.005".
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : value;
    uint64_t div = static_cast<uint64_t>(pow10i(digits));
    std::string frac = std::to_string(magnitude % div);
    frac.insert(0, digits - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / div) + "." + frac;
}

int64_t exactValue(const XSQLVAR& var) {
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, var.sqldata, 2);
        return v;
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, var.sqldata, 4);
        return v;
    }
    default: {
        int64_t v;
        std::memcpy(&v, var.sqldata, 8);
        return v;
    }
    }
}

} // namespace

int32_t Statement::FieldAsInteger(int index) const {
    // The index is checked before the row, so a bad index reports out of range even with no
    // current row; NULL reads as 0.
    const XSQLVAR& var = columnVar(out_ ? out_->raw : nullptr, index);
    if (Eof())
        throw DbError("No current row.");
    if (isNull(var))
        return 0;
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        int64_t v = exactValue(var);
        // A scaled value rounds half away from zero: 1250 at scale -2 is 12.5 and gives 13.
        if (var.sqlscale < 0) {
            double d = static_cast<double>(v) / static_cast<double>(pow10i(-var.sqlscale));
            return static_cast<int32_t>(std::llround(d));
        }
        return static_cast<int32_t>(v * pow10i(var.sqlscale));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, var.sqldata, 4);
        return static_cast<int32_t>(std::lround(f));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, var.sqldata, 8);
        return static_cast<int32_t>(std::llround(d));
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        // Text is trimmed on both sides and must then be a whole integer with an optional sign: "
        // 42 " gives 42, while "4x" and an empty text throw.
        std::string s = textOf(var, true);
        size_t start = s.find_first_not_of(' ');
        s.erase(0, start == std::string::npos ? s.size() : start);
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0')
            throw DbError("'" + s + "' is not a valid integer value.");
        return static_cast<int32_t>(v);
    }
    case SQL_BOOLEAN:
        return var.sqldata[0] ? 1 : 0;
    default:
        throw DbError("Column " + std::to_string(index) + " cannot be read as an integer.");
    }
}

std::string Statement::FieldAsString(int index) const {
    const XSQLVAR& var = columnVar(out_ ? out_->raw : nullptr, index);
    if (Eof())
        throw DbError("No current row.");
    if (isNull(var))
        return std::string();
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return textOf(var, hasOption(qoTrimCharFields));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scaledToString(exactValue(var), var.sqlscale);
    // Floats print with 7 significant digits and doubles with 15, using %g, which switches to
    // exponent form for very large or small values.
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, var.sqldata, 4);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.7g", f);
        return buf;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, var.sqldata, 8);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    case SQL_BOOLEAN:
        return var.sqldata[0] ? "True" : "False";
    // Dates and times are decoded into struct tm and printed as YYYY-MM-DD, HH:MM:SS or both.
    case SQL_TYPE_DATE: {
        struct tm t {};
        isc_decode_sql_date(reinterpret_cast<ISC_DATE*>(var.sqldata), &t);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d", &t);
        return buf;
    }
    case SQL_TYPE_TIME: {
        struct tm t {};
        isc_decode_sql_time(reinterpret_cast<ISC_TIME*>(var.sqldata), &t);
        char buf[32];
        std::strftime(buf, sizeof buf, "%H:%M:%S", &t);
        return buf;
    }
    case SQL_TIMESTAMP: {
        struct tm t {};
        isc_decode_timestamp(reinterpret_cast<ISC_TIMESTAMP*>(var.sqldata), &t);
        char buf[48];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &t);
        return buf;
    }
    default:
        return std::string();
    }
}

void Statement::setParam(const std::string& name, const ParamValue& value) {
    // Names compare as the server stores unquoted identifiers: in upper case.
    std::string key = name;
    for (char& ch : key)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 32);
    // A name set again replaces its earlier value, so each key appears once.
    for (auto& [n, v] : paramValues_)
        if (n == key) {
            v = value;
            return;
        }
    paramValues_.push_back({key, value});
}

// SetParamInteger("id", 5) fills every :id, :Id or :ID marker of the text.
void Statement::SetParamInteger(const std::string& name, int32_t value) {
    setParam(name, ParamValue{true, true, value, {}});
}

void Statement::SetParamString(const std::string& name, const std::string& value) {
    setParam(name, ParamValue{true, false, 0, value});
}

} // namespace tolvenka
