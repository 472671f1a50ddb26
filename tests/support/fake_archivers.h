// Archivers for tests: present or absent by kind, failing on request, and
// recording every call. "Packing" stores the file's name and bytes; "melting"
// writes them back into the destination folder.
#pragma once

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/archiver_port.h"
#include "engine/errors.h"
#include "engine/paths.h"
#include "support/temp_dir.h"

namespace howa::test {

class FakeArchivers : public ArchiverPort {
public:
    std::set<int32_t> present;
    int32_t compressResult = 0;
    struct Call {
        int32_t kind;
        std::string archive, folder, file;
    };
    std::vector<Call> compressCalls;
    std::vector<std::string> meltCalls;  // "archive -> dest"

    bool compressorPresent(int32_t kind) const override { return present.count(kind) > 0; }

    int32_t compress(UserSurface&, int32_t kind, const std::string& archive, const std::string& folder,
                     const std::string& file) override {
        compressCalls.push_back({kind, archive, folder, file});
        if (compressResult != 0) return compressResult;
        std::ofstream(fsPath(archive), std::ios::binary) << file << '\n' << readFile(fstrAddBackslash(folder) + file);
        return 0;
    }

    void meltArchive(UserSurface&, const std::string& archive, const std::string& dest, bool,
                     ExtractionRules&) override {
        meltCalls.push_back(archive + " -> " + dest);
        std::string content = readFile(archive);
        size_t nl = content.find('\n');
        if (nl == std::string::npos) raise(errExtract, archive);
        std::ofstream(fsPath(dest + content.substr(0, nl)), std::ios::binary) << content.substr(nl + 1);
    }
};

}  // namespace howa::test
