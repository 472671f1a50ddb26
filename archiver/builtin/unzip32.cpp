// UNZIP32: extraction of ZIP archives through libarchive.
#include <archive.h>

#include "builtin_archiver.h"

namespace howa::builtin {
namespace {

void zipReader(struct archive* a) {
    archive_read_support_format_zip(a);
    // Names without the UTF-8 flag come from Windows in code page 932.
    archive_read_set_format_option(a, "zip", "hdrcharset", "CP932");
}
// Names without the flag written in UTF-8 all the same (by tools on Linux).
void zipUtf8Reader(struct archive* a) {
    archive_read_support_format_zip(a);
    archive_read_set_format_option(a, "zip", "hdrcharset", "UTF-8");
}

class Unzip32 : public BuiltinArchiver {
protected:
    ReaderSetup readerSetup() const override { return zipReader; }
    ReaderSetup fallbackSetup() const override { return zipUtf8Reader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
};

}  // namespace

std::shared_ptr<Archiver> makeUnzip32() { return std::make_shared<Unzip32>(); }

}  // namespace howa::builtin
