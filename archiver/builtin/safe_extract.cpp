#include "safe_extract.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archiver/archiver.h"
#include "member_name.h"

namespace howa::builtin {
namespace {

namespace fs = std::filesystem;

struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(struct archive* a) const { archive_write_free(a); }
};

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

std::vector<std::string> splitParts(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// libarchive hands most names over as the bytes the archive stores (or as
// UTF-8 where the archive marks them so); LHA names come as Latin-1 text
// (see unlha32.cpp), which gives the same bytes back. memberNameText makes
// the name of them; nothing when it cannot.
std::optional<std::string> memberText(struct archive* a, const char* stored) {
    if (!stored) return std::nullopt;
    std::string bytes = stored;
    if (archive_format(a) == ARCHIVE_FORMAT_LHA) {
        std::string latin1;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if ((c == 0xC2 || c == 0xC3) && i + 1 < bytes.size()) {
                latin1 += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F));
            } else {
                latin1 += bytes[i];
            }
        }
        bytes = latin1;
    }
    return memberNameText(bytes);
}

// A link target relative to the link's own folder stays inside the root.
bool linkTargetInside(const std::string& rel, const std::string& target) {
    if (target.empty() || target[0] == '/' || target[0] == '\\') return false;
    if (target.size() >= 2 && target[1] == ':') return false;
    std::vector<std::string> stack = splitParts(rel);
    stack.pop_back();  // the link itself
    for (const std::string& p : splitParts(target)) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (stack.empty()) return false;
            stack.pop_back();
        } else {
            stack.push_back(p);
        }
    }
    return true;
}

bool inside(const fs::path& root, const fs::path& p) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    auto r = root.begin(), q = real.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == real.end() || *r != *q) return false;
    return true;
}

}  // namespace

std::string safeRelativePath(const std::string& entryName) {
    if (entryName.empty() || entryName[0] == '/' || entryName[0] == '\\') return {};
    if (entryName.size() >= 2 && entryName[1] == ':') return {};  // drive letter
    std::string out;
    for (const std::string& p : splitParts(entryName)) {
        if (p.empty() || p == ".") continue;
        if (p == "..") return {};
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

int32_t checkWithLibarchive(const std::string& path, ReaderSetup setup) {
    Utf8Locale utf8;
    std::unique_ptr<struct archive, ReadCloser> a(archive_read_new());
    setup(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) return 0;
    struct archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN ? 1 : 0;
}

namespace {

// Whether an entry may be written, by its name, type and link target alone;
// rel is its path below the folder ("" for the folder itself).
enum class Verdict { Write, Skip, Refuse, Unreadable };

// rel and hardlink get the entry's path and its hard link's below the
// folder (hardlink empty: none).
Verdict judge(struct archive* a, struct archive_entry* e, std::string& rel, std::string& hardlink) {
    std::optional<std::string> name = memberText(a, archive_entry_pathname(e));
    if (!name) return Verdict::Unreadable;
    rel = safeRelativePath(*name);
    hardlink.clear();
    mode_t type = archive_entry_filetype(e);
    if (rel.empty()) {
        // "./" names the folder itself; anything else empty is hostile.
        bool self = type == AE_IFDIR && !name->empty() && (*name)[0] != '/' && (*name)[0] != '\\' &&
                    name->find("..") == std::string::npos;
        return self ? Verdict::Skip : Verdict::Refuse;
    }
    if (const char* stored = archive_entry_hardlink(e)) {
        std::optional<std::string> target = memberText(a, stored);
        if (!target) return Verdict::Unreadable;
        hardlink = safeRelativePath(*target);
        return hardlink.empty() ? Verdict::Refuse : Verdict::Write;
    }
    if (type == AE_IFLNK) {
        std::optional<std::string> target = memberText(a, archive_entry_symlink(e));
        if (!target) return Verdict::Unreadable;
        if (!linkTargetInside(rel, *target)) return Verdict::Refuse;
        archive_entry_set_symlink(e, target->c_str());
        return Verdict::Write;
    }
    // Devices, fifos and sockets have no place in an extracted folder.
    return type == AE_IFREG || type == AE_IFDIR ? Verdict::Write : Verdict::Refuse;
}

// Reads every header once before anything is written, so that a hostile
// archive leaves nothing behind.
int32_t screen(const std::string& archivePath, ReaderSetup setup) {
    std::unique_ptr<struct archive, ReadCloser> in(archive_read_new());
    setup(in.get());
    if (archive_read_open_filename(in.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) return 1;
    for (;;) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) return 0;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;
        std::string rel, hardlink;
        Verdict verdict = judge(in.get(), e, rel, hardlink);
        if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
        if (verdict == Verdict::Unreadable) return 1;
    }
}

}  // namespace

int32_t extractWithLibarchive(const std::string& archivePath, const std::string& destFolder, ReaderSetup setup,
                              const std::function<void(const std::string&, int)>& onEntry) {
    Utf8Locale utf8;
    if (int32_t verdict = screen(archivePath, setup); verdict != 0) return verdict;
    std::error_code ec;
    fs::create_directories(fs::path(destFolder), ec);
    fs::path root = fs::canonical(fs::path(destFolder), ec);
    if (ec || !fs::is_directory(root)) return 1;

    std::unique_ptr<struct archive, ReadCloser> in(archive_read_new());
    setup(in.get());
    if (archive_read_open_filename(in.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) return 1;
    std::unique_ptr<struct archive, WriteCloser> out(archive_write_disk_new());
    // The root is canonical, so the secure checks see only the entries' own parts.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    static int counter = 0;
    std::vector<fs::path> links;
    for (;;) {
        struct archive_entry* e = nullptr;
        int r = archive_read_next_header(in.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return 1;

        std::string rel, hardlink;
        Verdict verdict = judge(in.get(), e, rel, hardlink);
        if (verdict == Verdict::Skip) continue;
        if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
        if (verdict == Verdict::Unreadable) return 1;
        fs::path final = root / rel;
        if (onEntry) {
            auto total = static_cast<la_int64_t>(fs::file_size(fs::path(archivePath), ec));
            la_int64_t done = archive_filter_bytes(in.get(), -1);
            onEntry(rel, total > 0 ? static_cast<int>(std::min<la_int64_t>(100, done * 100 / total)) : 0);
        }
        mode_t type = archive_entry_filetype(e);
        if (!hardlink.empty()) {
            // Its text is inside; through links already made it may not be.
            fs::path target = root / hardlink;
            if (!inside(root, target)) return kUnsafeEntryResult;
            archive_entry_set_hardlink(e, target.c_str());
        }
        if (!inside(root, final.parent_path())) return kUnsafeEntryResult;

        bool viaTemp = type == AE_IFREG && hardlink.empty();
        fs::path temp = final.parent_path() /
                        (".howa-part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        archive_entry_set_pathname(e, (viaTemp ? temp : final).c_str());
        // The user can always open and replace what was extracted.
        archive_entry_set_perm(e, archive_entry_perm(e) | (type == AE_IFDIR ? 0700 : 0600));

        auto fail = [&](int32_t result) {
            if (viaTemp) ::unlink(temp.c_str());
            return result;
        };
        r = archive_write_header(out.get(), e);
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            // A path through a link is what the secure flags refuse here.
            bool throughLink = std::string(archive_error_string(out.get()) ? archive_error_string(out.get()) : "")
                                   .find("symlink") != std::string::npos;
            return fail(throughLink ? kUnsafeEntryResult : 1);
        }
        if (archive_entry_size(e) > 0 || !archive_entry_size_is_set(e)) {
            const void* buf;
            size_t size;
            la_int64_t offset;
            while ((r = archive_read_data_block(in.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
                if (archive_write_data_block(out.get(), buf, size, offset) != ARCHIVE_OK) return fail(1);
            }
            if (r != ARCHIVE_EOF) return fail(1);
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK) return fail(1);
        if (type == AE_IFLNK) links.push_back(final);
        if (viaTemp) {
            if (!inside(root, final.parent_path())) return fail(kUnsafeEntryResult);
            if (::rename(temp.c_str(), final.c_str()) != 0) return fail(1);
        }
    }
    if (archive_write_close(out.get()) != ARCHIVE_OK) return 1;
    // Each link target was inside by its own text; through other links of the
    // archive it may still lead out. Such a link does not stay.
    int32_t result = 0;
    for (const fs::path& link : links) {
        fs::path target = fs::read_symlink(link, ec);
        if (ec || !inside(root, link.parent_path() / target)) {
            ::unlink(link.c_str());
            result = kUnsafeEntryResult;
        }
    }
    return result;
}

}  // namespace howa::builtin
