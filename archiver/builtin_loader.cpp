// The built-in archivers live in a shared object of their own (with
// libarchive, libgcab and zlib behind them), loaded on first use so that a
// start which never packs or extracts does not bind those libraries.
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
