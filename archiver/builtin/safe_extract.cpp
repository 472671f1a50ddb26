#include "safe_extract.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <locale.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "archiver/archiver.h"
#include "builtin_archiver.h"
#include "entry_rules.h"
#include "extract_folder.h"

namespace howa::builtin {
namespace {

struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReadCloser>;

// libarchive converts entry names into the current locale's character set;
// during extraction that is UTF-8 whatever the process locale is.
class Utf8Locale {
public:
    Utf8Locale() {
        loc_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (loc_) old_ = uselocale(loc_);
    }
    ~Utf8Locale() {
        if (loc_) {
            uselocale(old_);
            freelocale(loc_);
        }
    }

private:
    locale_t loc_ = static_cast<locale_t>(0);
    locale_t old_ = static_cast<locale_t>(0);
};

Reader openReader(const std::string& path, ReaderSetup setup) {
    Reader a(archive_read_new());
    setup(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) return nullptr;
    return a;
}

// Archives written on Windows separate with backslashes too.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// What the second reading must find again, entry by entry: the archive
// file could change between the two.
size_t fingerprint(struct archive_entry* e) {
    std::string s = std::to_string(archive_entry_filetype(e)) + '\0' + entryName(e) + '\0' + symlinkOf(e) +
                    '\0' + hardlinkOf(e);
    return std::hash<std::string>{}(s);
}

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

// Copies the entry's data into out and sets its size and times.
int32_t readData(struct archive* in, struct archive_entry* e, NewFile& out, la_int64_t total) {
    la_int64_t end = 0;
    const void* buf;
    size_t size;
    la_int64_t offset;
    int r;
    while ((r = archive_read_data_block(in, &buf, &size, &offset)) == ARCHIVE_OK) {
        if (!out.write(buf, size, offset) || !workGoesOn(archive_filter_bytes(in, -1), total)) return 1;
        end = std::max<la_int64_t>(end, offset + static_cast<la_int64_t>(size));
    }
    if (r != ARCHIVE_EOF) return 1;
    // A sparse file may end in a hole.
    if (archive_entry_size_is_set(e)) end = std::max<la_int64_t>(end, archive_entry_size(e));
    struct timespec times[2];
    entryTimes(e, times);
    return out.finish(end, times) ? 0 : 1;
}

int32_t writeData(struct archive* in, struct archive_entry* e, int dirFd, const std::string& name,
                  ExtractionRules* rules, la_int64_t total) {
    NewFile out(dirFd, rules);
    if (int32_t r = out.create(fileMode(e, rules)); r != 0) return r;
    if (int32_t r = readData(in, e, out, total); r != 0) return r;
    return out.commit(name);
}

// What placing an entry needs, taken from its header.
struct Entry {
    bool skip = false;  // the folder itself
    mode_t type = 0;
    mode_t perm = 0;
    std::string rel, hardlink, symlink;
    struct timespec times[2] = {};
    std::unique_ptr<NewFile> data;  // a regular file's data, held nameless

    Entry() = default;
    Entry(struct archive_entry* e, std::string relPath)
        : type(archive_entry_filetype(e)), perm(archive_entry_perm(e)), rel(std::move(relPath)),
          hardlink(hardlinkOf(e)), symlink(symlinkOf(e)) {
        entryTimes(e, times);
    }
    bool regular() const { return hardlink.empty() && type != AE_IFDIR && type != AE_IFLNK; }
};

struct FolderTimes {
    std::string rel;
    struct timespec times[2];
};

// Makes the entry's folder or link, or names its file through writeFile.
int32_t place(ExtractFolder& dest, const Entry& entry, std::vector<FolderTimes>& folderTimes,
              const std::function<int32_t(int, const std::string&)>& writeFile) {
    int dirFd = -1;
    if (entry.type == AE_IFDIR && entry.hardlink.empty()) {
        if (int32_t f = dest.folder(entry.rel, dirFd, (entry.perm & 0777) | 0700); f != 0) return f;
        // Set at the end: writing into a folder changes its time.
        folderTimes.push_back({entry.rel, {entry.times[0], entry.times[1]}});
        return 0;
    }
    std::string name;
    if (int32_t f = dest.parentOf(entry.rel, dirFd, name); f != 0) return f;
    if (!entry.hardlink.empty()) {
        int fromDir = -1;
        std::string fromName;
        int32_t result = dest.parentOf(safeRelativePath(entry.hardlink), fromDir, fromName);
        return result == 0 ? dest.placeHardLink(fromDir, fromName, dirFd, name) : result;
    }
    if (entry.type == AE_IFLNK) {
        int32_t result = dest.placeSymlink(dirFd, name, entry.symlink);
        if (result == 0) ::utimensat(dirFd, name.c_str(), entry.times, AT_SYMLINK_NOFOLLOW);
        return result;
    }
    return writeFile(dirFd, name);
}

// Each held file keeps a handle open, so the soft limit of open files is
// raised towards the hard one while an extraction runs; the held files take
// at most half of it, leaving room for the folders kept open and the rest
// of the process.
class OpenFileRoom {
public:
    OpenFileRoom() {
        if (::getrlimit(RLIMIT_NOFILE, &old_) != 0) return;
        struct rlimit raised = old_;
        raised.rlim_cur = std::max(old_.rlim_cur, std::min<rlim_t>(kWanted, old_.rlim_max));
        changed_ = raised.rlim_cur != old_.rlim_cur && ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
        const rlim_t limit = changed_ ? raised.rlim_cur : old_.rlim_cur;
        files_ = limit / 2 > kOthers ? std::min<size_t>(kMaxHeld, limit / 2 - kOthers) : 0;
    }
    ~OpenFileRoom() {
        if (changed_) ::setrlimit(RLIMIT_NOFILE, &old_);
    }
    OpenFileRoom(const OpenFileRoom&) = delete;
    OpenFileRoom& operator=(const OpenFileRoom&) = delete;
    size_t files() const { return files_; }

private:
    static constexpr rlim_t kWanted = 1 << 16;
    static constexpr rlim_t kOthers = 320;    // the folders kept open (256) and a margin
    static constexpr size_t kMaxHeld = 1 << 14;  // bounds the memory of the held headers too
    struct rlimit old_ {};
    bool changed_ = false;
    size_t files_ = 0;
};

// The first entries of the archive, read with their data while the headers
// are screened, so that an archive that fits is read once. Files wait
// nameless in the destination until every header has passed.
class Held {
public:
    Held(int dirFd, size_t room, ExtractionRules* rules, la_int64_t total,
         const std::function<void(const std::string&, int)>& onEntry)
        : dir_(dirFd), room_(room), rules_(rules), total_(total), onEntry_(onEntry) {}

    // False once the entries held are all it takes: the rest come from a
    // second reading.
    bool open() const { return open_; }
    std::vector<Entry>& entries() { return entries_; }

    int32_t take(struct archive* in, struct archive_entry* e, const std::string& rel, Verdict verdict) {
        if (entries_.size() >= room_) {
            open_ = false;
            return 0;
        }
        Entry entry;
        if (verdict == Verdict::Skip) {
            entry.skip = true;
            entries_.push_back(std::move(entry));
            return 0;
        }
        entry = Entry(e, rel);
        if (!workGoesOn(archive_filter_bytes(in, -1), total_)) return 1;
        if (entry.regular()) {
            growHandles();
            entry.data = std::make_unique<NewFile>(dir_, rules_);
            // No nameless file to be had here (or no handle left).
            if (entry.data->create(fileMode(e, rules_), true) != 0) {
                open_ = false;
                return 0;
            }
            ++files_;
        }
        report(in, rel);
        if (entry.data)
            if (int32_t r = readData(in, e, *entry.data, total_); r != 0) return r;
        entries_.push_back(std::move(entry));
        return 0;
    }

    void report(struct archive* in, const std::string& rel) const {
        if (!onEntry_) return;
        la_int64_t done = archive_filter_bytes(in, -1);
        onEntry_(rel, total_ > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total_)) : 0);
    }

private:
    // The table of open files grows by doubling, and in a process of several
    // threads each growth waits for all of them to pass a quiet point (an
    // RCU grace period, some milliseconds): it is grown in a few big steps.
    void growHandles() {
        if (files_ + kFewOthers < grownTo_) return;
        grownTo_ *= 16;
        int probe = ::fcntl(dir_, F_DUPFD_CLOEXEC, static_cast<int>(grownTo_ - 1));
        if (probe >= 0) ::close(probe);
    }
    static constexpr size_t kFewOthers = 16;  // handles the process had open before

    int dir_;
    size_t files_ = 0;
    size_t grownTo_ = 64;  // the table a process starts with
    size_t room_;
    ExtractionRules* rules_;
    la_int64_t total_;
    const std::function<void(const std::string&, int)>& onEntry_;
    bool open_ = true;
    std::vector<Entry> entries_;
};

// Reads every header once before anything gets a name, so that a hostile
// archive leaves nothing behind; with check, every name is checked against
// the kept files too. held, when given, takes the entries it can.
int32_t screen(const std::string& archivePath, ReaderSetup setup, std::vector<size_t>& prints,
               ExtractFolder* dest, bool check, Held* held) {
    Reader in = openReader(archivePath, setup);
    if (!in) return 1;
    EntryRules rules;
    for (;;) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) return rules.linksStayInside() ? 0 : kUnsafeEntryResult;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
        if (!decodeEntryNames(in.get(), e)) return 1;
        std::string rel;
        const Verdict verdict = rules.next(e, rel);
        if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
        if (check && verdict == Verdict::Write) {
            dest->trim();
            if (int32_t kept = dest->checkKept(rel); kept != 0) return kept;
        }
        prints.push_back(fingerprint(e));
        if (held && held->open()) {
            if (int32_t t = held->take(in.get(), e, rel, verdict); t != 0) return t;
        } else if (!workGoesOn(0, 0)) {
            return 1;
        }
    }
}

}  // namespace

std::string safeRelativePath(const std::string& entryName) {
    if (entryName.empty() || isSeparator(entryName[0])) return {};
#ifdef _WIN32
    if (entryName.size() >= 2 && entryName[1] == ':') return {};  // drive letter
#endif
    std::string out, part;
    for (size_t i = 0; i <= entryName.size(); ++i) {
        if (i < entryName.size() && !isSeparator(entryName[i])) {
            part += entryName[i];
            continue;
        }
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        part.clear();
    }
    return out;
}

int32_t checkWithLibarchive(const std::string& path, ReaderSetup setup) {
    Utf8Locale utf8;
    Reader a = openReader(path, setup);
    if (!a) return 0;
    struct archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN ? 1 : 0;
}

int32_t extractWithLibarchive(const std::string& archivePath, const std::string& destFolder, ReaderSetup setup,
                              const std::function<void(const std::string&, int)>& onEntry,
                              ExtractionRules* keptRules) {
    Utf8Locale utf8;
    OpenFileRoom room;
    std::vector<size_t> prints;
    ExtractFolder dest;
    dest.setRules(keptRules);
    struct stat archiveStat {};
    const la_int64_t total = ::stat(archivePath.c_str(), &archiveStat) == 0 ? archiveStat.st_size : 0;
    // An existing destination is opened first (which makes nothing): the
    // held files wait in it, and when it holds files the screening checks
    // every name against the kept files. An empty or new one holds none of
    // them (one appearing meanwhile is still never replaced), and a refused
    // archive leaves no folder made.
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(destFolder, ec);
    const bool check = keptRules && exists && !std::filesystem::is_empty(destFolder, ec) && !ec;
    if (exists)
        if (int32_t r = dest.open(destFolder); r != 0) return r;
    std::unique_ptr<Held> held;
    if (exists) held = std::make_unique<Held>(dest.root(), room.files(), keptRules, total, onEntry);
    if (int32_t verdict = screen(archivePath, setup, prints, &dest, check, held.get()); verdict != 0)
        return verdict;
    if (!exists)
        if (int32_t r = dest.open(destFolder); r != 0) return r;

    std::vector<FolderTimes> folderTimes;
    size_t placed = 0;
    if (held) {
        for (Entry& entry : held->entries()) {
            ++placed;
            if (entry.skip) continue;
            dest.trim();
            if (!workGoesOn(0, 0)) return 1;
            int32_t r = place(dest, entry, folderTimes,
                              [&](int dirFd, const std::string& name) { return entry.data->commit(dirFd, name); });
            if (r != 0) return r;
            entry.data.reset();
        }
        held.reset();
    }

    // The entries left over are read again, now that every header passed.
    if (placed < prints.size()) {
        Reader in = openReader(archivePath, setup);
        if (!in) return 1;
        EntryRules rules;
        for (size_t index = 0;; ++index) {
            struct archive_entry* e = nullptr;
            int r = archive_read_next_header(in.get(), &e);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
            if (!decodeEntryNames(in.get(), e)) return 1;
            if (index >= prints.size() || prints[index] != fingerprint(e)) return 1;

            std::string rel;
            Verdict verdict = rules.next(e, rel);
            if (verdict == Verdict::Skip || index < placed) continue;
            if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
            dest.trim();
            if (!workGoesOn(archive_filter_bytes(in.get(), -1), total)) return 1;
            if (onEntry) {
                la_int64_t done = archive_filter_bytes(in.get(), -1);
                onEntry(rel, total > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total)) : 0);
            }
            const Entry entry(e, rel);
            int32_t result = place(dest, entry, folderTimes, [&](int dirFd, const std::string& name) {
                return writeData(in.get(), e, dirFd, name, keptRules, total);
            });
            if (result != 0) return result;
        }
    }
    for (const FolderTimes& f : folderTimes) {
        dest.trim();
        int fd = -1;
        if (dest.folder(f.rel, fd) == 0) ::futimens(fd, f.times);
    }
    return 0;
}

}  // namespace howa::builtin
