// The private temporary folder of a run on POSIX systems, and the removal of
// those left by runs that were killed outright.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "file_io.h"
#include "paths.h"

namespace howa {

namespace {

// Inside every run's folder from its making on: which run made it. Only a
// folder holding this, as this user's plain file, is ever removed by
// another run.
constexpr const char* kRunMarker = ".howa-run";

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

std::string linkText(const char* path) {
    char buf[256];
    const ssize_t n = ::readlink(path, buf, sizeof buf);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The namespaces a pid and a start time are read in ("pid:[…] time:[…]"):
// runs sharing TMPDIR from another PID namespace (a container) have pids and
// starts of their own, which say nothing here. "" when unknown, also when
// /proc is another namespace's.
std::string runNamespace() {
#ifdef __linux__
    if (linkText("/proc/self") != std::to_string(::getpid())) return {};
    const std::string pid = linkText("/proc/self/ns/pid");
    if (pid.empty()) return {};
    const std::string time = linkText("/proc/self/ns/time");  // boot times differ between time namespaces
    return time.empty() ? pid : pid + " " + time;
#else
    return {};
#endif
}

std::string markerText(long pid, unsigned long long start, const std::string& space) {
    return "howa run\npid " + std::to_string(pid) + "\nstart " + std::to_string(start) + "\nnamespace " +
           (space.empty() ? std::string("unknown") : space) + "\n";
}

// The folder's marker says this run made it in this namespace: a plain file
// of this user's, not a link, holding exactly that text.
bool markedAsRun(const std::string& folder, long pid, unsigned long long start, const std::string& space) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return false;
    const int fd = ::openat(dir, kRunMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(dir);
    if (fd < 0) return false;
    struct stat st {};
    char buf[512];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
        st.st_size < static_cast<off_t>(sizeof buf))
        n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return n > 0 && std::string(buf, static_cast<size_t>(n)) == markerText(pid, start, space);
}

// The private folders of runs that were killed outright (kill -9, a crash):
// named howa-PID-START-xxxxxx, this user's, 0700, marked as made by that run
// in this namespace, and no process of that pid and start is alive. Nothing
// of a living run, of a run elsewhere, or of the user's is touched.
void removeDeadRunsFolders(const std::string& base, const std::string& space) {
#ifdef __linux__
    if (space.empty()) return;  // no telling which runs are alive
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
        if (!markedAsRun(e.path().string(), pid, start, space)) continue;
        std::error_code rm;
        std::filesystem::remove_all(e.path(), rm);
    }
#else
    (void)base;
    (void)space;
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
    const std::string space = runNamespace();
    removeDeadRunsFolders(base, space);
    const long pid = ::getpid();
    const unsigned long long start = processStart(pid);
    std::string folder = fstrAddBackslash(base) + "howa-" + std::to_string(pid) + "-" + std::to_string(start) + "-XXXXXX";
    if (!::mkdtemp(folder.data())) raiseFileError(errno, FileOp::Write, base);
    const std::string marker = markerText(pid, start, space);
    const std::string markerPath = folder + "/" + kRunMarker;
    int failure = 0;
    const int fd = ::open(markerPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = errno;
    } else {
        const ssize_t n = ::write(fd, marker.data(), marker.size());
        if (n != static_cast<ssize_t>(marker.size())) failure = n < 0 ? errno : ENOSPC;
        if (::close(fd) != 0 && failure == 0) failure = errno;
    }
    if (failure != 0) {
        ::unlink(markerPath.c_str());
        ::rmdir(folder.c_str());
        raiseFileError(failure, FileOp::Write, base);
    }
    return fstrAddBackslash(folder);
}

}  // namespace howa
