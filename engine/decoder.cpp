#include "decoder.h"

#include <algorithm>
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

    ConvertedInput in(convertedPath);
    in.seekText(header.bodyOffset);
    const TextForm form = in.form();
    AtomicOutput out(folder + fileName, rules);

    // The body is cut into blocks right after an IDSP, so that each block
    // decodes from a fresh state on any thread. The checks, the writing and
    // the duties (progress, stop question, event pump) go block by block, in
    // order, on this thread. A block with no cut in its last part (no IDSP
    // after a byte that ends a character) leaves its state to the next one,
    // which this thread then decodes in turn.
    // A file in another encoding (UTF-8, UTF-16) is turned into code page
    // 932 text block by block, on the same thread that decodes the block.
    // Buffers are left uninitialised: a block's output fills only about a
    // fifth of its bound, and untouched pages cost no memory (nor does the
    // text buffer of a code page 932 file, which is never used).
    struct Slot {
        std::unique_ptr<uint8_t[]> in = std::make_unique_for_overwrite<uint8_t[]>(kDecodeBlock);
        std::unique_ptr<uint8_t[]> text = std::make_unique_for_overwrite<uint8_t[]>(kDecodeBlock + 16);
        std::unique_ptr<uint8_t[]> out = std::make_unique_for_overwrite<uint8_t[]>(blankDecodeBound(kDecodeBlock));
        size_t n = 0, m = 0;
        bool chained = false;
        BlankDecodeState state;
    };
    auto decodeSlot = [form](Slot& s) {
        if (form == TextForm::Cp932) return blankDecode(s.state, s.in.get(), s.n, s.out.get());
        const size_t t = toCp932Text(form, s.in.get(), s.n, s.text.get());
        return blankDecode(s.state, s.text.get(), t, s.out.get());
    };
    const size_t workers = BlockPipeline::workersFor(in.remaining(), kDecodeBlock, 3);
    std::vector<Slot> slots(workers + 2);
    BlockPipeline pipeline(workers, [&slots, &decodeSlot](size_t k) {
        Slot& s = slots[k];
        s.m = decodeSlot(s);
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
                size_t cut = separatorCut(form, s.in.get(), s.n, s.chained);
                if (cut) nextChained = false;
                else cut = textBoundary(form, s.in.get(), s.n);  // the state goes on; the characters stay whole
                carry.assign(s.in.get() + cut, s.in.get() + s.n);
                s.n = cut;
            }
            if (!s.chained) pipeline.submit(k);
            ++filled;
        }
        if (taken == filled) break;
        Slot& s = slots[taken++ % slots.size()];
        if (s.chained) {
            s.state = last;
            s.state.records = 0;
            s.m = decodeSlot(s);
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
