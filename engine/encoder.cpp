#include "encoder.h"

#include <memory>
#include <vector>

#include "blank_codec.h"
#include "blank_format.h"
#include "errors.h"
#include "file_io.h"
#include "bits.h"
#include "head.h"
#include "paths.h"
#include "progress.h"

namespace howa {

bool confirmStop(UserSurface& ui) {
    if (!ui.cancelRequested()) return false;
    if (ui.message(std::string(kStopQuestion), MsgButtons::YesNo, MsgIcon::Information) == MsgAnswer::Yes)
        return true;
    ui.setCancelRequested(false);
    return false;
}

void EncodeBlankText(UserSurface& ui, const std::string& sourcePath, const std::string& folder,
                     const std::string& fileName, bool showProgress, std::string_view marker) {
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

    AtomicOutput out(folder + fileName);
    out.write(header.data(), header.size());

    // Per-byte duties (progress, stop check, event pump) are done once per
    // block, in the same order; a block takes well under a millisecond.
    constexpr size_t kBlock = 64 * 1024;
    std::vector<uint8_t> inBuf(kBlock);
    std::vector<char> outBuf(blankEncodeBound(kBlock));
    ProgressTracker progress(ui, showProgress);
    int64_t done = 0;
    while (done < total) {
        size_t n = in.read(inBuf.data(), kBlock);
        if (n == 0) break;  // the file shrank while we read it; the size check below tells
        size_t m = blankEncode(inBuf.data(), n, outBuf.data());
        out.write(outBuf.data(), m);
        done += static_cast<int64_t>(n);
        progress.update((done - 1) * 100 / total);
        if (confirmStop(ui)) return;  // out is discarded on the way out
        ui.pumpEvents();
    }
    if (done != total || in.read(inBuf.data(), 1) != 0)
        raise(errPathFileAccess, sourcePath + ": 変換中にファイルが変更されました。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
