/*
 * Keeps a fixed table of paths and deletes them on demand. noteCleanup claims a free slot, fills
 * it and marks it ready; forgetCleanup frees it again by the returned index. cleanUpNow reads the
 * ready slots and leaves their states as they are, so another call tries the same paths again. The
 * termination number is a separate atomic that the deletion neither reads nor sets.
 */
#include "cleanup.h"

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace howa {
namespace {

constexpr int kSlots = 32;
constexpr size_t kPathMax = 4096;

// state: 0 free, 1 being filled, 2 ready.
struct Slot {
    std::atomic<int> state{0};
    bool folder = false;
    char path[kPathMax] = {};
};
Slot gSlots[kSlots];
std::atomic<int> gTermination{0};
// A lock inside the atomic could already be held by the thread the signal interrupted, and the
// handler would then wait forever.
static_assert(std::atomic<int>::is_always_lock_free);

#ifndef _WIN32
// The folder's own files go first; getdents64 and unlinkat are plain system
// calls, usable in a handler where opendir is not.
void emptyFolder(const char* path) noexcept {
    int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buf[8192];
    for (;;) {
        long n = ::syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            auto* d = reinterpret_cast<const char*>(buf + at);
            unsigned short reclen = 0;
            // In the kernel's record the length is at byte 16 and the name at 19, after 8-byte
            // inode and offset fields and a type byte.
            std::memcpy(&reclen, d + 16, sizeof reclen);
            const char* name = d + 19;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(dir, name, 0);
            at += reclen;
        }
    }
    ::close(dir);
}
#else
// Called from the console control thread, where any call may be made.
std::wstring wideOf(const char* path) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    std::wstring w(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, path, -1, w.data(), n);
    // The count includes the terminating NUL, dropped here: "C:/a" gives 5, then 4 characters; a
    // failed conversion leaves an empty string.
    w.resize(w.size() - 1);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    // Long paths as well.
    if (w.size() > 2 && w[1] == L':' && w[2] == L'\\') w = L"\\\\?\\" + w;
    return w;
}

void emptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
}
#endif

}  // namespace

int noteCleanup(const std::string& path, bool folder) {
    // 4095 bytes is the longest path that fits with its NUL.
    if (path.size() >= kPathMax) return -1;
    for (int i = 0; i < kSlots; ++i) {
        // Reset on each turn, since a failed exchange overwrites it with the slot's actual state.
        int expected = 0;
        if (!gSlots[i].state.compare_exchange_strong(expected, 1)) continue;
        gSlots[i].folder = folder;
        std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
        // Stored last, so whoever reads 2 finds the flag and path complete; a slot still at 1 is
        // passed over.
        gSlots[i].state.store(2);
        return i;
    }
    return -1;
}

void forgetCleanup(int slot) {
    if (slot >= 0 && slot < kSlots) gSlots[slot].state.store(0);
}

void cleanUpNow() noexcept {
#ifndef _WIN32
    // Partial files first, then folders (which may hold some of them).
    for (int pass = 0; pass < 2; ++pass)
        for (Slot& s : gSlots) {
            if (s.state.load() != 2 || s.folder != (pass == 1)) continue;
            if (s.folder) {
                emptyFolder(s.path);
                ::rmdir(s.path);
            } else {
                ::unlink(s.path);
            }
        }
#else
    for (int pass = 0; pass < 2; ++pass)
        for (Slot& s : gSlots) {
            if (s.state.load() != 2 || s.folder != (pass == 1)) continue;
            const std::wstring path = wideOf(s.path);
            if (s.folder) {
                emptyFolder(path);
                RemoveDirectoryW(path.c_str());
            } else {
                DeleteFileW(path.c_str());
            }
        }
#endif
}

int terminationSignal() noexcept { return gTermination.load(); }
void noteTermination(int signal) noexcept { gTermination.store(signal); }

}  // namespace howa
