// Packing and extraction by the built-in archivers run beside the caller's
// thread: it keeps pumping events and showing the archiver's progress, and a
// confirmed stop ends the archiver, leaving neither its archive nor partial
// files, and the input as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "archiver/bridge.h"
#include "engine/conversion.h"
#include "engine/encoder.h"
#include "engine/extraction_rules.h"
#include "engine/naming.h"
#include "support/compressed_options.h"
#include "support/scripted_surface.h"
#include "support/sequential_archivers.h"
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

const char* const kPackingCaption[] = {"CABで圧縮中・・・", "LZHで圧縮中・・・", "TARで圧縮中・・・"};

TEST(StopWhilePacking, EveryPackerShowsItsProgressAsItPacks) {
    const std::string text = bigText().substr(0, 8u << 20);
    for (bool followed : {true, false}) {
        for (int32_t code : {kCmpCab, kCmpLzh, kCmpGz}) {
            SCOPED_TRACE(std::to_string(code) + (followed ? " followed" : " sequential"));
            TempDir work, temp;
            const std::string input = work.write("big.txt", text);
            ArchiverBridge bridge(dllStates());
            Sequential sequential(bridge);
            ArchiverPort& archivers = followed ? static_cast<ArchiverPort&>(bridge) : sequential;
            ScriptedSurface ui;
            std::vector<int> packing;  // the values shown under the packing caption
            ui.onPump = [&](ScriptedSurface& s, int) {
                if (!s.captions.empty() && s.captions.back() == kPackingCaption[code] && !s.progress.empty())
                    packing.push_back(s.progress.back());
            };
            Options options(code);
            EngineContext ctx{ui, archivers, options, temp.folder()};
            ConvertFile(ctx, input, kSameFolder, false, true);
            ASSERT_EQ(work.names(), (std::vector<std::string>{"big.txt", "big_E.txt"}));
            // Shares between the start and the end, rising, never falling back.
            const auto between = std::count_if(packing.begin(), packing.end(), [](int v) { return v > 0 && v < 100; });
            EXPECT_GT(between, 0);
            EXPECT_TRUE(std::is_sorted(packing.begin(), packing.end()));
            std::vector<int> distinct = packing;
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_GT(distinct.size(), 2u);
        }
    }
}

uint64_t bytesUnder(const std::string& folder) {
    uint64_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(fsPath(folder), ec))
        if (e.is_regular_file(ec)) n += e.file_size(ec);
    return n;
}

// A front whose stop question stays open a while, as a user reading it
// would: what lies on disk is measured once a block in flight has landed,
// and again before the answer.
class SlowQuestion : public ScriptedSurface {
public:
    SlowQuestion(const TempDir& work, const TempDir& temp) : work_(work), temp_(temp) {}
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        if (text == kStopQuestion) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const uint64_t opened = bytes();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            underQuestion.emplace_back(opened, bytes());
        }
        return ScriptedSurface::message(text, buttons, icon);
    }
    std::vector<std::pair<uint64_t, uint64_t>> underQuestion;

private:
    uint64_t bytes() const { return bytesUnder(work_.path()) + bytesUnder(temp_.path()); }
    const TempDir& work_;
    const TempDir& temp_;
};

TEST(StopWhilePacking, NothingIsPackedOrWrittenWhileTheQuestionIsOpen) {
    const std::string text = bigText().substr(0, 8u << 20);
    struct Row {
        int32_t code;
        bool followed;
        bool whileEncoding;  // asked once packing ended, while the rest is encoded
    };
    for (const Row& r : {Row{kCmpCab, true, false}, Row{kCmpLzh, true, false}, Row{kCmpGz, true, false},
                         Row{kCmpCab, false, false}, Row{kCmpLzh, false, false}, Row{kCmpGz, false, false},
                         Row{kCmpLzh, true, true}}) {
        SCOPED_TRACE(std::to_string(r.code) + (r.followed ? " followed" : " sequential") +
                     (r.whileEncoding ? " encoding" : " packing"));
        TempDir work, temp;
        const std::string input = work.write("big.txt", text);
        ArchiverBridge bridge(dllStates());
        Sequential sequential(bridge);
        ArchiverPort& archivers = r.followed ? static_cast<ArchiverPort&>(bridge) : sequential;
        SlowQuestion ui(work, temp);
        ui.answers = {MsgAnswer::No};  // and the run goes on to its end
        // Packing: once its progress shows. The rest of the encoding: as it
        // begins (the follower may have little left by its first pump).
        ui.onPump = [&](ScriptedSurface& s, int) {
            if (!r.whileEncoding && s.messages.empty() && !s.captions.empty() && s.captions.back() != "変換開始" &&
                !s.progress.empty() && s.progress.back() > 0)
                s.setCancelRequested(true);
        };
        ui.onCaption = [&](const std::string& caption) {
            if (r.whileEncoding && caption == "変換開始") ui.setCancelRequested(true);
        };
        Options options(r.code);
        EngineContext ctx{ui, archivers, options, temp.folder()};
        ConvertFile(ctx, input, kSameFolder, false, true);
        EXPECT_EQ(ui.underQuestion.size(), 1u);
        for (const auto& [opened, answered] : ui.underQuestion) EXPECT_EQ(opened, answered);
        EXPECT_EQ(work.names(), (std::vector<std::string>{"big.txt", "big_E.txt"}));
    }
}

}  // namespace
}  // namespace howa::test
