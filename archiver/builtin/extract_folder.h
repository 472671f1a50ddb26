// The folder an extraction writes into, held open for the whole run: every
// folder below it is reached from its parent's handle without following a
// link, and every file stays nameless until it is complete.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <time.h>
#include <unordered_map>

#include "engine/extraction_rules.h"

namespace howa::builtin {

class WriteBehind;

// Steps answer 0, kUnsafeEntryResult (the step would go through a link) or 1.
class ExtractFolder {
public:
    ExtractFolder() = default;
    ~ExtractFolder();
    ExtractFolder(const ExtractFolder&) = delete;
    ExtractFolder& operator=(const ExtractFolder&) = delete;

    // Opens the destination, made when missing. The folders above it are the
    // user's path and resolve as usual; a link standing at the destination
    // itself is followed only when it belongs to the user running this (or
    // root): anyone else's was planted there. The destination, the folder
    // holding it and every folder below it must belong to the user or root
    // too: another user could replace what is extracted into a folder of
    // theirs.
    int32_t open(const std::string& dest);

    // Files no name may replace (null: none); set before the first entry.
    void setRules(ExtractionRules* rules) { rules_ = rules; }
    ExtractionRules* rules() const { return rules_; }
    // How many folders may be kept open (see OpenFileRoom).
    void setRoom(size_t folders) { room_ = folders > 0 ? folders : 1; }

    // kKeptFileResult when what rel names now is a kept file, or
    // kUnsafeEntryResult when a folder on its way is a link or another
    // user's; 0 otherwise (nothing there yet included). Makes nothing.
    int32_t checkKept(const std::string& rel);

    // The handle of the folder rel ("a/b", "" the destination), made with
    // mode (less the umask) when missing, its missing parents with 0777.
    int32_t folder(const std::string& rel, int& fd, mode_t mode = 0777);

    int root() const { return root_; }

    // The handle of rel's folder and rel's last part.
    int32_t parentOf(const std::string& rel, int& fd, std::string& name);

    // Closes the folders held open when they are as many as the room allows.
    // Handles that folder() and parentOf() gave stay valid until then (the
    // folders on the way to them are closed when there is no room). Archives
    // list a folder's entries together, so starting afresh costs a few
    // reopened parents.
    void trim();

    // Places a symbolic or hard link at name, replacing what is there
    // unless that is a kept file.
    int32_t placeSymlink(int dirFd, const std::string& name, const std::string& target);
    int32_t placeHardLink(int fromDir, const std::string& fromName, int dirFd, const std::string& name);

private:
    // make false: a missing folder answers kMissing.
    int32_t openBelow(const std::string& rel, int& fd, mode_t mode, bool make = true);
    void closeBelow();
    static constexpr int32_t kMissing = -1;

    int root_ = -1;
    ExtractionRules* rules_ = nullptr;
    size_t room_ = 256;
    std::unordered_map<std::string, int> open_;  // folders below the root by relative path
};

// A regular file being extracted. Until commit() it has no name where a
// reader (or a later run) could find it, where the file system allows that;
// elsewhere it lies under a ".howa-part-" name that the destructor removes.
class NewFile {
public:
    // A kept file of rules is never replaced by commit().
    explicit NewFile(int dirFd, ExtractionRules* rules = nullptr) : dir_(dirFd), rules_(rules) {}
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Mode as the archive gives it (or the rules' fileMode); the umask applies.
    // namelessOnly: 1 where the file system has no nameless files (or no
    // handle is left), rather than a partial name.
    int32_t create(mode_t mode, bool namelessOnly = false);
    // With later, the writes and the finish are queued there (see
    // WriteBehind), and commit waits for them to be drained.
    void writeBehind(WriteBehind* later) { later_ = later; }
    bool write(const void* data, size_t size, off_t at);
    // Sets the size (a sparse end) and the times (UTIME_OMIT keeps one).
    bool finish(off_t size, const struct timespec times[2]);
    // Gives the file its name, replacing a file or link there.
    int32_t commit(const std::string& name);
    // The same in another folder (a nameless file only). A folder on another
    // file system gets a copy.
    int32_t commit(int dirFd, const std::string& name);

private:
    int32_t copyInto(int dirFd, const std::string& name);

    int dir_;
    ExtractionRules* rules_;
    int fd_ = -1;
    WriteBehind* later_ = nullptr;
    off_t end_ = 0;        // the end of what was written
    std::string partial_;  // the temporary name when the file has one
};

// A fresh ".howa-part-<pid>-<n>" name, unique within this process.
std::string partialName();

}  // namespace howa::builtin
