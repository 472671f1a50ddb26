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

// Reads every header once before anything is written, so that a hostile
// archive leaves nothing behind; with dest open, every name is checked
// against the kept files too.
int32_t screen(const std::string& archivePath, ReaderSetup setup, std::vector<size_t>& prints,
               ExtractFolder* dest) {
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
        if (dest && verdict == Verdict::Write) {
            dest->trim();
            if (int32_t kept = dest->checkKept(rel); kept != 0) return kept;
        }
        prints.push_back(fingerprint(e));
    }
}

void entryTimes(struct archive_entry* e, struct timespec times[2]) {
    times[0] = {0, UTIME_OMIT};
    times[1] = {0, UTIME_OMIT};
    if (archive_entry_atime_is_set(e)) times[0] = {archive_entry_atime(e), archive_entry_atime_nsec(e)};
    if (archive_entry_mtime_is_set(e)) times[1] = {archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
}

int32_t writeData(struct archive* in, struct archive_entry* e, int dirFd, const std::string& name,
                  ExtractionRules* rules, la_int64_t total) {
    NewFile out(dirFd, rules);
    // The user can always open and replace what was extracted.
    const mode_t mode = rules && rules->fileMode >= 0 ? static_cast<mode_t>(rules->fileMode & 0777)
                                                      : (archive_entry_perm(e) & 0777) | 0600;
    if (int32_t r = out.create(mode); r != 0) return r;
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
    if (!out.finish(end, times)) return 1;
    return out.commit(name);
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
    std::vector<size_t> prints;
    ExtractFolder dest;
    dest.setRules(keptRules);
    // A destination that holds files is opened first (which makes nothing),
    // so that the screening checks every name against the kept files; an
    // empty or new one holds none of them (one appearing meanwhile is still
    // never replaced), and a refused archive leaves no folder made.
    std::error_code ec;
    const bool check = keptRules && std::filesystem::is_directory(destFolder, ec) &&
                       !std::filesystem::is_empty(destFolder, ec) && !ec;
    if (check)
        if (int32_t r = dest.open(destFolder); r != 0) return r;
    if (int32_t verdict = screen(archivePath, setup, prints, check ? &dest : nullptr); verdict != 0) return verdict;
    if (!check)
        if (int32_t r = dest.open(destFolder); r != 0) return r;
    Reader in = openReader(archivePath, setup);
    if (!in) return 1;
    struct stat archiveStat {};
    const la_int64_t total = ::stat(archivePath.c_str(), &archiveStat) == 0 ? archiveStat.st_size : 0;

    EntryRules rules;
    struct FolderTimes {
        std::string rel;
        struct timespec times[2];
    };
    std::vector<FolderTimes> folderTimes;
    for (size_t index = 0;; ++index) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
        if (!decodeEntryNames(in.get(), e)) return 1;
        if (index >= prints.size() || prints[index] != fingerprint(e)) return 1;

        std::string rel;
        Verdict verdict = rules.next(e, rel);
        if (verdict == Verdict::Skip) continue;
        if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
        dest.trim();
        if (!workGoesOn(archive_filter_bytes(in.get(), -1), total)) return 1;
        if (onEntry) {
            la_int64_t done = archive_filter_bytes(in.get(), -1);
            onEntry(rel, total > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total)) : 0);
        }

        const mode_t type = archive_entry_filetype(e);
        const std::string hardlink = hardlinkOf(e);
        int dirFd = -1;
        std::string name;
        if (type == AE_IFDIR && hardlink.empty()) {
            if (int32_t f = dest.folder(rel, dirFd, (archive_entry_perm(e) & 0777) | 0700); f != 0) return f;
            // Set at the end: writing into a folder changes its time.
            folderTimes.push_back({rel, {}});
            entryTimes(e, folderTimes.back().times);
            continue;
        }
        if (int32_t f = dest.parentOf(rel, dirFd, name); f != 0) return f;
        int32_t result = 0;
        if (!hardlink.empty()) {
            int fromDir = -1;
            std::string fromName;
            result = dest.parentOf(safeRelativePath(hardlink), fromDir, fromName);
            if (result == 0) result = dest.placeHardLink(fromDir, fromName, dirFd, name);
        } else if (type == AE_IFLNK) {
            result = dest.placeSymlink(dirFd, name, symlinkOf(e));
            struct timespec times[2];
            entryTimes(e, times);
            if (result == 0) ::utimensat(dirFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
        } else {
            result = writeData(in.get(), e, dirFd, name, keptRules, total);
        }
        if (result != 0) return result;
    }
    for (const FolderTimes& f : folderTimes) {
        dest.trim();
        int fd = -1;
        if (dest.folder(f.rel, fd) == 0) ::futimens(fd, f.times);
    }
    return 0;
}

}  // namespace howa::builtin
