#include "builtin_archiver.h"

// The entry the program looks up after loading this shared object.
extern "C" __attribute__((visibility("default"))) void howaBuiltinArchivers(howa::ArchiverSet* set) {
    // No library reads GCA archives, so UnGCA32 stays absent.
    set->unlha = howa::builtin::makeUnlha32();
    set->cab = howa::builtin::makeCab32();
    set->tar = howa::builtin::makeTar32();
    set->unzip = howa::builtin::makeUnzip32();
    set->unrar = howa::builtin::makeUnrar32();
}
