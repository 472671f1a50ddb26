#include "decoder.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "blank_codec.h"
#include "block_pipeline.h"
#include "converted_input.h"
#include "encoder.h"
#include "errors.h"
#include "file_io.h"
#include "text_form.h"
#include "head.h"
#include "progress.h"

namespace howa {
namespace {

[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    raise(errDamagedFile, path + ": " + why);
}

// The number of records the header says the body holds.
uint64_t storedRecords(const HowaHeader& header, const std::string& path) {
    if (!header.found) damaged(path, "ヘッダーがありません。");
    int32_t stored = -1;
    try {
        stored = header.storedSize();
    } catch (const HowaError&) {
    }
    if (stored < 0) damaged(path, "ヘッダーのサイズが読めません。");
    return static_cast<uint64_t>(stored);
}

// Whatever ends the decoding short tells the reader that no more comes.
struct Abandon {
    GrowingFile* growing;
    ~Abandon() {
        if (growing) growing->abandon();
    }
};

// The body is cut into blocks right after an IDSP, so that each block
// decodes from a fresh state on any thread. This thread only looks at
// the last 16 KiB before each planned block end to find the cut; the
// thread that decodes a block reads it itself (pread), in pieces, so
// reading goes on in parallel and no byte is copied twice. The checks,
// the writing and the duties (progress, stop question, event pump) go
// block by block, in order, on this thread. A block with no cut in its
// last part leaves its state to the next one, which this thread then
// decodes in turn.
// A file in another encoding (UTF-8, UTF-16) is turned into code page
// 932 text piece by piece, on the thread that decodes the block.
// Buffers are left uninitialised: a block's output fills only about a
// fifth of its bound, and untouched pages cost no memory (nor does the
// text buffer of a code page 932 file, which is never used).
constexpr size_t kPiece = 128 * 1024;
constexpr size_t kCutWindow = 16 * 1024;

struct Slot {
    std::unique_ptr<uint8_t[]> in = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
    std::unique_ptr<uint8_t[]> text = std::make_unique_for_overwrite<uint8_t[]>(kPiece + 16);
    std::unique_ptr<uint8_t[]> out = std::make_unique_for_overwrite<uint8_t[]>(blankDecodeBound(kDecodeBlock));
    int64_t from = 0, to = 0;
    size_t m = 0;
    bool chained = false, cutShort = false;
    BlankDecodeState state;
    std::exception_ptr error;
};

// Reads the slot's block piece by piece and decodes it into the slot's
// output; a failure is kept in the slot for this thread to raise.
void decodeBlock(ConvertedInput& in, TextForm form, Slot& s) {
    try {
        s.m = 0;
        s.cutShort = false;
        int64_t at = s.from;
        size_t kept = 0;  // bytes of a character cut by the last piece's end
        while (at < s.to) {
            const auto want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kPiece - kept), s.to - at));
            const size_t got = in.readAt(s.in.get() + kept, want, at);
            at += static_cast<int64_t>(got);
            const size_t len = kept + got;
            const bool last = at >= s.to || got < want;
            const size_t use = last ? len : textBoundary(form, s.in.get(), len);
            if (form == TextForm::Cp932) {
                s.m += blankDecode(s.state, s.in.get(), use, s.out.get() + s.m);
            } else {
                const size_t t = toCp932Text(form, s.in.get(), use, s.text.get());
                s.m += blankDecode(s.state, s.text.get(), t, s.out.get() + s.m);
            }
            if (s.state.damaged) return;
            if (got < want) {
                s.cutShort = true;  // the file shrank while we read it
                return;
            }
            kept = len - use;
            std::copy(s.in.get() + use, s.in.get() + len, s.in.get());
        }
    } catch (...) {
        s.error = std::current_exception();
    }
}

// The blocks of the body from the input's position on, planned and handed
// to the workers ahead of this thread, and taken back decoded in order.
class BodyBlocks {
public:
    // Reading and decoding scale with the cores; eleven workers keep the
    // buffers of the slots in flight within a few MiB (about 13 MiB at the
    // peak for a body of bare IDSPs, whose output is half its size). The
    // spare slots keep work queued for this thread to take up while it
    // waits, which on two cores is half the decoding.
    explicit BodyBlocks(ConvertedInput& in)
        : BodyBlocks(in, BlockPipeline::workersFor(in.remaining(), kDecodeBlock, 11)) {}

    // The next block, decoded (its failure raised), or nullptr after the last.
    const Slot* next() {
        queueAhead();
        if (taken_ == filled_) return nullptr;
        Slot& s = slots_[taken_++ % slots_.size()];
        if (s.chained) {
            s.state = last_;
            s.state.records = 0;
            decodeBlock(in_, form_, s);
        } else {
            pipeline_.wait(static_cast<size_t>(&s - slots_.data()));
        }
        if (s.error) std::rethrow_exception(s.error);
        last_ = s.state;
        return &s;
    }

    // The state the last block taken ended in.
    const BlankDecodeState& last() const { return last_; }

private:
    // A block decodes in well under a millisecond, so this thread may take
    // one up while it waits without holding up its own duties.
    BodyBlocks(ConvertedInput& in, size_t workers)
        // Alone, one slot keeps its buffers in the cache.
        : in_(in), form_(in.form()), bodyEnd_(in.end()), slots_(workers ? workers + 4 : 1),
          pipeline_(workers, [this](size_t k) { decodeBlock(in_, form_, slots_[k]); },
                    BlockPipeline::CallerWaits::HelpingOut),
          planned_(in.position()) {}

    // Fills the free slots with the blocks that follow; a block that carries
    // its state on waits for this thread.
    void queueAhead() {
        while (planned_ < bodyEnd_ && filled_ - taken_ < slots_.size()) {
            const size_t k = filled_ % slots_.size();
            Slot& s = slots_[k];
            s.chained = nextChained_;
            s.from = planned_;
            s.to = planned_ = endOf(planned_, nextChained_);
            s.state = BlankDecodeState{};
            s.error = nullptr;
            if (!s.chained) pipeline_.submit(k);
            ++filled_;
        }
    }

    // Where the block that starts at from ends, and whether the next one
    // carries its state on.
    int64_t endOf(int64_t from, bool& nextChained) {
        nextChained = false;
        if (bodyEnd_ - from <= static_cast<int64_t>(kDecodeBlock)) return bodyEnd_;
        const int64_t end = from + static_cast<int64_t>(kDecodeBlock);
        const int64_t windowAt = end - static_cast<int64_t>(kCutWindow);
        const size_t got = in_.readAt(window_.data(), kCutWindow, windowAt);
        // The byte before the window is unknown: an IDSP at its very start does not count.
        if (size_t cut = separatorCut(form_, window_.data(), got, true)) return windowAt + static_cast<int64_t>(cut);
        nextChained = true;  // the state goes on; the characters stay whole
        return windowAt + static_cast<int64_t>(textBoundary(form_, window_.data(), got));
    }

    ConvertedInput& in_;
    const TextForm form_;
    const int64_t bodyEnd_;
    std::vector<Slot> slots_;
    BlockPipeline pipeline_;
    std::vector<uint8_t> window_ = std::vector<uint8_t>(kCutWindow);
    int64_t planned_;
    bool nextChained_ = false;
    size_t filled_ = 0, taken_ = 0;
    BlankDecodeState last_;
};

}  // namespace

void DecodeBlankText(UserSurface& ui, const std::string& convertedPath, const std::string& folder,
                     const std::string& fileName, bool showProgress, const OutputRules& rules,
                     DecodeHandOver* handOver) {
    const HowaHeader header = readHowaHeader(convertedPath);
    const uint64_t total = storedRecords(header, convertedPath);
    ConvertedInput in(convertedPath);
    in.seekText(header.bodyOffset);
    AtomicOutput out(folder + fileName, rules);
    out.expectEnd(total);  // one byte per record
    Abandon abandon{handOver ? &handOver->growing : nullptr};
    if (handOver && handOver->opened) handOver->opened(out.partialPath());

    BodyBlocks blocks(in);
    ProgressTracker progress(ui, showProgress);
    uint64_t written = 0, records = 0;
    while (const Slot* s = blocks.next()) {
        records += s->state.records;
        if (s->state.damaged) damaged(convertedPath, "バイトにならないレコードがあります。");
        if (records > total) damaged(convertedPath, "レコードがヘッダーのサイズより多くあります。");
        out.write(s->out.get(), s->m);
        written += s->m;
        if (handOver) handOver->growing.grew(written);
        if (records > 0) progress.update(static_cast<int64_t>((records - 1) * 100 / total));
        if (confirmStop(ui)) return;
        ui.pumpEvents();
        if (s->cutShort) break;  // what follows was planned on bytes no longer there
    }
    if (!blankDecodeComplete(blocks.last())) damaged(convertedPath, "最後のレコードが閉じていません。");
    if (records != total) damaged(convertedPath, "レコードがヘッダーのサイズより少なくあります。");
    out.commit();
    if (handOver) handOver->growing.finish();
    ui.setProgress(0);
}

}  // namespace howa
