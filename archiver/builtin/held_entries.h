// Entries read with their data while an archive's headers are screened, so
// that an archive that fits is read once: their files wait nameless in the
// destination until every header has passed, then get their names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <time.h>
#include <vector>

#include "engine/extraction_rules.h"
#include "entry_rules.h"
#include "extract_folder.h"
#include "write_behind.h"

struct archive;
struct archive_entry;

namespace howa::builtin {

// The entry's access and modification times (UTIME_OMIT where unset).
void entryTimes(struct archive_entry* e, struct timespec times[2]);

// The mode a regular file of the entry is made with.
mode_t fileMode(struct archive_entry* e, ExtractionRules* rules);

// readData's answer when the archive's data of the entry is damaged (or
// cut short), where the archive may still hold headers after it.
inline constexpr int32_t kDamagedData = 2;

// Copies the entry's data into out and sets its size and times; total is
// the archive's size, for the progress. 1: writing failed or was stopped.
int32_t readData(struct archive* in, struct archive_entry* e, NewFile& out, int64_t total);

// What placing an entry needs, taken from its header.
struct ExtractEntry {
    bool skip = false;  // the folder itself
    mode_t type = 0;
    mode_t perm = 0;
    std::string rel, hardlink, symlink;
    struct timespec times[2] = {};
    std::unique_ptr<NewFile> data;  // a regular file's data, held nameless

    ExtractEntry() = default;
    ExtractEntry(struct archive_entry* e, std::string relPath);
    bool regular() const;
};

// Each held file keeps a handle open, and so does each folder kept open, so
// the soft limit of open files is raised towards the hard one while an
// extraction runs, and both are shared out of what the process has left
// under it: the held files take at most half of the limit, and the folders
// what remains, besides a margin for the archive, the file being written
// and the rest of the process.
class OpenFileRoom {
public:
    OpenFileRoom();
    ~OpenFileRoom();
    OpenFileRoom(const OpenFileRoom&) = delete;
    OpenFileRoom& operator=(const OpenFileRoom&) = delete;
    size_t entries() const { return entries_; }
    size_t folders() const { return folders_; }

private:
    struct rlimit old_ {};
    bool changed_ = false;
    size_t entries_ = 0;
    size_t folders_ = 1;
};

// The first entries of an archive, in order, as many as room allows and
// while nameless files can be had in dirFd.
class HeldEntries {
public:
    HeldEntries(int dirFd, size_t room, ExtractionRules* rules, int64_t total,
                const std::function<void(const std::string&, int)>& onEntry)
        : dir_(dirFd), room_(room), rules_(rules), total_(total), onEntry_(onEntry) {}

    // False once no more are taken: the rest come from a second reading.
    bool open() const { return open_; }
    // The entry after those held had damaged data (see take).
    bool damaged() const { return damaged_; }
    std::vector<ExtractEntry>& entries() { return entries_; }
    // Waits for the held files' writes: false when one failed.
    bool written() { return !writes_.running() || writes_.drain(); }

    // Takes the entry whose header was just read, with its data, while open.
    // kDamagedData: its data is damaged, it is not taken and nothing more
    // is; the reading cannot go on. Other non-zero: writing failed or the
    // work was stopped.
    int32_t take(struct archive* in, struct archive_entry* e, const std::string& rel, Verdict verdict);

private:
    void growHandles();

    int dir_;
    size_t files_ = 0;
    size_t grownTo_ = 64;  // the table of open files a process starts with
    size_t room_;
    ExtractionRules* rules_;
    int64_t total_;
    const std::function<void(const std::string&, int)>& onEntry_;
    bool open_ = true;
    bool damaged_ = false;
    // Before the entries: their files drain it when they close.
    WriteBehind writes_;
    std::vector<ExtractEntry> entries_;
};

}  // namespace howa::builtin
