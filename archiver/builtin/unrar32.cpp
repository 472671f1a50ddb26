// UNRAR32: extraction of RAR archives (RAR 4 and RAR 5) through libarchive.
#include <archive.h>

#include "builtin_archiver.h"

namespace howa::builtin {
namespace {

void rarReader(struct archive* a) {
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
}

class Unrar32 : public BuiltinArchiver {
protected:
    ReaderSetup readerSetup() const override { return rarReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
};

}  // namespace

std::shared_ptr<Archiver> makeUnrar32() { return std::make_shared<Unrar32>(); }

}  // namespace howa::builtin
