// TAR32 as the program has it: single files packed into gzip and plain gzip
// archives unpacked here, with zlib alone; a tar archive (inside gzip or
// not), or anything else, goes to the TAR32 of libhowa_archives.so, loaded
// for it.
#include <optional>

#include "archives_module.h"
#include "builtin_archiver.h"
#include "engine/paths.h"
#include "gzip_file.h"

namespace howa::builtin {
namespace {

class Tar32 : public Archiver {
public:
    int16_t Version() override { return kBuiltinVersion; }
    bool runsOnWorker() const override { return true; }
    bool publishesPacking() const override { return true; }
    // A plain gzip is one stream; a tar inside needs its whole file.
    bool extractsWhileWritten(const std::string&) const override { return true; }

    int32_t Check(const std::string& path, int32_t mode) override {
        if (looksLikeGzip(path)) return 1;
        Archiver* whole = reader();
        return whole ? whole->Check(path, mode) : 0;
    }

    int32_t Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) override {
        if (const std::optional<int32_t> r = commandHere(cmdline)) return *r;
        Archiver* whole = reader();
        return whole ? whole->Command(hwnd, cmdline, outbuf, size) : 1;
    }

    int32_t extractWritten(GrowingFile& growing, InputFile& partial, const std::string& archivePath,
                           const std::string& dest, bool showDialog) override {
        {
            WorkScope scope(work_);
            try {
                FollowStream in(growing, partial);
                FollowStream head = in.fromStart();
                if (startsWithPlainGzip(head)) return gunzipFrom(in, archivePath, dest, rules_);
            } catch (...) {
                return 1;
            }
        }
        Archiver* whole = reader();
        return whole ? whole->extractWritten(growing, partial, archivePath, dest, showDialog) : 1;
    }

private:
    // The answer of a command run here: packing, and the extraction of a
    // plain gzip; none for an extraction the whole TAR32 is to run.
    std::optional<int32_t> commandHere(const std::string& cmdline) {
        WorkScope scope(work_);
        try {
            CommandArgs args;
            if (!parseCommandArgs(cmdline, args)) return 1;
            if (args.command == "-c") {
                PackArgs p;
                return packArgs(args, p) ? pack(p, args) : 1;
            }
            if (args.command != "-x") return 1;
            MeltArgs melt;
            if (!meltArgs(args, melt)) return 1;
            if (holdsPlainGzip(melt.archive)) return gunzipInto(melt.archive, melt.dest, rules_);
            return std::nullopt;
        } catch (...) {
            return 1;
        }
    }

    // "-c -z9 archive.gz folder file": one file into a gzip of that level.
    static int32_t pack(const PackArgs& args, const CommandArgs& cmd) {
        int level = 0;
        for (const std::string& s : cmd.switches)
            if (s.size() == 3 && s.rfind("-z", 0) == 0 && s[2] >= '1' && s[2] <= '9') level = s[2] - '0';
        if (level == 0 || args.files.size() != 1) return 1;
        return gzipFile(args.folder + args.files[0], args.archive, fstrStripPath(args.files[0]), level);
    }

    // The whole TAR32, told what this one was told.
    Archiver* reader() const {
        Archiver* whole = archivesModule().tar.get();
        if (whole) {
            whole->setDialog(dialog_);
            whole->setWork(work_);
            whole->setRules(rules_);
        }
        return whole;
    }
};

}  // namespace

std::shared_ptr<Archiver> makeTar32() { return std::make_shared<Tar32>(); }

}  // namespace howa::builtin
