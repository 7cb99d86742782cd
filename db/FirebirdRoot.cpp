#include "db/FirebirdRoot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tolvenka {

namespace {

const char* const kEngineDir = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

std::string joinRestrict(const std::vector<std::string>& dirs) {
    std::string out;
    for (const std::string& d : dirs) {
        if (d.empty())
            continue;
        if (!out.empty())
            out += ';';
        out += d;
    }
    return out;
}

void writeIfChanged(const fs::path& path, const std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream current;
        current << in.rdbuf();
        if (current.str() == content)
            return;
    }
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
    }
    fs::rename(tmp, path);
}

std::string engineDir() {
    const char* over = std::getenv("TOLVENKA_FIREBIRD_ENGINE_DIR");
    return over && *over ? over : kEngineDir;
}

} // namespace

std::string canonicalDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = dir.empty() ? fs::current_path(ec) : fs::path(dir);
    fs::path c = fs::canonical(p, ec);
    if (ec)
        c = fs::absolute(p, ec).lexically_normal();
    std::string s = c.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

void writeFirebirdRoot(const std::string& rootDir, const FirebirdRootConfig& config) {
    fs::path root(rootDir);
    fs::create_directories(root / "intl");
    fs::create_directories(root / "tmp");
    std::string engine = engineDir();
    for (const char* item : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf"}) {
        fs::path link = root / item;
        std::error_code ec;
        if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == fs::path(engine) / item)
            continue;
        fs::remove(link, ec);
        fs::create_symlink(fs::path(engine) / item, link);
    }
    // The character set library must be a real file next to the root: loaded
    // through a symlink the engine does not find WIN1251.
    for (const char* item : {"libfbintl.so", "fbintl.conf"}) {
        fs::path target = root / "intl" / item;
        std::error_code ec;
        if (!fs::exists(target, ec) ||
            fs::file_size(target, ec) != fs::file_size(fs::path(engine) / "intl" / item, ec)) {
            fs::path tmp = target;
            tmp += ".tmp" + std::to_string(getpid());
            fs::copy_file(fs::path(engine) / "intl" / item, tmp,
                          fs::copy_options::overwrite_existing);
            fs::rename(tmp, target);
        }
    }
    {
        std::error_code ec;
        if (!fs::exists(root / "databases.conf", ec)) {
            std::string content = "# Aliases of this private root.\n";
            writeIfChanged(root / "databases.conf", content);
        }
    }
    std::string conf = "# Private root written by Tolvenka; the first occurrence of a key wins.\n";
    std::string udf = joinRestrict(config.udfDirs);
    std::string ext = joinRestrict(config.extDirs);
    conf += udf.empty() ? "UdfAccess = None\n" : "UdfAccess = Restrict " + udf + "\n";
    conf +=
        ext.empty() ? "ExternalFileAccess = None\n" : "ExternalFileAccess = Restrict " + ext + "\n";
    conf += "SecurityDatabase = " + canonicalDir(rootDir) + "/security3.fdb\n";
    // Sort files and the pages of temporary tables go here, not to /tmp.
    conf += "TempDirectories = " + canonicalDir(rootDir) + "/tmp\n";
    if (config.remotePort > 0) {
        conf += "RemoteServicePort = " + std::to_string(config.remotePort) + "\n";
        conf += "RemoteBindAddress = 127.0.0.1\n";
    }
    writeIfChanged(root / "firebird.conf", conf);
}

void useFirebirdRoot(const std::string& rootDir, const std::string& lockDir) {
    std::error_code ec;
    fs::create_directories(lockDir, ec);
    setenv("FIREBIRD", rootDir.c_str(), 1);
    setenv("FIREBIRD_LOCK", lockDir.c_str(), 1);
    setenv("FIREBIRD_TMP", (fs::path(rootDir) / "tmp").c_str(), 1);
}

void exitAfterClientLibrary(int status) {
    // No fb_shutdown: it unloads the engine while a service thread of the
    // embedded engine may still be finishing, which crashes the process.
    // Every attachment is detached (its work committed) before this point.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

void prepareEmbeddedRoot(const std::string& programDir, const std::string& extPath) {
    static bool done = false;
    if (done)
        return;
    done = true;
    const char* existing = std::getenv("FIREBIRD");
    if (existing && *existing)
        return;

    FirebirdRootConfig config;
    std::string prog = canonicalDir(programDir);
    config.udfDirs.push_back(prog);
    std::error_code ec;
    // An installed program finds the library in the lib folder beside bin.
    for (const char* lib : {"lib", "lib/x86_64-linux-gnu"}) {
        fs::path libDir = fs::path(prog).parent_path() / lib / "tolvenka" / "udf";
        if (fs::is_directory(libDir, ec))
            config.udfDirs.push_back(canonicalDir(libDir.string()));
    }
    config.extDirs.push_back(canonicalDir(extPath));

    // One root per configuration, so that processes with different text
    // directories never rewrite each other's firebird.conf.
    fs::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        base = fs::path(cache) / "tolvenka";
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache" / "tolvenka";
    else
        base = fs::temp_directory_path() / ("tolvenka-" + std::to_string(getuid()));
    size_t hash = std::hash<std::string>{}(joinRestrict(config.udfDirs) + "\n" +
                                           joinRestrict(config.extDirs));
    char name[32];
    std::snprintf(name, sizeof name, "firebird-%016zx", hash);
    fs::path root = base / name;
    try {
        writeFirebirdRoot(root.string(), config);
        useFirebirdRoot(root.string(), (base / "lock").string());
    } catch (const std::exception&) {
        // Without a private root the client library falls back to the
        // system's configuration; the connection then reports what fails.
    }
}

} // namespace tolvenka
