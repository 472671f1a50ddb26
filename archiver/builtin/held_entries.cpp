#include "held_entries.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "builtin_archiver.h"

namespace howa::builtin {
namespace {

constexpr rlim_t kWantedOpenFiles = 1 << 16;
constexpr rlim_t kOtherOpenFiles = 320;  // the folders kept open (256) and a margin
constexpr size_t kMaxHeld = 1 << 13;     // bounds the memory of the held headers too (about 2 MiB)
constexpr size_t kFewOthers = 16;        // handles the process has open besides
constexpr size_t kMaxFolders = 256;      // enough for deep trees
// The archive, the file being written (and a copy of it), the handles on
// the way to a folder, and what other threads of the process open meanwhile.
constexpr size_t kMargin = 32;

// The handles the process has open now.
size_t openHandles() {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return kFewOthers;
    size_t n = 0;
    while (struct dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    return n > 0 ? n - 1 : 0;  // less the listing's own
}

}  // namespace

void entryTimes(struct archive_entry* e, struct timespec times[2]) {
    times[0] = {0, UTIME_OMIT};
    times[1] = {0, UTIME_OMIT};
    if (archive_entry_atime_is_set(e)) times[0] = {archive_entry_atime(e), archive_entry_atime_nsec(e)};
    if (archive_entry_mtime_is_set(e)) times[1] = {archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
}

// The user can always open and replace what was extracted.
mode_t fileMode(struct archive_entry* e, ExtractionRules* rules) {
    return rules && rules->fileMode >= 0 ? static_cast<mode_t>(rules->fileMode & 0777)
                                         : (archive_entry_perm(e) & 0777) | 0600;
}

int32_t readData(struct archive* in, struct archive_entry* e, NewFile& out, int64_t total) {
    la_int64_t end = 0;
    const void* buf;
    size_t size;
    la_int64_t offset;
    int r;
    while ((r = archive_read_data_block(in, &buf, &size, &offset)) == ARCHIVE_OK) {
        if (!out.write(buf, size, offset) || !workGoesOn(archive_filter_bytes(in, -1), total)) return 1;
        end = std::max<la_int64_t>(end, offset + static_cast<la_int64_t>(size));
    }
    if (r != ARCHIVE_EOF) return kDamagedData;
    // A sparse file may end in a hole.
    if (archive_entry_size_is_set(e)) end = std::max<la_int64_t>(end, archive_entry_size(e));
    struct timespec times[2];
    entryTimes(e, times);
    return out.finish(end, times) ? 0 : 1;
}

ExtractEntry::ExtractEntry(struct archive_entry* e, std::string relPath)
    : type(archive_entry_filetype(e)), perm(archive_entry_perm(e)), rel(std::move(relPath)),
      hardlink(hardlinkOf(e)), symlink(symlinkOf(e)) {
    entryTimes(e, times);
}

bool ExtractEntry::regular() const { return hardlink.empty() && type != AE_IFDIR && type != AE_IFLNK; }

OpenFileRoom::OpenFileRoom() {
    if (::getrlimit(RLIMIT_NOFILE, &old_) != 0) return;
    struct rlimit raised = old_;
    raised.rlim_cur = std::max(old_.rlim_cur, std::min(kWantedOpenFiles, old_.rlim_max));
    changed_ = raised.rlim_cur != old_.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
    const rlim_t limit = changed_ ? raised.rlim_cur : old_.rlim_cur;
    const size_t used = openHandles() + kMargin;
    const size_t free = limit > used ? static_cast<size_t>(limit) - used : 0;
    entries_ = limit / 2 > kOtherOpenFiles ? std::min<size_t>({kMaxHeld, limit / 2 - kOtherOpenFiles, free / 2}) : 0;
    folders_ = std::clamp<size_t>(free - entries_, 1, kMaxFolders);
}

OpenFileRoom::~OpenFileRoom() {
    if (changed_) ::setrlimit(RLIMIT_NOFILE, &old_);
}

int32_t HeldEntries::take(struct archive* in, struct archive_entry* e, const std::string& rel, Verdict verdict) {
    if (entries_.size() >= room_) {
        open_ = false;
        return 0;
    }
    if (verdict == Verdict::Skip) {
        entries_.emplace_back().skip = true;
        return 0;
    }
    ExtractEntry entry(e, rel);
    if (!workGoesOn(archive_filter_bytes(in, -1), total_)) return 1;
    if (entry.regular()) {
        growHandles();
        entry.data = std::make_unique<NewFile>(dir_, rules_);
        // No nameless file to be had here (or no handle left).
        if (entry.data->create(fileMode(e, rules_), true) != 0) {
            open_ = false;
            return 0;
        }
        // The reading goes on while another core writes what it read.
        if (writes_.running()) entry.data->writeBehind(&writes_);
        ++files_;
    }
    if (onEntry_) {
        const la_int64_t done = archive_filter_bytes(in, -1);
        onEntry_(rel, total_ > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total_)) : 0);
    }
    if (entry.data)
        if (int32_t r = readData(in, e, *entry.data, total_); r != 0) {
            if (r == kDamagedData) damaged_ = true;
            open_ = false;
            return r;
        }
    entries_.push_back(std::move(entry));
    return 0;
}

// The table of open files grows by doubling, and in a process of several
// threads each growth waits for all of them to pass a quiet point (an RCU
// grace period, some milliseconds): once the table a process starts with is
// full, it is grown at once to what the held files may take.
void HeldEntries::growHandles() {
    if (files_ + kFewOthers < grownTo_) return;
    grownTo_ = std::max(grownTo_ * 2, room_ + kOtherOpenFiles);
    int probe = ::fcntl(dir_, F_DUPFD_CLOEXEC, static_cast<int>(grownTo_ - 1));
    if (probe >= 0) ::close(probe);
}

}  // namespace howa::builtin
