// An archiver that records what the bridge hands it and answers as scripted.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archiver/archiver.h"

namespace howa::test {

// Set the answer fields first, then read the vectors: they grow in call order and nothing here
// clears them, so a reused fake keeps its earlier calls.
class FakeArchiver : public Archiver {
public:
    int16_t version = 100;
    // Affects Version() alone; Check() and Command() still answer as scripted.
    bool versionThrows = false;  // cannot be loaded
    int32_t checkAnswer = 1;
    int32_t commandAnswer = 0;
    PathStyle style = PathStyle::Windows;
    bool cp932 = false;

    std::vector<std::string> commandLines;
    // Filled together with commandLines, so the same index means the same call.
    std::vector<uint32_t> bufferSizes;
    std::vector<std::string> checkedPaths;
    std::vector<bool> cursorModes;

    int16_t Version() override {
        if (versionThrows) throw std::runtime_error("cannot load");
        return version;
    }
    int32_t Check(const std::string& path, int32_t mode) override {
        // Path and mode share one string: "a.zip" with mode 1 is kept as "a.zip|1".
        checkedPaths.push_back(path + "|" + std::to_string(mode));
        return checkAnswer;
    }
    // The output buffer is never written, so the caller finds in it what it held before.
    int32_t Command(intptr_t, const std::string& cmdline, char*, uint32_t size) override {
        commandLines.push_back(cmdline);
        bufferSizes.push_back(size);
        return commandAnswer;
    }
    void UnlhaSetCursorMode(bool mode) override { cursorModes.push_back(mode); }
    PathStyle commandPathStyle() const override { return style; }
    bool needsCp932() const override { return cp932; }

    // Version() and UnlhaSetCursorMode() are not counted, so zero does not mean the fake was
    // untouched.
    int calls() const { return static_cast<int>(commandLines.size() + checkedPaths.size()); }
};

// A set of six fakes, all present.
struct FakeSet {
    std::shared_ptr<FakeArchiver> unlha = std::make_shared<FakeArchiver>(), cab = std::make_shared<FakeArchiver>(),
                                  tar = std::make_shared<FakeArchiver>(), unzip = std::make_shared<FakeArchiver>(),
                                  ungca = std::make_shared<FakeArchiver>(), unrar = std::make_shared<FakeArchiver>();
    // Order matters: all six have one type, so swapped entries would still compile.
    ArchiverSet set() const { return {unlha, cab, tar, unzip, ungca, unrar}; }
    int calls() const {
        return unlha->calls() + cab->calls() + tar->calls() + unzip->calls() + ungca->calls() + unrar->calls();
    }
};

}  // namespace howa::test
