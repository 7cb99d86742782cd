/*
 * Turns the argument list into a CommandLine and then into the boxes' values the commands read.
 * Parsing walks the arguments once: value options accept --name value or --name=value, flags
 * refuse a value, and every other word must name a known command and is kept in the order typed.
 * resolveBoxes layers its sources so each later one wins: defaults, the settings file, ISC_USER,
 * the password file or ISC_PASSWORD, then the options. usageText lists commands from the same
 * table the parser checks names against.
 */
#include "cli/CommandLine.h"

#include "app/Encoding.h"
#include "app/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvenka {

namespace {

// Pairs an option name with the CommandLine member it fills, so one loop assigns all such options
// through a pointer to member.
struct ValueOption {
    const char* name;
    std::optional<std::string> CommandLine::*field;
};

const ValueOption kValueOptions[] = {
    {"--database", &CommandLine::database}, {"--remote", &CommandLine::server},
    {"--user", &CommandLine::user},         {"--role", &CommandLine::role},
    {"--charset", &CommandLine::charset},   {"--page-size", &CommandLine::pageSize},
    {"--dbf-dir", &CommandLine::dbfDir},    {"--text-dir", &CommandLine::textDir},
    {"--region", &CommandLine::region},     {"--script", &CommandLine::script},
};

bool knownCommand(const std::string& word) {
    for (const CliCommand& c : cliCommands())
        if (c.name == word)
            return true;
    return false;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with -- are split, at the first '=': --user=a=b gives option --user
        // and value a=b.
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // Consumes the next argument whatever it looks like, so --user --yes sets the user to
        // --yes.
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw std::invalid_argument("option " + arg + " needs a value");
            return args[++i];
        };
        auto flag = [&]() {
            if (inlineValue)
                throw std::invalid_argument("option " + arg + " takes no value");
        };
        if (arg == "--help" || arg == "-h") {
            flag();
            cl.help = true;
            continue;
        }
        if (arg == "--yes" || arg == "--no") {
            flag();
            bool yes = arg == "--yes";
            // Repeating the same answer is accepted; only --yes together with --no is rejected.
            if (cl.answer && *cl.answer != yes)
                throw std::invalid_argument("--yes and --no exclude each other");
            cl.answer = yes;
            continue;
        }
        if (arg == "--print0") {
            flag();
            cl.options.print0 = true;
            continue;
        }
        if (arg == "--ini") {
            cl.iniPath = value();
            continue;
        }
        if (arg == "--password-file") {
            cl.passwordFile = value();
            continue;
        }
        // Rejected with or without a value, including --password=x, since the split above already
        // stripped the value.
        if (arg == "--password") {
            throw std::invalid_argument(
                "the password is never taken from an argument: use ISC_PASSWORD or "
                "--password-file");
        }
        if (arg == "--dialect") {
            std::string v = value();
            // Only the exact strings 1, 2 and 3 pass, so stoi never sees forms like 03 or +2 and
            // cannot throw.
            if (v != "1" && v != "2" && v != "3")
                throw std::invalid_argument("--dialect must be 1, 2 or 3");
            cl.dialect = std::stoi(v);
            continue;
        }
        bool matched = false;
        for (const ValueOption& o : kValueOptions) {
            if (arg == o.name) {
                // A repeated option overwrites its earlier value.
                cl.*(o.field) = value();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // A lone - is not treated as an option and fails below as an unknown command.
        if (arg.rfind("-", 0) == 0 && arg.size() > 1)
            throw std::invalid_argument("unknown option " + arg);
        if (!knownCommand(arg))
            throw std::invalid_argument("unknown command " + arg);
        // Duplicates are kept, so a command named twice runs twice.
        cl.commands.push_back(arg);
    }
    // --help alone is a complete command line; anything else needs at least one command.
    if (!cl.help && cl.commands.empty())
        throw std::invalid_argument("no command given");
    return cl;
}

Boxes resolveBoxes(const CommandLine& cl, const std::string& programDir) {
    Boxes b = defaultBoxes(programDir);
    // An empty --ini means the settings file beside the program.
    LoadSettings(b, cl.iniPath.empty() ? settingsPath(programDir) : cl.iniPath, programDir);

    // An empty ISC_USER counts as unset and leaves the settings file's user.
    if (const char* user = std::getenv("ISC_USER"); user && *user)
        b.userName = utf8ToCp1251(user);
    // The password file wins over ISC_PASSWORD; only its first line counts, with a trailing CR
    // dropped so files with CR LF endings work. An unreadable file is a usage error, exit status
    // 2.
    if (!cl.passwordFile.empty()) {
        std::ifstream in(cl.passwordFile, std::ios::binary);
        if (!in)
            throw std::invalid_argument("cannot read the password file " + cl.passwordFile);
        std::string line;
        std::getline(in, line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        b.password = utf8ToCp1251(line);
    } else if (const char* pw = std::getenv("ISC_PASSWORD"); pw && *pw) {
        b.password = utf8ToCp1251(pw);
    }

    // Texts become Windows-1251; paths stay the file system's bytes.
    auto apply = [](const std::optional<std::string>& v, std::string& box) {
        if (v)
            box = utf8ToCp1251(*v);
    };
    auto applyPath = [](const std::optional<std::string>& v, std::string& box) {
        if (v)
            box = *v;
    };
    applyPath(cl.database, b.database);
    // --remote both ticks Remote and sets the server; without it the Remote state from the
    // settings file stays.
    if (cl.server) {
        b.remote = true;
        b.serverName = utf8ToCp1251(*cl.server);
    }
    apply(cl.user, b.userName);
    apply(cl.role, b.role);
    apply(cl.charset, b.charSet);
    apply(cl.pageSize, b.pageSize);
    if (cl.dialect)
        b.dialect = *cl.dialect;
    applyPath(cl.dbfDir, b.dbfPath);
    applyPath(cl.textDir, b.extPath);
    // Like --remote, --region also ticks its checkbox; without it the settings file decides.
    if (cl.region) {
        b.regionOnly = true;
        b.region = utf8ToCp1251(*cl.region);
    }
    applyPath(cl.script, b.sqlFile);
    return b;
}

std::string usageText() {
    std::ostringstream out;
    out << "Usage: tolvenka-cli [options] command...\n"
           "\n"
           "Runs the commands of the Tolvenka window without a window, in the order given,\n"
           "in one session (state carries from one command to the next, as in one window\n"
           "session), and disconnects at the end. Log lines and messages go to standard\n"
           "output in UTF-8; errors go to standard error. Exit status: 0 when every command\n"
           "ran to its end, 1 when one ended with an error (the rest do not run), 2 for a\n"
           "usage error.\n"
           "\n"
           "Options (unset ones take the window's values: tolvenka.ini beside the program,\n"
           "else the window's defaults; the settings file is never written):\n"
           "  --database PATH      database file (File Name)\n"
           "  --remote SERVER      tick Remote and set Server Name\n"
           "  --user NAME          user (default: ISC_USER, else SYSDBA)\n"
           "  --role ROLE          SQL role\n"
           "  --charset CS         default character set of a database being created\n"
           "  --page-size N        page size of a database being created\n"
           "  --dialect N          SQL dialect, 1 to 3\n"
           "  --dbf-dir DIR        directory of the classifier's DBF files\n"
           "  --text-dir DIR       directory for the exported text files and lists\n"
           "  --region CODE        tick \"Только регион\" and set the region code\n"
           "  --script FILE        SQL script\n"
           "  --yes | --no         answer every question (default: ask on a terminal,\n"
           "                       answer No when standard input is not a terminal)\n"
           "  --ini FILE           settings file to read instead of tolvenka.ini\n"
           "  --password-file FILE read the password from the file's first line\n"
           "  --print0             split: end every statement with a NUL byte\n"
           "  --help               this text\n"
           "\n"
           "The password comes from the environment variable ISC_PASSWORD or from\n"
           "--password-file, else the build's default; never from an argument.\n"
           "\n"
           "Commands:\n";
    for (const CliCommand& c : cliCommands()) {
        std::string name = c.name;
        // Pads names to 12 columns so the help texts line up; the longest listed name,
        // update-data, has 11.
        name.resize(12, ' ');
        out << "  " << name << " " << c.help << "\n";
    }
    return out.str();
}

} // namespace tolvenka
