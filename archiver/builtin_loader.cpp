// The built-in archivers live in shared objects of their own, loaded on first
// use so that a start which never packs or extracts binds none of their
// libraries: libhowa_builtin.so (zlib), which loads libhowa_archives.so
// (libarchive, libgcab) beside it only for the archivers that need it.
#include <dlfcn.h>

#include "archiver.h"

extern "C" {
using HowaBuiltinArchiversFn = void (*)(howa::ArchiverSet*);
}

namespace howa {

ArchiverSet builtInArchivers() {
    // Found through the program's run path: the build's lib folder, or the
    // private lib folder of an install.
    static void* const module = dlopen("libhowa_builtin.so", RTLD_NOW | RTLD_LOCAL);
    ArchiverSet set;
    if (!module) return set;  // every archiver absent, as on a system without them
    if (auto fn = reinterpret_cast<HowaBuiltinArchiversFn>(dlsym(module, "howaBuiltinArchivers"))) fn(&set);
    return set;
}

}  // namespace howa
