#include "decoder.h"

#include <vector>

#include "blank_codec.h"
#include "encoder.h"
#include "errors.h"
#include "file_io.h"
#include "head.h"
#include "progress.h"

namespace howa {
namespace {

[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    raise(errDamagedFile, path + ": " + why);
}

}  // namespace

void DecodeBlankText(UserSurface& ui, const std::string& convertedPath, const std::string& folder,
                     const std::string& fileName, bool showProgress) {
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
    AtomicOutput out(folder + fileName);

    std::vector<uint8_t> inBuf(kIoBlock);
    std::vector<uint8_t> outBuf(blankDecodeBound(kIoBlock));
    BlankDecodeState state;
    ProgressTracker progress(ui, showProgress);
    for (;;) {
        size_t n = in.read(inBuf.data(), inBuf.size());
        if (n == 0) break;
        size_t m = blankDecode(state, inBuf.data(), n, outBuf.data());
        if (state.damaged) damaged(convertedPath, "バイトにならないレコードがあります。");
        if (state.records > total) damaged(convertedPath, "レコードがヘッダーのサイズより多くあります。");
        out.write(outBuf.data(), m);
        if (state.records > 0) progress.update(static_cast<int64_t>((state.records - 1) * 100 / total));
        if (confirmStop(ui)) return;
        ui.pumpEvents();
    }
    if (!blankDecodeComplete(state)) damaged(convertedPath, "最後のレコードが閉じていません。");
    if (state.records != total) damaged(convertedPath, "レコードがヘッダーのサイズより少なくあります。");
    out.commit();
    ui.setProgress(0);
}

}  // namespace howa
