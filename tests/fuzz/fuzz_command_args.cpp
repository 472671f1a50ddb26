// The built-in archivers' command-line reader on any text: no crash, and
// what it reads back as paths never holds a quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archiver/builtin/command_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    howa::builtin::CommandArgs args;
    if (!howa::builtin::parseCommandArgs(line, args)) return 0;
    for (const auto& p : args.paths)
        if (p.find('"') != std::string::npos) std::abort();
    howa::builtin::MeltArgs melt;
    howa::builtin::PackArgs pack;
    howa::builtin::meltArgs(args, melt);
    howa::builtin::packArgs(args, pack);
    return 0;
}
