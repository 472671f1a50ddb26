#include "safe_extract.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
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

// The archive, opened once: every reading of one extraction goes through
// this handle, so that a file renamed over the archive's name meanwhile is
// never what the later readings see.
class ArchiveFile {
public:
    ~ArchiveFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
        size_ = st.st_size;
        return true;
    }
    int fd() const { return fd_; }
    int64_t size() const { return size_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

// One reading of the archive from its start, at an offset of its own.
struct Reading {
    Reading(int file, const std::optional<CabNames>& cab)
        : fd(file), buffer(1 << 16), archive(archive_read_new()), names(cab) {}

    int fd;
    int64_t at = 0;
    std::vector<unsigned char> buffer;
    Reader archive;
    EntryNames names;

    la_ssize_t read(const void** block) {
        for (;;) {
            const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) at += n;
            *block = buffer.data();
            return n;
        }
    }
    // Seeks like lseek, so that ZIP is read from its central directory.
    la_int64_t seek(la_int64_t offset, int whence) {
        struct stat st {};
        if (whence == SEEK_END && ::fstat(fd, &st) != 0) return ARCHIVE_FATAL;
        const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? at : st.st_size;
        if (base + offset < 0) return ARCHIVE_FATAL;
        at = base + offset;
        return at;
    }
};

std::unique_ptr<Reading> openReading(const ArchiveFile& file, ReaderSetup setup, const std::optional<CabNames>& cab) {
    auto r = std::make_unique<Reading>(file.fd(), cab);
    struct archive* a = r->archive.get();
    setup(a);
    archive_read_set_callback_data(a, r.get());
    archive_read_set_read_callback(
        a, [](struct archive*, void* d, const void** block) { return static_cast<Reading*>(d)->read(block); });
    archive_read_set_skip_callback(a, [](struct archive*, void* d, la_int64_t n) {
        static_cast<Reading*>(d)->at += n;
        return n;
    });
    archive_read_set_seek_callback(a, [](struct archive*, void* d, la_int64_t offset, int whence) {
        return static_cast<Reading*>(d)->seek(offset, whence);
    });
    if (archive_read_open1(a) != ARCHIVE_OK) return nullptr;
    return r;
}

// A CAB's table of names, read through the handle.
std::optional<CabNames> cabNamesOf(const ArchiveFile& file) {
    int64_t at = 0;
    return readCabNames([&](void* to, size_t n) -> int64_t {
        const ssize_t got = ::pread(file.fd(), to, n, at);
        if (got > 0) at += got;
        return got;
    });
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
// the kept files (and the folders on its way) too. held, when given, takes
// the entries it can. When a held entry's data turns out damaged, the held
// entries end before it and the headers after it are screened all the same,
// through a fresh reading that goes over the data.
int32_t screen(const ArchiveFile& file, ReaderSetup setup, const std::optional<CabNames>& cab,
               std::vector<size_t>& prints, ExtractFolder* dest, bool check, HeldEntries* held) {
    std::unique_ptr<Reading> in = openReading(file, setup, cab);
    if (!in) return 1;
    EntryRules rules;
    for (size_t index = 0;; ++index) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(in->archive.get(), &e);
        if (r == ARCHIVE_EOF)
            return index < prints.size() ? 1 : rules.linksStayInside() ? 0 : kUnsafeEntryResult;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
        if (!in->names.decode(in->archive.get(), e)) return 1;
        if (index < prints.size()) {
            // The fresh reading passes the headers screened already.
            if (prints[index] != fingerprint(e)) return 1;
            continue;
        }
        std::string rel;
        const Verdict verdict = rules.next(e, rel);
        if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
        if (check && verdict == Verdict::Write) {
            dest->trim();
            if (int32_t kept = dest->checkKept(rel); kept != 0) return kept;
        }
        prints.push_back(fingerprint(e));
        if (held && held->open()) {
            const int32_t t = held->take(in->archive.get(), e, rel, verdict);
            if (t == kDamagedData) {
                in = openReading(file, setup, cab);
                if (!in) return 1;
                index = static_cast<size_t>(-1);  // from the first header again
            } else if (t != 0) {
                return t;
            }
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
    ArchiveFile file;
    if (!file.open(archivePath)) return 1;
    const std::optional<CabNames> cab = cabNamesOf(file);
    OpenFileRoom room;
    std::vector<size_t> prints;
    ExtractFolder dest;
    dest.setRules(keptRules);
    dest.setRoom(room.folders());
    const la_int64_t total = file.size();
    // An existing destination is opened first (which makes nothing): the
    // held files wait in it, and when it holds anything the screening checks
    // every name against the kept files and the folders already there. An
    // empty or new one holds none of them (one appearing meanwhile is still
    // never replaced), and a refused archive leaves no folder made.
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(destFolder, ec);
    const bool check = exists && !std::filesystem::is_empty(destFolder, ec) && !ec;
    if (exists)
        if (int32_t r = dest.open(destFolder); r != 0) return r;
    std::unique_ptr<HeldEntries> held;
    if (exists) held = std::make_unique<HeldEntries>(dest.root(), room.entries(), keptRules, total, onEntry);
    if (int32_t verdict = screen(file, setup, cab, prints, &dest, check, held.get()); verdict != 0) return verdict;
    if (!exists)
        if (int32_t r = dest.open(destFolder); r != 0) return r;

    // Every header passed: from here on each entry completed keeps its name,
    // also when a later one fails.
    std::vector<FolderTimes> folderTimes;
    const auto setFolderTimes = [&] {
        for (const FolderTimes& f : folderTimes) {
            dest.trim();
            int fd = -1;
            if (dest.folder(f.rel, fd) == 0) ::futimens(fd, f.times);
        }
    };
    const auto fail = [&](int32_t result) {
        setFolderTimes();
        return result;
    };
    size_t placed = 0;
    if (held) {
        for (ExtractEntry& entry : held->entries()) {
            ++placed;
            if (entry.skip) continue;
            dest.trim();
            if (!workGoesOn(0, 0)) return fail(1);
            int32_t r = place(dest, entry, folderTimes,
                              [&](int dirFd, const std::string& name) { return entry.data->commit(dirFd, name); });
            if (r != 0) return fail(r);
            entry.data.reset();
        }
        // The entry after them is damaged: the extraction ends there.
        if (held->damaged()) return fail(1);
        held.reset();
    }

    // The entries left over are read again, from the same file, and must
    // be the very entries screened.
    if (placed < prints.size()) {
        std::unique_ptr<Reading> in = openReading(file, setup, cab);
        if (!in) return fail(1);
        struct archive* a = in->archive.get();
        EntryRules rules;
        for (size_t index = 0;; ++index) {
            struct archive_entry* e = nullptr;
            int r = archive_read_next_header(a, &e);
            if (r == ARCHIVE_EOF) {
                if (index != prints.size()) return fail(1);
                break;
            }
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return fail(1);
            if (!in->names.decode(a, e)) return fail(1);
            if (index >= prints.size() || prints[index] != fingerprint(e)) return fail(1);

            std::string rel;
            Verdict verdict = rules.next(e, rel);
            if (verdict == Verdict::Skip || index < placed) continue;
            if (verdict == Verdict::Refuse) return fail(kUnsafeEntryResult);
            dest.trim();
            if (!workGoesOn(archive_filter_bytes(a, -1), total)) return fail(1);
            if (onEntry) {
                la_int64_t done = archive_filter_bytes(a, -1);
                onEntry(rel, total > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total)) : 0);
            }
            const ExtractEntry entry(e, rel);
            int32_t result = place(dest, entry, folderTimes, [&](int dirFd, const std::string& name) {
                return writeData(a, e, dirFd, name, keptRules, total);
            });
            if (result != 0) return fail(result == kDamagedData ? 1 : result);
        }
    }
    setFolderTimes();
    return 0;
}

}  // namespace howa::builtin
