#include "entry_rules.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <optional>

#include "engine/cp932.h"
#include "member_name.h"
#include "safe_extract.h"

namespace howa::builtin {
namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkDepth = 40;

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

// The folders that hold rel: "a", "a/b" for "a/b/c".
std::vector<std::string> folderParts(const std::string& rel) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t cut; (cut = rel.find('/', start)) != std::string::npos; start = cut + 1)
        parts.push_back(rel.substr(start, cut - start));
    return parts;
}

// libarchive hands most names over as the bytes the archive stores (or as
// UTF-8 where the archive marks them so); LHA names come as Latin-1 text
// (see unlha32.cpp), which gives the same bytes back.
std::optional<std::string> memberText(struct archive* a, const char* stored) {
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


// The same path whichever separator each part uses.
std::string slashed(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// A cabinet's name as marked: UTF-8, or code page 932 when unmarked. Each
// falls back on the other's reading, for writers that mark every name that
// is not ASCII (as libgcab does) or none.
std::optional<std::string> cabText(const std::string& stored, bool utf8) {
    if (utf8 && isUtf8(stored)) return stored;
    if (std::optional<std::string> text = cp932::toUtf8(stored)) return text;
    if (isUtf8(stored)) return stored;
    return std::nullopt;
}

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

}  // namespace

std::optional<CabNames> readCabNames(const std::function<int64_t(void*, size_t)>& read) {
    // Exactly n bytes, or false. The names are taken a byte at a time, so
    // the reading goes through a buffer: a system call per byte cost a
    // 5,000-file cabinet's extraction a tenth of its time.
    std::vector<unsigned char> buffer(1 << 14);
    size_t from = 0, to = 0;
    auto take = [&](unsigned char* out, size_t n) {
        while (n > 0) {
            if (from == to) {
                const int64_t got = read(buffer.data(), buffer.size());
                if (got <= 0) return false;
                from = 0;
                to = static_cast<size_t>(got);
            }
            const size_t step = std::min(n, to - from);
            std::memcpy(out, buffer.data() + from, step);
            from += step;
            out += step;
            n -= step;
        }
        return true;
    };
    unsigned char header[36];
    if (!take(header, sizeof header) || std::memcmp(header, "MSCF", 4) != 0) return std::nullopt;
    const uint32_t filesAt = le32(header + 16);
    const uint32_t count = le16(header + 28);
    // The folder entries (and reserved areas) lie between; a table far out
    // is no cabinet this reads.
    if (filesAt < sizeof header || filesAt > (1u << 24)) return std::nullopt;
    std::vector<unsigned char> skip(filesAt - sizeof header);
    if (!take(skip.data(), skip.size())) return std::nullopt;
    CabNames names;
    for (uint32_t k = 0; k < count; ++k) {
        unsigned char entry[16];
        if (!take(entry, sizeof entry)) return std::nullopt;
        std::string name;
        for (unsigned char c;;) {
            if (!take(&c, 1) || name.size() > 1024) return std::nullopt;
            if (c == 0) break;
            name += static_cast<char>(c);
        }
        names.stored.push_back(std::move(name));
        names.utf8.push_back((le16(entry + 14) & 0x80) != 0);
    }
    return names;
}

bool EntryNames::decode(struct archive* a, struct archive_entry* e) {
    if (archive_format(a) == ARCHIVE_FORMAT_CAB && cab_) {
        const char* read = archive_entry_pathname(e);
        const size_t index = next_++;
        if (index >= cab_->stored.size()) return false;
        const std::string& stored = cab_->stored[index];
        // libarchive cannot read a marked name that is not UTF-8; any other
        // difference from its reading is a table read wrongly.
        if ((!read || slashed(read) != slashed(stored)) && (!cab_->utf8[index] || isUtf8(stored))) return false;
        std::optional<std::string> name = cabText(stored, cab_->utf8[index]);
        if (!name) return false;
        archive_entry_update_pathname_utf8(e, name->c_str());
        return true;
    }
    if (const char* stored = archive_entry_pathname(e)) {
        std::optional<std::string> name = memberText(a, stored);
        if (!name) return false;
        archive_entry_update_pathname_utf8(e, name->c_str());
    }
    if (const char* stored = archive_entry_hardlink(e)) {
        std::optional<std::string> name = memberText(a, stored);
        if (!name) return false;
        archive_entry_update_hardlink_utf8(e, name->c_str());
    }
    if (archive_entry_filetype(e) == AE_IFLNK) {
        if (const char* stored = archive_entry_symlink(e)) {
            std::optional<std::string> name = memberText(a, stored);
            if (!name) return false;
            archive_entry_update_symlink_utf8(e, name->c_str());
        }
    }
    return true;
}

std::string entryName(struct archive_entry* e) {
    const char* n = archive_entry_pathname_utf8(e);
    if (!n) n = archive_entry_pathname(e);
    return n ? n : "";
}

std::string hardlinkOf(struct archive_entry* e) {
    const char* n = archive_entry_hardlink_utf8(e);
    if (!n) n = archive_entry_hardlink(e);
    return n ? n : "";
}

std::string symlinkOf(struct archive_entry* e) {
    const char* n = archive_entry_symlink_utf8(e);
    if (!n) n = archive_entry_symlink(e);
    return n ? n : "";
}

Verdict EntryRules::next(struct archive_entry* e, std::string& rel) {
    std::string name = entryName(e);
    rel = safeRelativePath(name);
    const mode_t type = archive_entry_filetype(e);
    if (rel.empty()) {
        // "./" names the folder itself; anything else empty is hostile.
        bool self = type == AE_IFDIR && !name.empty() && name[0] != '/' && name[0] != '\\' &&
                    name.find("..") == std::string::npos;
        return self ? Verdict::Skip : Verdict::Refuse;
    }
    std::string folder;
    for (const std::string& part : folderParts(rel)) {
        folder += folder.empty() ? part : "/" + part;
        if (links_.count(folder)) return Verdict::Refuse;
        folders_.insert(folder);
    }
    const std::string hardlink = hardlinkOf(e);
    const bool isLink = hardlink.empty() && type == AE_IFLNK;
    // Writing over a link of the archive would be writing where it points.
    if (!isLink && links_.count(rel)) return Verdict::Refuse;
    if (!hardlink.empty()) {
        if (!files_.count(safeRelativePath(hardlink))) return Verdict::Refuse;
        files_.insert(rel);
        return Verdict::Write;
    }
    if (isLink) {
        std::string target = symlinkOf(e);
        if (target.empty() || target[0] == '/' || folders_.count(rel)) return Verdict::Refuse;
        files_.erase(rel);
        links_[rel] = target;
        return Verdict::Write;
    }
    if (type == AE_IFDIR) {
        folders_.insert(rel);
        return Verdict::Write;
    }
    // Devices, fifos and sockets have no place in an extracted folder.
    if (type != AE_IFREG) return Verdict::Refuse;
    files_.insert(rel);
    return Verdict::Write;
}

bool EntryRules::linksStayInside() const {
    for (const auto& [rel, target] : links_) {
        std::vector<std::string> at = folderParts(rel);
        if (!resolve(at, target, 0)) return false;
    }
    return true;
}

// Walks target from the folder at as the kernel would (only '/' separates),
// replacing each link of the archive met on the way by where it leads.
bool EntryRules::resolve(std::vector<std::string>& at, const std::string& target, int depth) const {
    if (depth > kMaxLinkDepth || target.empty() || target[0] == '/') return false;
    size_t start = 0;
    while (start <= target.size()) {
        size_t cut = target.find('/', start);
        if (cut == std::string::npos) cut = target.size();
        std::string part = target.substr(start, cut - start);
        start = cut + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (at.empty()) return false;
            at.pop_back();
            continue;
        }
        at.push_back(part);
        if (auto it = links_.find(join(at)); it != links_.end()) {
            at.pop_back();
            if (!resolve(at, it->second, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace howa::builtin
