// Which entries of an archive may be written, judged from their headers in
// archive order, before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct archive;
struct archive_entry;

namespace howa::builtin {

enum class Verdict { Write, Skip, Refuse };

class EntryRules {
public:
    // The verdict on the next entry; rel receives its path below the folder
    // ("" for the folder itself). Refused: a name that leaves the folder, a
    // device, fifo or socket, a path through a link of the archive, a link's
    // name taken again by anything but a link, a link in place of a folder
    // that holds entries, a hard link to anything but an earlier file.
    Verdict next(struct archive_entry* e, std::string& rel);

    // After the last entry: every link, followed through the archive's own
    // links, stays below the folder (loops count as leaving it).
    bool linksStayInside() const;

private:
    bool resolve(std::vector<std::string>& at, const std::string& target, int depth) const;

    std::unordered_map<std::string, std::string> links_;  // name -> target
    std::unordered_set<std::string> files_;               // regular files and hard links
    std::unordered_set<std::string> folders_;             // made or implied by an entry
};

// The names of a cabinet's file table as stored, with their marking:
// attribute 0x80 says UTF-8, its absence the code page of the writer's
// system (932 for the Windows these archives come from). libarchive hands
// the entries over in the table's order.
struct CabNames {
    std::vector<std::string> stored;
    std::vector<bool> utf8;
};

// The table of the cabinet that read (bytes in order from the file's start;
// 0 at the end, negative on a failure) gives; nothing for any other file, or
// a table that does not hold together.
std::optional<CabNames> readCabNames(const std::function<int64_t(void*, size_t)>& read);

// Replaces each entry's name, hard link and link target by their text as the
// program creates it, once per header in archive order, before anything
// reads the names below. An archive's own marking decides where it has one
// (a CAB's attribute); elsewhere memberNameText does. decode is false when a
// name is neither UTF-8 nor code page 932, or the cabinet's table does not
// match what libarchive read.
class EntryNames {
public:
    explicit EntryNames(std::optional<CabNames> cab = {}) : cab_(std::move(cab)) {}
    bool decode(struct archive* a, struct archive_entry* e);

private:
    std::optional<CabNames> cab_;
    size_t next_ = 0;
};

// The entry's name, its hard link's name and its link target, in UTF-8 where
// libarchive has it so ("" when absent).
std::string entryName(struct archive_entry* e);
std::string hardlinkOf(struct archive_entry* e);
std::string symlinkOf(struct archive_entry* e);

}  // namespace howa::builtin
