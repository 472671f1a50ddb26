#include "decoder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "blank_codec.h"
#include "block_pipeline.h"
#include "cp932.h"
#include "encoder.h"
#include "errors.h"
#include "file_io.h"
#include "head.h"
#include "progress.h"

namespace howa {
namespace {

// Where a block may end so that the next starts a record: right after an
// IDSP that follows a byte which is no lead byte (such a byte always ends a
// character), looked for in the block's last 64 KiB; 0 when there is none. An
// IDSP at the very start counts only when the block starts on a character,
// that is when it does not carry on the state of the block before.
size_t blockCut(const uint8_t* b, size_t n, bool chained) {
    constexpr size_t kSearch = 64 * 1024;
    const size_t lowest = n > kSearch ? n - kSearch : 0;
    for (size_t end = n; end >= lowest + 2 && end >= 2; --end) {
        if (b[end - 2] != 0x81 || b[end - 1] != 0x40) continue;
        if (end >= 3 ? !cp932::isLeadByte(b[end - 3]) : !chained) return end;
    }
    return 0;
}

[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    raise(errDamagedFile, path + ": " + why);
}

}  // namespace

void DecodeBlankText(UserSurface& ui, const std::string& convertedPath, const std::string& folder,
                     const std::string& fileName, bool showProgress, const OutputRules& rules) {
    HowaHeader header = readHowaHeader(convertedPath);
    if (!header.found) damaged(convertedPath, "ヘッダーがありません。");
    int32_t stored = -1;
    try {
        stored = header.storedSize();
    } catch (const HowaError&) {
    }
    if (stored < 0) damaged(convertedPath, "ヘッダーのサイズが読めません。");
    const auto total = static_cast<uint64_t>(stored);

    InputFile in(convertedPath);
    in.seek(header.bodyOffset);
    AtomicOutput out(folder + fileName, rules);

    // The body is cut into blocks right after an IDSP, so that each block
    // decodes from a fresh state on any thread. The checks, the writing and
    // the duties (progress, stop question, event pump) go block by block, in
    // order, on this thread. A block with no cut in its last part (no IDSP
    // after a byte that ends a character) leaves its state to the next one,
    // which this thread then decodes in turn.
    // Buffers are left uninitialised: a block's output fills only about a
    // fifth of its bound, and untouched pages cost no memory.
    struct Slot {
        std::unique_ptr<uint8_t[]> in = std::make_unique_for_overwrite<uint8_t[]>(kDecodeBlock);
        std::unique_ptr<uint8_t[]> out = std::make_unique_for_overwrite<uint8_t[]>(blankDecodeBound(kDecodeBlock));
        size_t n = 0, m = 0;
        bool chained = false;
        BlankDecodeState state;
    };
    const size_t workers = BlockPipeline::workersFor(in.size() - header.bodyOffset, kDecodeBlock, 3);
    std::vector<Slot> slots(workers + 2);
    BlockPipeline pipeline(workers, [&slots](size_t k) {
        Slot& s = slots[k];
        s.m = blankDecode(s.state, s.in.get(), s.n, s.out.get());
    });

    ProgressTracker progress(ui, showProgress);
    std::vector<uint8_t> carry;
    bool eof = false, nextChained = false;
    size_t filled = 0, taken = 0;
    uint64_t records = 0;
    BlankDecodeState last;
    for (;;) {
        while (!eof && filled - taken < slots.size()) {
            const size_t k = filled % slots.size();
            Slot& s = slots[k];
            std::copy(carry.begin(), carry.end(), s.in.get());
            size_t got = in.read(s.in.get() + carry.size(), kDecodeBlock - carry.size());
            s.n = carry.size() + got;
            carry.clear();
            eof = got == 0;
            if (s.n == 0) break;
            s.chained = nextChained;
            s.state = BlankDecodeState{};
            nextChained = true;
            if (!eof) {
                if (size_t cut = blockCut(s.in.get(), s.n, s.chained)) {
                    carry.assign(s.in.get() + cut, s.in.get() + s.n);
                    s.n = cut;
                    nextChained = false;
                }
            }
            if (!s.chained) pipeline.submit(k);
            ++filled;
        }
        if (taken == filled) break;
        Slot& s = slots[taken++ % slots.size()];
        if (s.chained) {
            s.state = last;
            s.state.records = 0;
            s.m = blankDecode(s.state, s.in.get(), s.n, s.out.get());
        } else {
            pipeline.wait(static_cast<size_t>(&s - slots.data()));
        }
        records += s.state.records;
        last = s.state;
        if (s.state.damaged) damaged(convertedPath, "バイトにならないレコードがあります。");
        if (records > total) damaged(convertedPath, "レコードがヘッダーのサイズより多くあります。");
        out.write(s.out.get(), s.m);
        if (records > 0) progress.update(static_cast<int64_t>((records - 1) * 100 / total));
        if (confirmStop(ui)) return;
        ui.pumpEvents();
    }
    if (!blankDecodeComplete(last)) damaged(convertedPath, "最後のレコードが閉じていません。");
    if (records != total) damaged(convertedPath, "レコードがヘッダーのサイズより少なくあります。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
