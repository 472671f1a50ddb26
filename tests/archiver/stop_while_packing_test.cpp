// Packing and extraction by the built-in archivers run beside the caller's
// thread: it keeps pumping events and showing the archiver's progress, and a
// confirmed stop ends the archiver, leaving neither its archive nor partial
// files, and the input as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "archiver/bridge.h"
#include "engine/conversion.h"
#include "engine/encoder.h"
#include "engine/extraction_rules.h"
#include "engine/naming.h"
#include "support/compressed_options.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa::test {
namespace {

namespace fs = std::filesystem;

using Options = CompressedOptions;

// Text that packs slowly enough for several event pumps on any machine.
std::string bigText() {
    std::mt19937 gen(5);
    std::string s;
    s.reserve(24u << 20);
    while (s.size() < (24u << 20)) s += "word" + std::to_string(gen() % 100000) + (gen() % 9 ? " " : "\r\n");
    return s;
}

int regularFilesUnder(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(fsPath(folder)))
        if (e.is_regular_file()) ++n;
    return n;
}

// Asks to stop at the first pump that shows the archiver's progress (the
// CAB writer tells none: at the third pump there).
void stopOnceProgressShows(ScriptedSurface& ui, bool progressTold = true) {
    ui.onPump = [progressTold](ScriptedSurface& s, int pumps) {
        const bool shown = progressTold ? !s.progress.empty() && s.progress.back() > 0 : pumps >= 3;
        if (shown && s.messages.empty()) s.setCancelRequested(true);
    };
}

TEST(StopWhilePacking, EveryBuiltInPackerEndsAndLeavesOnlyTheInput) {
    const std::string text = bigText();
    for (int32_t code : {kCmpCab, kCmpLzh, kCmpGz}) {
        SCOPED_TRACE(code);
        TempDir work, temp;
        const std::string input = work.write("big.txt", text);
        ArchiverBridge bridge(dllStates());
        ScriptedSurface ui;
        stopOnceProgressShows(ui, code != kCmpCab);
        Options options(code);
        {
            EngineContext ctx{ui, bridge, options, temp.folder()};
            ConvertFile(ctx, input, kSameFolder, true, true);
            EXPECT_EQ(regularFilesUnder(temp.folder()), 0);  // no archive, no partial file
        }
        EXPECT_TRUE(ui.cancelRequested());
        EXPECT_EQ(ui.texts(), std::vector<std::string>{std::string(kStopQuestion)});
        // Stopped while packing: encoding never began.
        EXPECT_EQ(std::count(ui.captions.begin(), ui.captions.end(), "変換開始"), 0);
        EXPECT_GT(ui.pumps, 1);
        EXPECT_EQ(work.names(), std::vector<std::string>{"big.txt"});
        EXPECT_EQ(readFile(input), text);
    }
}

TEST(StopWhilePacking, DecliningTheQuestionLetsThePackingFinish) {
    TempDir work, temp;
    const std::string text = bigText().substr(0, 8u << 20);
    const std::string input = work.write("big.txt", text);
    ArchiverBridge bridge(dllStates());
    ScriptedSurface ui;
    ui.answers = {MsgAnswer::No};
    stopOnceProgressShows(ui);
    Options options(kCmpGz);
    EngineContext ctx{ui, bridge, options, temp.folder()};
    ConvertFile(ctx, input, kSameFolder, false, false);
    EXPECT_FALSE(ui.cancelRequested());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{std::string(kStopQuestion)});
    EXPECT_EQ(work.names(), (std::vector<std::string>{"big.txt", "big_E.txt"}));
}

TEST(StopWhilePacking, ExtractionStopsAndRemovesTheEntryItWasWriting) {
    const std::string text = bigText();
    struct Row {
        const char* name;
        int32_t code;
    };
    for (const Row& r : {Row{"big.cab", kCmpCab}, Row{"big.gz", kCmpGz}}) {
        SCOPED_TRACE(r.name);
        TempDir work;
        work.write("big.txt", text);
        ArchiverBridge bridge(dllStates());
        ScriptedSurface packing;
        ASSERT_EQ(bridge.compress(packing, r.code, work.file(r.name), work.folder(), "big.txt"), 0);
        const std::string archive = readFile(work.file(r.name));

        ScriptedSurface ui;
        stopOnceProgressShows(ui);
        ExtractionRules rules;
        bridge.meltArchive(ui, work.file(r.name), work.file("out"), false, rules);
        EXPECT_TRUE(ui.cancelRequested());
        EXPECT_EQ(ui.texts(), std::vector<std::string>{std::string(kStopQuestion)});
        // The folder made for it went with the partial file; the archive stays.
        EXPECT_EQ(work.names(), (std::vector<std::string>{r.name, "big.txt"}));
        EXPECT_EQ(readFile(work.file(r.name)), archive);
    }
}

}  // namespace
}  // namespace howa::test
