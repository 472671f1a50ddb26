// The archivers that read through libarchive and libgcab live in a shared
// object of their own, libhowa_archives.so beside this one, loaded at the
// first call that needs one of them: a gzip conversion or restoration binds
// neither library (nor GLib, libxml2 and ICU behind them).
#pragma once

#include <memory>

#include "archiver/archiver.h"

namespace howa::builtin {

// The archivers of libhowa_archives.so, loaded at the first call; all null
// when it cannot be loaded.
const ArchiverSet& archivesModule();

// The archiver of that slot of libhowa_archives.so, standing in for it: it
// answers its version when the file is there, without loading it, and loads
// it at any other call.
std::shared_ptr<Archiver> archivesStandIn(std::shared_ptr<Archiver> ArchiverSet::*slot);

}  // namespace howa::builtin
