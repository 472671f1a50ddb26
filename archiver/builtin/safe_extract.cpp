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

using OnEntry = std::function<void(const std::string&, int)>;

// One extraction after the archive is open: the steps from the screening
// to the last entry placed, and what they hand on to one another.
class Extraction {
public:
    Extraction(const ArchiveFile& file, ReaderSetup setup, const OnEntry& onEntry, ExtractionRules* keptRules)
        : file_(file), setup_(setup), onEntry_(onEntry), keptRules_(keptRules), cab_(cabNamesOf(file)),
          total_(file.size()) {
        dest_.setRules(keptRules);
        dest_.setRoom(room_.folders());
    }

    // An existing destination is opened first (which makes nothing): the
    // held files wait in it, and when it holds anything the screening checks
    // every name against the kept files and the folders already there. An
    // empty or new one holds none of them (one appearing meanwhile is still
    // never replaced), and a refused archive leaves no folder made.
    int32_t screenInto(const std::string& destFolder) {
        std::error_code ec;
        const bool exists = std::filesystem::is_directory(destFolder, ec);
        const bool check = exists && !std::filesystem::is_empty(destFolder, ec) && !ec;
        if (exists) {
            if (int32_t r = dest_.open(destFolder); r != 0) return r;
            held_ = std::make_unique<HeldEntries>(dest_.root(), room_.entries(), keptRules_, total_, onEntry_);
        }
        if (int32_t verdict = screen(file_, setup_, cab_, prints_, &dest_, check, held_.get()); verdict != 0)
            return verdict;
        return exists ? 0 : dest_.open(destFolder);
    }

    // The entries held through the screening get their names, in order;
    // placed counts them, the skipped ones too.
    int32_t placeHeld(size_t& placed) {
        if (!held_) return 0;
        // A write that failed fails the extraction before anything is made.
        if (!held_->written()) return 1;
        for (ExtractEntry& entry : held_->entries()) {
            ++placed;
            if (entry.skip) continue;
            dest_.trim();
            if (!workGoesOn(0, 0)) return 1;
            int32_t r = place(dest_, entry, folderTimes_,
                              [&](int dirFd, const std::string& name) { return entry.data->commit(dirFd, name); });
            if (r != 0) return r;
            entry.data.reset();
        }
        // The entry after them is damaged: the extraction ends there.
        if (held_->damaged()) return 1;
        held_.reset();
        return 0;
    }

    // The entries left over are read again, from the same file, and must
    // be the very entries screened.
    int32_t placeRest(size_t placed) {
        if (placed >= prints_.size()) return 0;
        std::unique_ptr<Reading> in = openReading(file_, setup_, cab_);
        if (!in) return 1;
        struct archive* a = in->archive.get();
        EntryRules rules;
        for (size_t index = 0;; ++index) {
            struct archive_entry* e = nullptr;
            int r = archive_read_next_header(a, &e);
            if (r == ARCHIVE_EOF) return index != prints_.size() ? 1 : 0;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
            if (!in->names.decode(a, e)) return 1;
            if (index >= prints_.size() || prints_[index] != fingerprint(e)) return 1;

            std::string rel;
            Verdict verdict = rules.next(e, rel);
            if (verdict == Verdict::Skip || index < placed) continue;
            if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
            if (int32_t result = placeRead(a, e, rel); result != 0) return result == kDamagedData ? 1 : result;
        }
    }

    // Set last, and after a failure too: writing into a folder changes its time.
    void setFolderTimes() {
        for (const FolderTimes& f : folderTimes_) {
            dest_.trim();
            int fd = -1;
            if (dest_.folder(f.rel, fd) == 0) ::futimens(fd, f.times);
        }
    }

private:
    // The entry whose header the second reading just read, with its data.
    int32_t placeRead(struct archive* a, struct archive_entry* e, const std::string& rel) {
        dest_.trim();
        if (!workGoesOn(archive_filter_bytes(a, -1), total_)) return 1;
        if (onEntry_) {
            la_int64_t done = archive_filter_bytes(a, -1);
            onEntry_(rel, total_ > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total_)) : 0);
        }
        const ExtractEntry entry(e, rel);
        return place(dest_, entry, folderTimes_, [&](int dirFd, const std::string& name) {
            return writeData(a, e, dirFd, name, keptRules_, total_);
        });
    }

    const ArchiveFile& file_;
    const ReaderSetup setup_;
    const OnEntry& onEntry_;
    ExtractionRules* const keptRules_;
    const std::optional<CabNames> cab_;
    OpenFileRoom room_;
    std::vector<size_t> prints_;
    ExtractFolder dest_;
    const la_int64_t total_;
    std::unique_ptr<HeldEntries> held_;
    std::vector<FolderTimes> folderTimes_;
};

}  // namespace

std::string safeRelativePath(const std::string& entryName) {
    if (entryName.empty() || isSeparator(entryName[0])) return {};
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
    Extraction extraction(file, setup, onEntry, keptRules);
    if (int32_t verdict = extraction.screenInto(destFolder); verdict != 0) return verdict;
    // Every header passed: from here on each entry completed keeps its name,
    // also when a later one fails.
    size_t placed = 0;
    int32_t result = extraction.placeHeld(placed);
    if (result == 0) result = extraction.placeRest(placed);
    extraction.setFolderTimes();
    return result;
}

}  // namespace howa::builtin
