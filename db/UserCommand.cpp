/*
 * Registers the fixed account OPER with a Firebird service manager. btnAddUserClick builds a
 * service parameter block from the dialog's user name and password, then attaches to the local or
 * remote service manager. It asks for the OPER record through a display-user action and parses the
 * reply with parseUsersReply and ReplyReader. OPER is added only when the reply does not already
 * name it. For a local server, the security database named in firebird.conf is created first when
 * that file is absent. Every failure is caught and shown as one generic message.
 */
#include "db/UserCommand.h"

#include "app/Encoding.h"
#include "db/FirebirdRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tolvenka {

namespace {

// Used both to look up and to add the account, and compared against an upper-cased reply name, so
// it must stay in upper case.
const char* const kOperator = "OPER";

// Status vector rule: the first element 1 with a nonzero second element marks an error, so {1, 0,
// ...} counts as success.
bool failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

void check(const ISC_STATUS* status) {
    if (failed(status))
        throw DbError::fromStatus(status);
}

// A single length byte prefixes the value, which is why values over 255 bytes are rejected rather
// than cut by the char cast. For example, "SYSDBA" becomes the code, the byte 6 and the six
// characters.
void addText1(std::string& block, char code, const std::string& value) {
    if (value.size() > 255)
        throw std::runtime_error("service parameter longer than 255 bytes");
    block += code;
    block += static_cast<char>(value.size());
    block += value;
}

// The length goes in two bytes, low byte first, so a 300-byte value is preceded by 0x2C, 0x01.
void addText2(std::string& block, char code, const std::string& value) {
    if (value.size() > 65535)
        throw std::runtime_error("service parameter too long");
    block += code;
    block += static_cast<char>(value.size() & 0xFF);
    block += static_cast<char>((value.size() >> 8) & 0xFF);
    block += value;
}

// Four bytes, low byte first, so 258 is written as 0x02, 0x01, 0, 0.
void addInt(std::string& block, char code, uint32_t value) {
    block += code;
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A user record of the reply, in the order the service sends it.
struct UserRecord {
    std::string name, first, middle, last;
    int32_t userId = 0, groupId = 0;
};

// Walks the reply forward from p_ to end_. Every read first checks the remaining bytes through
// need, and throws a truncation error instead of reading past the end. Multi-byte integers are
// little-endian.
class ReplyReader {
  public:
    ReplyReader(const char* data, size_t size) : p_(data), end_(data + size) {}
    bool atEnd() const { return p_ >= end_; }
    unsigned char peek() const {
        need(1);
        return static_cast<unsigned char>(*p_);
    }
    unsigned char byte() {
        need(1);
        return static_cast<unsigned char>(*p_++);
    }
    uint32_t u16() {
        need(2);
        // Bytes 0x10, 0x02 give 0x0210, that is 528.
        uint32_t v = static_cast<unsigned char>(p_[0]) | (static_cast<unsigned char>(p_[1]) << 8);
        p_ += 2;
        return v;
    }
    int32_t i32() {
        need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(p_[i])) << (8 * i);
        p_ += 4;
        return static_cast<int32_t>(v);
    }
    // An item is a code byte, a two-byte length and that many bytes of text.
    std::string text(unsigned char code) {
        expect(code);
        uint32_t len = u16();
        need(len);
        std::string s(p_, len);
        p_ += len;
        return s;
    }
    int32_t integer(unsigned char code) {
        expect(code);
        return i32();
    }
    // Consumes the byte even when it does not match, and throws in that case.
    void expect(unsigned char code) {
        if (byte() != code)
            throw std::runtime_error("unexpected reply of the service manager");
    }

  private:
    void need(size_t n) const {
        if (static_cast<size_t>(end_ - p_) < n)
            throw std::runtime_error("truncated reply of the service manager");
    }
    const char* p_;
    const char* end_;
};

} // namespace

// Reads the users of an isc_info_svc_get_users reply: the item byte, a
// two-byte length, the records, and isc_info_end. Anything else is an error.
// Firebird 3 adds an administrator flag (isc_spb_sec_admin and a four-byte
// value) after the group id of each record; it is accepted and skipped.
std::vector<UserRecord> parseUsersReply(const char* data, size_t size);

std::vector<UserRecord> parseUsersReply(const char* data, size_t size) {
    ReplyReader r(data, size);
    r.expect(isc_info_svc_get_users);
    // The declared length is read only to step past it; the loop ends on the isc_info_end byte
    // instead.
    uint32_t length = r.u16();
    (void)length;
    std::vector<UserRecord> users;
    // If the buffer runs out before an end byte appears, peek throws the truncation error.
    while (r.peek() != isc_info_end) {
        UserRecord u;
        u.name = r.text(isc_spb_sec_username);
        u.first = r.text(isc_spb_sec_firstname);
        u.middle = r.text(isc_spb_sec_middlename);
        u.last = r.text(isc_spb_sec_lastname);
        u.userId = r.integer(isc_spb_sec_userid);
        u.groupId = r.integer(isc_spb_sec_groupid);
        // Checked with atEnd first, so a record that ends the data exactly does not trigger the
        // truncation error.
        if (!r.atEnd() && r.peek() == isc_spb_sec_admin)
            r.integer(isc_spb_sec_admin);
        users.push_back(u);
    }
    return users;
}

namespace {

// For the local service manager: the security database the private root
// names must exist before users can be registered in it.
void ensureLocalSecurityDatabase(const std::string& adminUser, const std::string& adminPassword) {
    const char* root = std::getenv("FIREBIRD");
    // Without a FIREBIRD variable, or with an empty one, no configuration is read and nothing is
    // created.
    if (!root || !*root)
        return;
    std::ifstream conf(std::string(root) + "/firebird.conf");
    std::string line, path;
    while (std::getline(conf, line)) {
        const std::string key = "SecurityDatabase = ";
        // Only a line that begins exactly with this key and its single spaces matches. An
        // unreadable file leaves path empty, which returns below.
        if (line.rfind(key, 0) == 0) {
            path = line.substr(key.size());
            break;
        }
    }
    std::error_code ec;
    // The error_code overload keeps exists from throwing. A setting that is absent, or a file
    // already present, ends the function.
    if (path.empty() || std::filesystem::exists(path, ec))
        return;
    // A new security database gets its user table from the first CREATE
    // USER; the embedded engine does not check the password given here.
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    std::string sql = "CREATE DATABASE '" + path + "'";
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr);
    // Only the database creation throws. The later steps just test the status, and the detach runs
    // whether the user was created or not.
    check(status);
    isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
    if (!failed(status)) {
        std::string user = "CREATE USER " + adminUser + " PASSWORD '" + adminPassword + "'";
        isc_dsql_execute_immediate(status, &db, &tr, 0, user.c_str(), 3, nullptr);
        if (failed(status))
            isc_rollback_transaction(status, &tr);
        else
            isc_commit_transaction(status, &tr);
    }
    isc_detach_database(status, &db);
}

// Holds one service handle for the life of a scope. A failed attach throws from the constructor,
// so no destructor runs for it. detach zeroes the handle, so an explicit detach followed by the
// destructor detaches only once.
class ServiceAttachment {
  public:
    ServiceAttachment(const std::string& name, const std::string& spb) {
        ISC_STATUS_ARRAY status;
        isc_service_attach(status, 0, name.c_str(), &handle_,
                           static_cast<unsigned short>(spb.size()), spb.data());
        check(status);
    }
    ~ServiceAttachment() { detach(); }
    void detach() {
        if (handle_) {
            ISC_STATUS_ARRAY status;
            isc_service_detach(status, &handle_);
            handle_ = 0;
        }
    }
    isc_svc_handle* handle() { return &handle_; }

  private:
    isc_svc_handle handle_ = 0;
};

} // namespace

void btnAddUserClick(AppState& s) {
    if (!s.ui.Confirm(W("Добавить пользователя OPER на сервер?")))
        return;
    Boxes b = s.ui.boxes();
    try {
        prepareEmbeddedRoot(s.ProgramDir, b.extPath);
        std::string service;
        if (b.remote) {
            if (b.serverName.empty())
                throw std::runtime_error("server name is missing");
            // A remote server "db1" gives the service name "db1:service_mgr".
            service = b.serverName + ":service_mgr";
        } else {
            service = "service_mgr";
            ensureLocalSecurityDatabase(b.userName, b.password);
        }
        std::string spb;
        // The block starts with the version bytes, then the user name and password, each with a
        // one-byte length.
        spb += static_cast<char>(isc_spb_version);
        spb += static_cast<char>(isc_spb_current_version);
        addText1(spb, isc_spb_user_name, b.userName);
        addText1(spb, isc_spb_password, b.password);
        ServiceAttachment svc(service, spb);

        ISC_STATUS_ARRAY status;
        std::string display(1, static_cast<char>(isc_action_svc_display_user));
        addText2(display, isc_spb_sec_username, kOperator);
        isc_service_start(status, svc.handle(), nullptr,
                          static_cast<unsigned short>(display.size()), display.data());
        check(status);
        char item = isc_info_svc_get_users;
        // The buffer is zero-filled and parsed at its full size. Bytes after the end item are
        // never read.
        std::string reply(32000, '\0');
        isc_service_query(status, svc.handle(), nullptr, 0, nullptr, 1, &item,
                          static_cast<unsigned short>(reply.size()), reply.data());
        check(status);
        std::vector<UserRecord> users = parseUsersReply(reply.data(), reply.size());

        // Only the first record counts. Its ASCII letters are upper-cased, so an existing "oper"
        // matches and is not added again.
        std::string first = users.empty() ? std::string() : users.front().name;
        for (char& c : first)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        if (first == kOperator) {
            s.ui.ShowInfo(W("Пользователь уже добавлен"));
        } else {
            std::string add(1, static_cast<char>(isc_action_svc_add_user));
            addText2(add, isc_spb_sec_username, kOperator);
            addInt(add, isc_spb_sec_userid, 0);
            addInt(add, isc_spb_sec_groupid, 0);
            addText2(add, isc_spb_sec_password, TOLVENKA_OPERATOR_PASSWORD);
            addText2(add, isc_spb_sec_firstname, "Operator");
            addText2(add, isc_spb_sec_middlename, "Of");
            addText2(add, isc_spb_sec_lastname, "Database");
            isc_service_start(status, svc.handle(), nullptr,
                              static_cast<unsigned short>(add.size()), add.data());
            check(status);
        }
        // On the exception paths, the destructor performs this detach during unwinding.
        svc.detach();
    } catch (const std::exception&) {
        s.ui.ShowInfo(W("Ошибка при добавлении пользователя"));
    }
}

} // namespace tolvenka
