// UNLHA32: LZH archives written by our own -lh7- encoder, read through
// libarchive.
#include <archive.h>

#include "builtin_archiver.h"
#include "engine/paths.h"
#include "lzh_writer.h"

namespace howa::builtin {
namespace {

// libarchive refuses LHA names it cannot convert, and has no setting that
// leaves them as they are; Latin-1 takes every byte, so the names come
// through whole and memberNameText reads them (safe_extract.cpp).
void lhaReader(struct archive* a) {
    archive_read_support_format_lha(a);
    archive_read_set_format_option(a, "lha", "hdrcharset", "ISO-8859-1");
}

class Unlha32 : public BuiltinArchiver {
public:
    void UnlhaSetCursorMode(bool) override {}  // no cursor to switch here
    bool extractsWhileWritten(const std::string&) const override { return true; }
    bool publishesPacking() const override { return true; }

protected:
    ReaderSetup readerSetup() const override { return lhaReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "x" || a.command == "e"; }

    // "u" and "a" both make a new archive: the caller never adds to an old one.
    bool packsWith(const CommandArgs& a) const override { return a.command == "u" || a.command == "a"; }
    int32_t pack(const PackArgs& args, const CommandArgs&) override {
        std::vector<LzhSource> files;
        for (const std::string& f : args.files) files.push_back({args.folder + f, fstrStripPath(f)});
        return writeLzhArchive(args.archive, files);
    }
};

}  // namespace

std::shared_ptr<Archiver> makeUnlha32() { return std::make_shared<Unlha32>(); }

}  // namespace howa::builtin
