#include "encoder.h"

#include <algorithm>
#include <memory>

#include "blank_codec.h"
#include "blank_format.h"
#include "cleanup.h"
#include "errors.h"
#include "file_io.h"
#include "bits.h"
#include "head.h"
#include "paths.h"
#include "progress.h"
#include "question_hold.h"
#include "text_writer.h"

namespace howa {

bool confirmStop(UserSurface& ui) {
    // A termination signal is a stop nobody needs to confirm.
    if (terminationSignal() != 0) {
        ui.setCancelRequested(true);
        return true;
    }
    if (!ui.cancelRequested()) return false;
    QuestionHold hold;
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

    // Everything on this thread, block by block: read, encode, write, then
    // the duties (progress, stop check, event pump). Writing the output into
    // the page cache costs more than encoding it, and a block encoded on
    // another core reaches the writing core through its caches: workers
    // measured slower than this loop on every core count. The header starts
    // the first aligned write; the block too is sized to the input.
    constexpr size_t kBlock = 64 * 1024;
    const auto most = static_cast<uint64_t>(total);
    const auto blockSize = static_cast<size_t>(std::min<uint64_t>(kBlock, most));
    std::unique_ptr<uint8_t[]> block(new uint8_t[std::max<size_t>(blockSize, 1)]);
    TextWriter text(most, header.size());
    text.put(out, header.data(), header.size());
    ProgressTracker progress(ui, showProgress);
    int64_t done = 0;
    bool shrank = false;
    while (done < total) {
        // Never read past the size the header states; a file that grew is caught below.
        const auto want = static_cast<size_t>(std::min<int64_t>(kBlock, total - done));
        const size_t n = in.read(block.get(), want);
        if (n == 0) {
            shrank = true;  // the file shrank while we read it; the size check below tells
            break;
        }
        text.encode(out, block.get(), n);
        done += static_cast<int64_t>(n);
        // The rest of the input will likely take as much text per byte as
        // what came so far; a sixteenth less, so that no claim passes the
        // end (freeing even a few blocks at commit waits on the disk where
        // freed blocks are discarded).
        const uint64_t produced = out.size() + text.waiting();
        const auto rest = static_cast<uint64_t>(static_cast<double>(produced) / static_cast<double>(done) *
                                                static_cast<double>(total - done));
        out.expectEnd(produced + rest - rest / 16);
        progress.update((done - 1) * 100 / total);
        if (confirmStop(ui)) return;  // out is discarded on the way out
        ui.pumpEvents();
        if ((shrank = n < want)) break;
    }
    text.flush(out);
    uint8_t probe = 0;
    if (shrank || done != total || in.readAt(&probe, 1, total) != 0)
        raise(errPathFileAccess, sourcePath + ": 変換中にファイルが変更されました。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
