#include "encoder.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "blank_codec.h"
#include "blank_format.h"
#include "cleanup.h"
#include "errors.h"
#include "file_io.h"
#include "bits.h"
#include "block_pipeline.h"
#include "head.h"
#include "paths.h"
#include "progress.h"

namespace howa {

bool confirmStop(UserSurface& ui) {
    // A termination signal is a stop nobody needs to confirm.
    if (terminationSignal() != 0) {
        ui.setCancelRequested(true);
        return true;
    }
    if (!ui.cancelRequested()) return false;
    if (ui.message(std::string(kStopQuestion), MsgButtons::YesNo, MsgIcon::Information) == MsgAnswer::Yes)
        return true;
    ui.setCancelRequested(false);
    return false;
}

void EncodeBlankText(UserSurface& ui, const std::string& sourcePath, const std::string& folder,
                     const std::string& fileName, bool showProgress, std::string_view marker,
                     const OutputRules& rules) {
    InputFile in(sourcePath);
    const int64_t total = in.size();
    if (total > kMaxStoredSize)
        raise(errTooLarge, sourcePath + ": 1,073,741,824バイト以上のファイルは変換できません。");

    std::string header(marker);
    header += numToBlankRun(static_cast<int32_t>(total));
    header += kIdsp;
    header += extensionField(fstrFindExtension(sourcePath));
    header += kIdsp;
    header += kIdsp;

    AtomicOutput out(folder + fileName, rules);
    out.write(header.data(), header.size());

    // Per-byte duties (progress, stop check, event pump) are done once per
    // block, in the same order, on this thread; a block takes well under a
    // millisecond. Workers read and encode the blocks ahead while this
    // thread writes.
    constexpr size_t kBlock = 64 * 1024;
    struct Slot {
        std::vector<uint8_t> in = std::vector<uint8_t>(kBlock);
        std::vector<char> out = std::vector<char>(blankEncodeBound(kBlock));
        int64_t offset = 0;
        size_t want = 0, n = 0, m = 0;
        std::exception_ptr error;
    };
    const size_t workers = BlockPipeline::workersFor(total, kBlock, 3);
    std::vector<Slot> slots(workers + 2);
    BlockPipeline pipeline(workers, [&slots, &in](size_t k) {
        Slot& s = slots[k];
        try {
            s.n = in.readAt(s.in.data(), s.want, s.offset);
            s.m = blankEncode(s.in.data(), s.n, s.out.data());
        } catch (...) {
            s.error = std::current_exception();
        }
    });

    ProgressTracker progress(ui, showProgress);
    int64_t planned = 0, done = 0;
    size_t filled = 0, taken = 0;
    bool shrank = false;
    for (;;) {
        // Never read past the size the header states; a file that grew is caught below.
        while (planned < total && filled - taken < slots.size()) {
            Slot& s = slots[filled % slots.size()];
            s.offset = planned;
            s.want = static_cast<size_t>(std::min<int64_t>(kBlock, total - planned));
            s.error = nullptr;
            planned += static_cast<int64_t>(s.want);
            pipeline.submit(filled++ % slots.size());
        }
        if (taken == filled) break;
        Slot& s = slots[taken++ % slots.size()];
        pipeline.wait(static_cast<size_t>(&s - slots.data()));
        if (s.error) std::rethrow_exception(s.error);
        if (s.n == 0) {
            shrank = true;  // the file shrank while we read it; the size check below tells
            break;
        }
        out.write(s.out.data(), s.m);
        done += static_cast<int64_t>(s.n);
        progress.update((done - 1) * 100 / total);
        if (confirmStop(ui)) return;  // out is discarded on the way out
        ui.pumpEvents();
        if ((shrank = s.n < s.want)) break;
    }
    uint8_t probe = 0;
    if (shrank || done != total || in.readAt(&probe, 1, total) != 0)
        raise(errPathFileAccess, sourcePath + ": 変換中にファイルが変更されました。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
