#include "builtin_archiver.h"

namespace howa {

// No library reads GCA archives, so UnGCA32 stays absent.
ArchiverSet builtInArchivers() {
    ArchiverSet set;
    set.unlha = builtin::makeUnlha32();
    set.cab = builtin::makeCab32();
    set.tar = builtin::makeTar32();
    set.unzip = builtin::makeUnzip32();
    set.unrar = builtin::makeUnrar32();
    return set;
}

}  // namespace howa
