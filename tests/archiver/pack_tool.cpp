// howa-pack-tool KIND ARCHIVE FOLDER FILE: packs one file with a built-in
// archiver through its command line, for measuring by hand (bench/).
#include <cstdio>
#include <string>

#include "archiver/builtin/builtin_archiver.h"
#include "archiver/manage_cmp_melt.h"

int main(int argc, char** argv) {
    using namespace howa;
    if (argc != 5) {
        std::fprintf(stderr, "usage: howa-pack-tool lzh|cab|gz ARCHIVE FOLDER FILE\n");
        return 2;
    }
    std::string kind = argv[1];
    int32_t r = kind == "lzh"   ? flngCmpLzh(*builtin::makeUnlha32(), 0, argv[2], argv[3], argv[4])
                : kind == "cab" ? flngCmpCab(*builtin::makeCab32(), 0, argv[2], argv[3], argv[4])
                : kind == "gz"  ? flngCmpGz(*builtin::makeTar32(), 0, argv[2], argv[3], argv[4])
                                : 2;
    return r == 0 ? 0 : 1;
}
