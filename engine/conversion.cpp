#include "conversion.h"

#include <cstdlib>
#include <filesystem>

#include "decoder.h"
#include "encoder.h"
#include "errors.h"
#include "file_io.h"
#include "head.h"
#include "naming.h"
#include "paths.h"

namespace howa {
namespace {

constexpr const char* kNewerVersion = "最新版の「ホワリン」を使用してください。";

std::string tempArchivePath(EngineContext& ctx, const std::string& input, int32_t code) {
    return ctx.tempFolder + fstrStripPath(fstrRemoveExtension(input)) + archiveExtension(code);
}

// The restored name with the stored extension already checked.
OutputName restoreName(const std::string& input, const std::string& destination) {
    return outputNameFor(input, destination, false, checkedStoredExtension(input));
}

// Steps shared by the hand-chosen and the automatic compressed conversion,
// once the temporary archive exists.
void encodeTempArchive(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress, int32_t code) {
    OutputName name = fudtGetOutputName(input, destination, true);
    std::string archive = tempArchivePath(ctx, input, code);
    EncodeBlankText(ctx.ui, archive, name.strFolder, name.strFileName, showProgress, kMarkerCompressed);
    if (ctx.ui.cancelRequested()) return;
    deleteFile(archive);
    if (deleteInput) deleteFile(input);
}

}  // namespace

std::string archiveExtension(int32_t code) {
    switch (code) {
    case kCmpCab: return ".cab";
    case kCmpLzh: return ".lzh";
    case kCmpGz: return ".gz";
    default: return {};
    }
}

std::string checkedStoredExtension(const std::string& convertedPath) {
    HowaHeader header = readHowaHeader(convertedPath);
    if (!header.found) raise(errDamagedFile, convertedPath + ": ヘッダーがありません。");
    std::string ext;
    bool readable = false;
    try {
        readable = header.extension(ext);
    } catch (const HowaError&) {
    }
    auto refuse = [&] { raise(errBadStoredName, convertedPath + ": 記録された拡張子「" + ext + "」は使えません。"); };
    if (!readable) refuse();
    if (ext.find("..") != std::string::npos) refuse();
    for (unsigned char c : ext)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') refuse();
    return ext;
}

std::string defaultTempFolder() {
    for (const char* var : {"TEMP", "TMPDIR"}) {
        std::string v = environmentText(var);
        if (!v.empty()) return fstrAddBackslash(v);
    }
    std::error_code ec;
    std::string sys = utf8Path(std::filesystem::temp_directory_path(ec));
    return fstrAddBackslash(ec || sys.empty() ? std::string("/tmp") : sys);
}

void ConvertFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress) {
    if (fblnOutputExists(input, destination)) {
        if (ctx.ui.message("同名のファイルが変換先に存在します。上書きしますか？", MsgButtons::YesNo,
                           MsgIcon::Information) != MsgAnswer::Yes)
            raise(errSilent);
    }
    if (ctx.options.pTypeOfDec() == 0) {
        ConvertNormal(ctx, input, destination, deleteInput, showProgress);
        return;
    }
    int32_t code = ctx.options.pTypeOfCmp();
    switch (code) {
    case kCmpCab:
    case kCmpLzh:
    case kCmpGz:
        flngCompressToTemp(ctx, input, code);
        ctx.ui.setCaption("変換開始");
        ConvertCompressed(ctx, input, destination, deleteInput, showProgress, code);
        break;
    case kCmpAuto:
        ConvertAutoCompressed(ctx, input, destination, deleteInput, showProgress);
        break;
    case kCmpNoneChosen:
        raise(errNoCompressKind, "圧縮形式が選択されていません。");
    default:
        break;
    }
}

void ConvertNormal(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                   bool showProgress) {
    ctx.ui.setCaption("Normal変換の開始");
    OutputName name = fudtGetOutputName(input, destination, true);
    EncodeBlankText(ctx.ui, input, name.strFolder, name.strFileName, showProgress, kMarkerNormal);
    if (!ctx.ui.cancelRequested() && deleteInput) deleteFile(input);
}

void RestoreFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress, ConvertedKind kind) {
    switch (kind) {
    case ckNormal:
        RestoreNormal(ctx, input, destination, deleteInput, showProgress);
        break;
    case ckCompressed:
        RestoreCompressed(ctx, input, destination, deleteInput, showProgress);
        break;
    case ckPassword:
        ctx.ui.message(std::string("パスワードによる変換がされていますが、このバージョンでは復元できません。\r\n") +
                           kNewerVersion,
                       MsgButtons::Ok, MsgIcon::Exclamation);
        raise(errSilent);
    case ckNewer3:
    case ckNewer4:
        ctx.ui.message(std::string("ホワリンによって変換されたファイルですが、このバージョンでは復元できません。\r\n") +
                           kNewerVersion,
                       MsgButtons::Ok, MsgIcon::None);
        raise(errSilent);
    case ckNotConverted:
        break;
    }
}

void RestoreNormal(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                   bool showProgress) {
    ctx.ui.setCaption("復元開始");
    OutputName name = restoreName(input, destination);
    DecodeBlankText(ctx.ui, input, name.strFolder, name.strFileName, showProgress);
    if (!ctx.ui.cancelRequested() && deleteInput) deleteFile(input);
}

int32_t flngCompressToTemp(EngineContext& ctx, const std::string& input, int32_t code) {
    if (code == kCmpNoneChosen) {
        if (ctx.archivers.compressorPresent(kCmpCab)) code = kCmpCab;
        else if (ctx.archivers.compressorPresent(kCmpLzh)) code = kCmpLzh;
        else if (ctx.archivers.compressorPresent(kCmpGz)) code = kCmpGz;
        else return kCmpNoneAvailable;
    }
    if (code != kCmpCab && code != kCmpLzh && code != kCmpGz) return 0;
    static constexpr const char* kCaptions[] = {"CABで圧縮中・・・", "LZHで圧縮中・・・", "TARで圧縮中・・・"};
    std::string archive = tempArchivePath(ctx, input, code);
    // An archiver's "u" command would merge into an archive left by an
    // earlier file of the same base name (and skip a member it thinks newer).
    if (lookupPath(archive) == Lookup::File) deleteFile(archive);
    ctx.ui.setCaption(kCaptions[code]);
    if (ctx.archivers.compress(code, archive, fstrRemoveFileSpec(input), fstrStripPath(input)) != 0)
        raise(errCompress, input + ": 圧縮中にエラーが発生しました。");
    return code;
}

void ConvertCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress, int32_t code) {
    encodeTempArchive(ctx, input, destination, deleteInput, showProgress, code);
}

void ConvertAutoCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                           bool deleteInput, bool showProgress) {
    int32_t code = flngCompressToTemp(ctx, input, kCmpNoneChosen);
    if (code == kCmpNoneAvailable) {
        ConvertNormal(ctx, input, destination, deleteInput, showProgress);
        return;
    }
    ctx.ui.setCaption("変換開始");
    encodeTempArchive(ctx, input, destination, deleteInput, showProgress, code);
}

void RestoreCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress) {
    OutputName name = restoreName(input, destination);
    std::string archive = ctx.tempFolder + name.strFileName;
    DecodeBlankText(ctx.ui, input, ctx.tempFolder, name.strFileName, showProgress);
    if (ctx.ui.cancelRequested()) return;
    ctx.archivers.meltArchive(ctx.ui, archive, name.strFolder, false);
    deleteFile(archive);
    if (deleteInput) deleteFile(input);
}

}  // namespace howa
