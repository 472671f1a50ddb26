#include "archives_module.h"
#include "builtin_archiver.h"

// The entry the program looks up after loading this shared object.
extern "C" __attribute__((visibility("default"))) void howaBuiltinArchivers(howa::ArchiverSet* set) {
    using howa::ArchiverSet;
    using howa::builtin::archivesStandIn;
    // No library reads GCA archives, so UnGCA32 stays absent.
    set->unlha = archivesStandIn(&ArchiverSet::unlha);
    set->cab = archivesStandIn(&ArchiverSet::cab);
    set->tar = howa::builtin::makeTar32();
    set->unzip = archivesStandIn(&ArchiverSet::unzip);
    set->unrar = archivesStandIn(&ArchiverSet::unrar);
}
