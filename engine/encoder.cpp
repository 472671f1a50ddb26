#include "encoder.h"

#include <algorithm>
#include <cstring>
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
    // measured slower than this loop on every core count.
    //
    // The text goes out in writes of 512 KiB at offsets that are multiples of
    // 512 KiB: the page cache then takes each write as one large folio instead
    // of pieces cut at every unaligned edge, which made the whole conversion
    // about a tenth cheaper than writing each block's text as it came. The
    // header starts the first write; what a piece encodes past the write size
    // moves to the front for the next one. Pieces of 16 KiB keep that move
    // short, and the input block, its text and the move stay in this core's
    // L2 cache (1 MiB here) until written.
    //
    // The buffers are sized to the input and left uncleared: a batch of small
    // files spent more on clearing 700 KiB per file than on encoding them.
    constexpr size_t kBlock = 64 * 1024;
    constexpr size_t kPiece = 16 * 1024;
    constexpr size_t kWrite = 512 * 1024;
    // In 64 bits: ten times a size near 1 GiB passes 32.
    const auto most = static_cast<uint64_t>(total);
    const auto blockSize = static_cast<size_t>(std::min<uint64_t>(kBlock, most));
    const auto textSize = static_cast<size_t>(std::min<uint64_t>(kWrite, header.size() + most * 10 + 16)) +
                          blankEncodeBound(static_cast<size_t>(std::min<uint64_t>(kPiece, most)));
    std::unique_ptr<uint8_t[]> block(new uint8_t[std::max<size_t>(blockSize, 1)]);
    std::unique_ptr<char[]> text(new char[textSize]);
    std::copy(header.begin(), header.end(), text.get());
    size_t filled = header.size();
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
        for (size_t at = 0; at < n; at += kPiece) {
            filled += blankEncode(block.get() + at, std::min(kPiece, n - at), text.get() + filled);
            if (filled >= kWrite) {
                out.write(text.get(), kWrite);
                filled -= kWrite;
                std::memmove(text.get(), text.get() + kWrite, filled);
            }
        }
        done += static_cast<int64_t>(n);
        // The rest of the input will likely take as much text per byte as
        // what came so far; a sixteenth less, so that no claim passes the
        // end (freeing even a few blocks at commit waits on the disk where
        // freed blocks are discarded).
        const uint64_t produced = out.size() + filled;
        const auto rest = static_cast<uint64_t>(static_cast<double>(produced) / static_cast<double>(done) *
                                                static_cast<double>(total - done));
        out.expectEnd(produced + rest - rest / 16);
        progress.update((done - 1) * 100 / total);
        if (confirmStop(ui)) return;  // out is discarded on the way out
        ui.pumpEvents();
        if ((shrank = n < want)) break;
    }
    if (filled > 0) out.write(text.get(), filled);
    uint8_t probe = 0;
    if (shrank || done != total || in.readAt(&probe, 1, total) != 0)
        raise(errPathFileAccess, sourcePath + ": 変換中にファイルが変更されました。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
