// TAR32: single files packed into gzip with zlib; .tar, tar inside gzip (or
// another filter) read through libarchive, and a plain gzip unpacked with zlib.
#include <archive.h>

#include "builtin_archiver.h"
#include "engine/paths.h"
#include "gzip_file.h"

namespace howa::builtin {
namespace {

void tarReader(struct archive* a) {
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
}

class Tar32 : public BuiltinArchiver {
public:
    bool publishesPacking() const override { return true; }
    int32_t Check(const std::string& path, int32_t mode) override {
        return BuiltinArchiver::Check(path, mode) == 1 || looksLikeGzip(path) ? 1 : 0;
    }
    // A plain gzip is one stream; a tar inside needs its whole file.
    bool extractsWhileWritten(const std::string&) const override { return true; }

protected:
    ReaderSetup readerSetup() const override { return tarReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
    bool packsWith(const CommandArgs& a) const override { return a.command == "-c"; }

    int32_t extract(const MeltArgs& args) override {
        if (checkWithLibarchive(args.archive, tarReader) == 1) return BuiltinArchiver::extract(args);
        if (looksLikeGzip(args.archive)) return gunzipInto(args.archive, args.dest, rules_);
        return 1;
    }

    // Check and extract, answered on the file as far as it is written.
    int32_t extractFollowing(FollowStream& in, const MeltArgs& args) override {
        const bool tar = checkFollowing(in.fromStart(), tarReader) == 1;
        if (!tar && !startsWithGzip(in.fromStart())) return kNotThisKindResult;
        if (tar) return in.whole() ? extract(args) : 1;
        return gunzipFrom(in, args.archive, args.dest, rules_);
    }

    // "-c -z9 archive.gz folder file": one file into a gzip of that level.
    int32_t pack(const PackArgs& args, const CommandArgs& cmd) override {
        int level = 0;
        for (const std::string& s : cmd.switches)
            if (s.size() == 3 && s.rfind("-z", 0) == 0 && s[2] >= '1' && s[2] <= '9') level = s[2] - '0';
        if (level == 0 || args.files.size() != 1) return 1;
        return gzipFile(args.folder + args.files[0], args.archive, fstrStripPath(args.files[0]), level);
    }
};

}  // namespace

std::shared_ptr<Archiver> makeTar32() { return std::make_shared<Tar32>(); }

}  // namespace howa::builtin
