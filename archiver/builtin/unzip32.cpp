// UNZIP32: extraction of ZIP archives through libarchive.
#include <archive.h>

#include "builtin_archiver.h"

namespace howa::builtin {
namespace {

// Names without the UTF-8 flag come as they are stored (code page 932 from
// Windows, UTF-8 from Linux tools); memberNameText reads them.
void zipReader(struct archive* a) {
    archive_read_support_format_zip(a);
}

class Unzip32 : public BuiltinArchiver {
protected:
    ReaderSetup readerSetup() const override { return zipReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
};

}  // namespace

std::shared_ptr<Archiver> makeUnzip32() { return std::make_shared<Unzip32>(); }

}  // namespace howa::builtin
