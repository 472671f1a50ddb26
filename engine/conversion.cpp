#include "conversion.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "block_pipeline.h"
#include "cleanup.h"
#include "decoder.h"
#include "encoder.h"
#include "errors.h"
#include "file_io.h"
#include "followed_encoder.h"
#include "head.h"
#include "naming.h"
#include "output_guards.h"
#include "paths.h"

namespace howa {
namespace {

constexpr const char* kNewerVersion = "最新版の「ホワリン」を使用してください。";

std::string tempArchivePath(EngineContext& ctx, const std::string& input, int32_t code) {
    return ctx.tempFolder.folder() + fstrRemoveExtension(fstrStripPath(input)) + archiveExtension(code);
}

// The restored name with the stored extension already checked.
OutputName restoreName(const std::string& input, const std::string& destination) {
    return outputNameFor(input, destination, false, checkedStoredExtension(input));
}

// A termination signal before a file starts stops the run there, before
// anything is packed or written.
bool stoppedByTermination(EngineContext& ctx) {
    if (terminationSignal() == 0) return false;
    ctx.ui.setCancelRequested(true);
    return true;
}

// Steps shared by the hand-chosen and the automatic compressed conversion,
// once the temporary archive exists.
void encodeTempArchive(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress, int32_t code) {
    OutputName name = fudtGetOutputName(input, destination, true);
    refuseSameFile(input, name.path());
    std::string archive = tempArchivePath(ctx, input, code);
    const FileIdentity before = fileIdentity(input);
    EncodeBlankText(ctx.ui, archive, name.strFolder, name.strFileName, showProgress, kMarkerCompressed,
                    rulesFor(ctx.replaceAgreed, input, name.path(), deleteInput));
    if (ctx.ui.cancelRequested()) return;
    deleteFile(archive);
    if (deleteInput) deleteInputChecked(input, before, name.path());
}

constexpr const char* kPackingCaptions[] = {"CABで圧縮中・・・", "LZHで圧縮中・・・", "TARで圧縮中・・・"};

// The kind an automatic choice takes: the first archiver present.
int32_t firstPresentKind(ArchiverPort& archivers) {
    for (int32_t code : {kCmpCab, kCmpLzh, kCmpGz})
        if (archivers.compressorPresent(code)) return code;
    return kCmpNoneAvailable;
}
int32_t firstPresentKind(EngineContext& ctx) { return firstPresentKind(ctx.archivers); }

int64_t sizeOrZero(const std::string& path) {
    try {
        return fileSize(path);
    } catch (const HowaError&) {
        return 0;  // the packer tells
    }
}

// Encoding while packing pays only with a core to spare beside the packer,
// and for more than a few blocks.
bool followPacking(EngineContext& ctx, int32_t code, const std::string& input) {
    return ctx.archivers.packerFollowable(code) && BlockPipeline::workersFor(sizeOrZero(input), 64 * 1024, 1) > 0;
}

// The archive's name carries back only as the extraction reads it: as
// UTF-8, and with a backslash taken as a separator. gzip's stored name
// comes back only without control characters (a TAB or LF in it would make
// the extraction fall back to the archive's name).
void refuseUnusableName(const std::string& input, int32_t code) {
    const std::string bare = fstrStripPath(input);
    if (!validUtf8(bare) || bare.find('\\') != std::string::npos)
        raise(errUnusableName, input + ": 書庫に入れられない名前です。");
    if (code == kCmpGz)
        for (unsigned char c : bare)
            if (c < 0x20 || c == 0x7F) raise(errGzipName, input + ": gzipに入れられない名前です。");
}

// Packing and encoding at once: the encoder follows the archive while the
// packer writes it. What the user sees is the sequential run's: the packing
// caption and progress until the archive is complete, then "変換開始" while
// the rest is encoded.
void convertFollowed(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                     bool showProgress, int32_t code) {
    refuseUnusableName(input, code);
    const std::string archive = tempArchivePath(ctx, input, code);
    refuseSameFile(input, archive);
    if (lookupPath(archive) == Lookup::File) deleteFile(archive);
    const OutputName name = fudtGetOutputName(input, destination, true);
    refuseSameFile(input, name.path());
    const FileIdentity before = fileIdentity(input);
    FollowedArchive follow;
    FollowedEncoder encoder(follow, archive, name.path(), rulesFor(ctx.replaceAgreed, input, name.path(), deleteInput),
                            std::string(kMarkerCompressed), sizeOrZero(input), input);
    ctx.ui.setCaption(kPackingCaptions[code]);
    encoder.start();
    const int32_t result =
        ctx.archivers.compressFollowed(ctx.ui, code, archive, fstrRemoveFileSpec(input), fstrStripPath(input), follow);
    if (ctx.ui.cancelRequested()) {
        encoder.stop();
        if (lookupPath(archive) == Lookup::File) deleteFile(archive);
        return;
    }
    if (result != 0) {
        encoder.stop();
        encoder.rethrow();  // the packer stopped because the encoding failed
        raise(errCompress, input + ": 圧縮中にエラーが発生しました。");
    }
    follow.lengths.finish();
    ctx.ui.setCaption("変換開始");
    bool finished = false;
    try {
        finished = encoder.complete(ctx.ui, showProgress);
        if (finished) encoder.commit();
    } catch (const HowaError&) {
        // Complete, but of no use without its converted file; the encoding's error is the one told.
        try {
            deleteFile(archive);
        } catch (const HowaError&) {
        }
        throw;
    }
    if (!finished) {
        deleteFile(archive);
        return;
    }
    ctx.ui.setProgress(0);
    deleteFile(archive);
    if (deleteInput) deleteInputChecked(input, before, name.path());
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

void checkStorableExtension(const std::string& input) {
    const std::string ext = fstrFindExtension(input);
    for (unsigned char c : ext)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            raise(errBadExtension, input + ": 拡張子「" + ext + "」は復元できない文字を含みます。");
}

void refuseUnconvertibleName(const ConversionOptions& options, ArchiverPort& archivers, const std::string& input) {
    if (options.pTypeOfDec() == 0) {
        checkStorableExtension(input);
        return;
    }
    int32_t code = options.pTypeOfCmp();
    if (code == kCmpAuto) code = firstPresentKind(archivers);
    if (code == kCmpNoneAvailable) checkStorableExtension(input);  // converted standard then
    else if (code == kCmpCab || code == kCmpLzh || code == kCmpGz) refuseUnusableName(input, code);
}

void ConvertFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress) {
    if (stoppedByTermination(ctx)) return;
    // A refusal comes before any question: no overwrite is asked for a
    // conversion that cannot be done.
    const bool compressed = ctx.options.pTypeOfDec() != 0;
    if (compressed && ctx.options.pTypeOfCmp() == kCmpNoneChosen)
        raise(errNoCompressKind, "圧縮形式が選択されていません。");
    refuseUnconvertibleName(ctx.options, ctx.archivers, input);  // refusals before questions
    ctx.replaceAgreed = false;
    if (fblnOutputExists(input, destination)) {
        if (ctx.ui.message("同名のファイルが変換先に存在します。上書きしますか？", MsgButtons::YesNo,
                           MsgIcon::Information) != MsgAnswer::Yes)
            raise(errSilent);
        ctx.replaceAgreed = true;
    }
    refuseSameFile(input, fudtGetOutputName(input, destination, true).path());
    if (!compressed) {
        ConvertNormal(ctx, input, destination, deleteInput, showProgress);
        return;
    }
    int32_t code = ctx.options.pTypeOfCmp();
    switch (code) {
    case kCmpCab:
    case kCmpLzh:
    case kCmpGz:
        if (followPacking(ctx, code, input)) {
            convertFollowed(ctx, input, destination, deleteInput, showProgress, code);
            break;
        }
        flngCompressToTemp(ctx, input, code);
        if (ctx.ui.cancelRequested()) return;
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
    checkStorableExtension(input);
    refuseSameFile(input, name.path());
    const FileIdentity before = fileIdentity(input);
    EncodeBlankText(ctx.ui, input, name.strFolder, name.strFileName, showProgress, kMarkerNormal,
                    rulesFor(ctx.replaceAgreed, input, name.path(), deleteInput));
    if (!ctx.ui.cancelRequested() && deleteInput) deleteInputChecked(input, before, name.path());
}

void RestoreFile(EngineContext& ctx, const std::string& input, const std::string& destination, bool deleteInput,
                 bool showProgress, ConvertedKind kind) {
    if (stoppedByTermination(ctx)) return;
    ctx.replaceAgreed.reset();  // restoration replaces what is there when it starts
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
    refuseSameFile(input, name.path());
    const FileIdentity before = fileIdentity(input);
    DecodeBlankText(ctx.ui, input, name.strFolder, name.strFileName, showProgress,
                    rulesFor(ctx.replaceAgreed, input, name.path(), deleteInput));
    if (!ctx.ui.cancelRequested() && deleteInput) deleteInputChecked(input, before, name.path());
}

int32_t flngCompressToTemp(EngineContext& ctx, const std::string& input, int32_t code) {
    if (code == kCmpNoneChosen) {
        code = firstPresentKind(ctx);
        if (code == kCmpNoneAvailable) return code;
    }
    if (code != kCmpCab && code != kCmpLzh && code != kCmpGz) return 0;
    refuseUnusableName(input, code);
    std::string archive = tempArchivePath(ctx, input, code);
    refuseSameFile(input, archive);
    // An archiver's "u" command would merge into an archive left by an
    // earlier file of the same base name (and skip a member it thinks newer).
    if (lookupPath(archive) == Lookup::File) deleteFile(archive);
    ctx.ui.setCaption(kPackingCaptions[code]);
    const int32_t result = ctx.archivers.compress(ctx.ui, code, archive, fstrRemoveFileSpec(input), fstrStripPath(input));
    if (ctx.ui.cancelRequested()) {
        // Stopped while packing: an archive finished just then goes too.
        if (lookupPath(archive) == Lookup::File) deleteFile(archive);
        return code;
    }
    if (result != 0) raise(errCompress, input + ": 圧縮中にエラーが発生しました。");
    return code;
}

void ConvertCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress, int32_t code) {
    encodeTempArchive(ctx, input, destination, deleteInput, showProgress, code);
}

void ConvertAutoCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                           bool deleteInput, bool showProgress) {
    if (const int32_t chosen = firstPresentKind(ctx);
        chosen != kCmpNoneAvailable && followPacking(ctx, chosen, input)) {
        convertFollowed(ctx, input, destination, deleteInput, showProgress, chosen);
        return;
    }
    int32_t code = flngCompressToTemp(ctx, input, kCmpNoneChosen);
    if (code == kCmpNoneAvailable) {
        ConvertNormal(ctx, input, destination, deleteInput, showProgress);
        return;
    }
    if (ctx.ui.cancelRequested()) return;
    ctx.ui.setCaption("変換開始");
    encodeTempArchive(ctx, input, destination, deleteInput, showProgress, code);
}

namespace {

// The archive is extracted while it is decoded: the archiver reads the part
// written so far on a thread of its own, this thread decodes with its usual
// duties. Nothing the extraction found reaches the user before the body
// decoded whole, so the messages come in the order of the two steps one
// after the other; a damaged body or a stop ends the extraction, and what it
// had begun goes.
void decodeWhileMelting(EngineContext& ctx, const std::string& input, const OutputName& name,
                        const std::string& archive, bool showProgress, const OutputRules& rules,
                        ExtractionRules& kept, bool& decoded) {
    const std::string& temp = ctx.tempFolder.folder();
    GrowingFile growing;
    std::unique_ptr<MeltingJob> job;
    DecodeHandOver handOver{growing, [&](const std::string& partial) {
                                job = ctx.archivers.startMelting(growing, partial, archive, name.strFolder, false,
                                                                 kept);
                            }};
    DecodeBlankText(ctx.ui, input, temp, name.strFileName, showProgress, rules, &handOver);
    if (ctx.ui.cancelRequested()) return;
    decoded = true;
    if (job) {
        job->finish(ctx.ui);
    } else {
        kept.keep(archive);
        ctx.archivers.meltArchive(ctx.ui, archive, name.strFolder, false, kept);
    }
}

}  // namespace

void RestoreCompressed(EngineContext& ctx, const std::string& input, const std::string& destination,
                       bool deleteInput, bool showProgress) {
    OutputName name = restoreName(input, destination);
    const std::string& temp = ctx.tempFolder.folder();
    std::string archive = temp + name.strFileName;
    refuseSameFile(input, archive);
    const FileIdentity before = fileIdentity(input);
    OutputRules rules;
    rules.mode = 0600;  // read by the archiver only
    // The converted file is no name the archive may take, and what it holds
    // takes the converted file's bits, as a standard restoration's output.
    ExtractionRules kept;
    kept.keep(input);
    kept.fileMode = permissionBits(input);
    bool decoded = false;
    try {
        if (ctx.archivers.meltsWhileWritten(archive, name.strFolder)) {
            decodeWhileMelting(ctx, input, name, archive, showProgress, rules, kept, decoded);
        } else {
            DecodeBlankText(ctx.ui, input, temp, name.strFileName, showProgress, rules);
            decoded = !ctx.ui.cancelRequested();
            if (decoded) {
                kept.keep(archive);
                ctx.archivers.meltArchive(ctx.ui, archive, name.strFolder, false, kept);
            }
        }
    } catch (const HowaError& e) {
        // Refused for a clash, nothing was written: the converted file is
        // whole. A body that did not decode left no archive.
        if (!decoded || e.number() == errSameFile) throw;
        const std::string keptAt = keepDecodedArchive(ctx.ui, archive, input);
        if (keptAt.empty()) throw;
        // The error names the archive where it is now, not the temporary
        // folder it left.
        std::string text = e.description();
        for (size_t at = text.find(archive); at != std::string::npos; at = text.find(archive, at + keptAt.size()))
            text.replace(at, archive.size(), keptAt);
        raise(e.number(), text);
    }
    if (!decoded) return;  // stopped while decoding
    deleteFile(archive);
    if (ctx.ui.cancelRequested()) return;
    if (deleteInput) {
        syncFileSystem(name.strFolder);
        deleteInputChecked(input, before, {});
    }
}

}  // namespace howa
