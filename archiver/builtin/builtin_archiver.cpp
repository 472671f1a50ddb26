/*
 * Gives the built-in archivers their common handling of checks, command lines and archives still
 * being written. Command parses the line and passes it to the extract or pack of the derived
 * class, which also supplies the reader setup. Exceptions end here as failure answers.
 */
#include "builtin_archiver.h"

namespace howa::builtin {

int32_t BuiltinArchiver::Check(const std::string& path, int32_t) {
    try {
        return checkWithLibarchive(path, readerSetup());
    } catch (...) {
        return 0;
    }
}

int32_t BuiltinArchiver::Command(intptr_t, const std::string& cmdline, char*, uint32_t) {
    // Stands outside the try block, so the work stays registered for this thread until the
    // function returns.
    WorkScope scope(work_);
    try {
        CommandArgs args;
        if (!parseCommandArgs(cmdline, args)) return 1;
        if (extractsWith(args)) {
            // Set anew for each command, before extract runs, because entryListener reads it.
            dialogWanted_ = !args.has("-i") && !args.has("-n") && !args.has("--display-dialog=0");
            MeltArgs melt;
            return meltArgs(args, melt) ? extract(melt) : 1;
        }
        if (packsWith(args)) {
            PackArgs p;
            return packArgs(args, p) ? pack(p, args) : 1;
        }
        return 1;
    } catch (...) {
        return 1;
    }
}

// An empty function means no dialog. The listener reads dialog_ at each entry, so the dialog must
// stay set until the extraction ends.
std::function<void(const std::string&, int)> BuiltinArchiver::entryListener() {
    std::function<void(const std::string&, int)> onEntry;
    if (dialog_ && dialogWanted_)
        onEntry = [this](const std::string& name, int percent) { dialog_->entry(name, percent); };
    return onEntry;
}

int32_t BuiltinArchiver::extract(const MeltArgs& args) {
    return extractWithLibarchive(args.archive, args.dest, readerSetup(), entryListener(), rules_);
}

int32_t BuiltinArchiver::extractWritten(GrowingFile& growing, InputFile& partial, const std::string& archivePath,
                                        const std::string& dest, bool showDialog) {
    WorkScope scope(work_);
    try {
        dialogWanted_ = showDialog;
        FollowStream in(growing, partial);
        return extractFollowing(in, MeltArgs{archivePath, dest});
    } catch (...) {
        return 1;
    }
}

int32_t BuiltinArchiver::extractFollowing(FollowStream& in, const MeltArgs& args) {
    // Each pass asks for the stream from its start, since the check has already read part of it.
    if (checkFollowing(in.fromStart(), readerSetup()) != 1) return kNotThisKindResult;
    const int32_t r = extractOnlyFileFollowing(in.fromStart(), args.dest, readerSetup(), entryListener(), rules_);
    if (r != kNotFollowed) return r;
    // kNotFollowed means the archive was not of the kind extracted as it comes; once whole, it is
    // extracted by its final path like any other.
    return in.whole() ? extract(args) : 1;
}

}  // namespace howa::builtin
