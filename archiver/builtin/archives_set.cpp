#include "builtin_archiver.h"

// The entry libhowa_builtin.so looks up after loading this shared object.
extern "C" __attribute__((visibility("default"))) void howaArchiveArchivers(howa::ArchiverSet* set) {
    set->unlha = howa::builtin::makeUnlha32();
    set->cab = howa::builtin::makeCab32();
    set->tar = howa::builtin::makeTarReader32();
    set->unzip = howa::builtin::makeUnzip32();
    set->unrar = howa::builtin::makeUnrar32();
}
