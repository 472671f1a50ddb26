// TAR32's reading: .tar, tar inside gzip (or another filter) read through
// libarchive, and a plain gzip unpacked with zlib. The program's TAR32
// (tar32_gzip.cpp) packs itself and hands this what is no plain gzip.
#include <archive.h>

#include "builtin_archiver.h"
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
    int32_t Check(const std::string& path, int32_t mode) override {
        return BuiltinArchiver::Check(path, mode) == 1 || looksLikeGzip(path) ? 1 : 0;
    }
    // A plain gzip is one stream; a tar inside needs its whole file.
    bool extractsWhileWritten(const std::string&) const override { return true; }

protected:
    ReaderSetup readerSetup() const override { return tarReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }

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
};

}  // namespace

std::shared_ptr<Archiver> makeTarReader32() { return std::make_shared<Tar32>(); }

}  // namespace howa::builtin
