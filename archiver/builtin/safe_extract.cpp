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
#include "held_entries.h"
#include "utf8_locale.h"

namespace howa::builtin {
namespace {

struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReadCloser>;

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

int32_t writeData(struct archive* in, struct archive_entry* e, int dirFd, const std::string& name,
                  ExtractionRules* rules, la_int64_t total) {
    NewFile out(dirFd, rules);
    if (int32_t r = out.create(fileMode(e, rules)); r != 0) return r;
    if (int32_t r = readData(in, e, out, total); r != 0) return r;
    return out.commit(name);
}

struct FolderTimes {
    std::string rel;
    struct timespec times[2];
};

// Makes the entry's folder or link, or names its file through writeFile.
int32_t place(ExtractFolder& dest, const ExtractEntry& entry, std::vector<FolderTimes>& folderTimes,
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

// Reads every header once before anything gets a name, so that a hostile
// archive leaves nothing behind; with check, every name is checked against
// the kept files too. held, when given, takes the entries it can.
int32_t screen(const std::string& archivePath, ReaderSetup setup, std::vector<size_t>& prints,
               ExtractFolder* dest, bool check, HeldEntries* held) {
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
    std::unique_ptr<HeldEntries> held;
    if (exists) held = std::make_unique<HeldEntries>(dest.root(), room.entries(), keptRules, total, onEntry);
    if (int32_t verdict = screen(archivePath, setup, prints, &dest, check, held.get()); verdict != 0)
        return verdict;
    if (!exists)
        if (int32_t r = dest.open(destFolder); r != 0) return r;

    std::vector<FolderTimes> folderTimes;
    size_t placed = 0;
    if (held) {
        for (ExtractEntry& entry : held->entries()) {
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
            const ExtractEntry entry(e, rel);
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
