// The private temporary folder of a run on POSIX systems, and the removal of
// those left by runs that were killed outright.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "file_io.h"
#include "paths.h"

namespace howa {

namespace {

// When a process started, in clock ticks after boot (Linux); 0 when unknown
// or when there is no such process. With the pid it names one run for good,
// as pids are reused.
unsigned long long processStart(long pid) {
#ifdef __linux__
    std::string stat;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buf[1024];
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        stat.assign(buf, n);
    }
    // Field 22; the name in field 2 may hold spaces, so count after its ")".
    size_t at = stat.rfind(')');
    if (at == std::string::npos) return 0;
    int field = 2;
    for (size_t i = at + 1; i < stat.size(); ++i) {
        if (stat[i] != ' ') continue;
        if (++field == 22) return std::strtoull(stat.c_str() + i + 1, nullptr, 10);
    }
#else
    (void)pid;
#endif
    return 0;
}

// The private folders of runs that were killed outright (kill -9, a crash):
// named howa-PID-START-xxxxxx, this user's, 0700, and no process of that
// pid and start is alive. Nothing of a living run is touched.
void removeDeadRunsFolders(const std::string& base) {
#ifdef __linux__
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fsPath(base), ec)) {
        const std::string name = e.path().filename().string();
        long pid = 0;
        unsigned long long start = 0;
        char rest[16] = {};
        if (std::sscanf(name.c_str(), "howa-%ld-%llu-%15s", &pid, &start, rest) != 3 || std::strlen(rest) != 6)
            continue;
        if (!isPrivateFolder(utf8Path(e.path()))) continue;
        if (pid <= 0 || processStart(pid) == start) continue;
        std::error_code rm;
        std::filesystem::remove_all(e.path(), rm);
    }
#else
    (void)base;
#endif
}

}  // namespace

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

std::string privateFolderNamed(const std::string& base, const std::string& name) {
    const std::string path = fstrAddBackslash(base) + name;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) raiseFileError(errno, FileOp::Write, path);
    // Whoever made it first, only a folder of this user's that only they can
    // enter is used; anything else (a link, another user's folder) is refused.
    if (!isPrivateFolder(path)) raiseFileError(EACCES, FileOp::Write, path);
    return fstrAddBackslash(path);
}

std::string makePrivateFolder(const std::string& base) {
    removeDeadRunsFolders(base);
    std::string pattern = fstrAddBackslash(base) + "howa-" + std::to_string(::getpid()) + "-" +
                          std::to_string(processStart(::getpid())) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) raiseFileError(errno, FileOp::Write, base);
    return fstrAddBackslash(pattern);
}

}  // namespace howa
