/*
 * Turns a failure into a message box for the user. Inside a catch block, currentError() reduces
 * the exception to a number and a description, which the caller can keep and hand to ShowErrMsg()
 * once the block has ended. That picks the text by number, shows it and then passes the number to
 * the surface for its follow-up.
 */
#include "show_err_msg.h"

#include <new>

#include "engine/errors.h"

namespace howa {

// The description and the contact address appear only in the fallback text at the end; a number
// with its own case ignores both.
std::string errorMessageText(int32_t number, const std::string& text, const std::string& contact) {
    switch (number) {
    case errFileNotFound: return "ファイル名を確認してください。";
    case errDiskFull: return "ディスクの空き容量を確認してください。";
    case errDiskNotReady: return "ディスかが入っているか確認してください。";
    case errPathFileAccess:
        return "ファイルが正しいか、ディレクトリが存在するか、\r\n"
               "読取専用ファイルに上書きしようとしていないか、\r\n"
               "ディスクが壊れていないか確認してください。";
    case errPathNotFound: return "指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。";
    case errNoCompressKind: return "圧縮形式が選択されていません。";
    case errCompress: return "圧縮中にエラーが発生しました。";
    case errExtract: return "解凍中にエラーが発生しました。";
    case errSilent: return {};
    case errNoCab32: return "CAB32.dllが無いため書庫を操作できません。";
    case errNoUnlha32: return "UNLHA32.dllが無いため書庫を操作できません。";
    case errNoTar32: return "TAR32.dllが無いため書庫を操作できません。";
    case errNoUnzip32: return "UnZIP32.dllが無いため書庫を操作できません。";
    case errNoUnrar32: return "UnRAR32.dll又はUnRAR.dllが無いため書庫を操作できません。";
    case errNoUngca32: return "UnGCA.dllが無いため書庫を操作できません。";
    case errBadExtractPath:
        return "解凍先に指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。";
    case errDamagedFile: return "変換されたファイルが壊れているため復元できません。";
    case errBadStoredName: return "変換されたファイルに記録された拡張子がファイル名に使えないため復元できません。";
    case errTooLarge: return "1GB(1,073,741,824バイト)以上のファイルは変換できません。";
    case errExtensionChar: return "拡張子にShift_JISで表せない文字が含まれているため変換できません。";
    case errUnsafeArchivePath: return "パス名に書庫の操作に使えない文字が含まれています。";
    case errUnsafeEntry: return "書庫に解凍先の外へ書き込むファイルが含まれているため解凍できません。";
    case errSameFile: return "入力と出力が同じファイルになるため処理できません。";
    case errNotPlainFile: return "通常のファイルではないため処理できません。";
    case errBadExtension:
        return "拡張子に区切り文字か制御文字が含まれているため変換できません。";
    case errOutputAppeared: return "処理中に同名のファイルが出力先に作られたため、そのファイルを残して中断しました。";
    case errUnusableName:
        return "ファイル名にUTF-8でない文字か「\\」が含まれているため圧縮変換できません。標準変換を使用してください。";
    case errGzipName:
        return "ファイル名に制御文字 (タブ、改行など) が含まれているためgzipでは圧縮変換できません。CABかLZHを使用してください。";
    case errPastEnd: return "ファイルの大きさが0バイトのため処理できません。";
    default: break;
    }
    // Adjacent literals are joined before any + is applied, so each + has a std::string on one
    // side. Number 51 gives a second line ending in 51.
    return "予期せぬエラーが発生しました。\r\n"
           "エラー番号・・・" + std::to_string(number) + "\r\n"
           "エラーの説明・・・" + text + "\r\n"
           "\r\n"
           "エラーが起きた状況とエラー番号を書いて作者宛にメールを下さると幸いです。\r\n"
           "メール宛先：" + contact;
}

CaughtError currentError() {
    try {
        // Rethrows the exception being handled, so this must be called from within a catch block;
        // with none active, throw ends the program through std::terminate.
        throw;
    } catch (const HowaError& e) {
        return {e.number(), e.description()};
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and report
        // 51.
        return {7, "メモリが不足しています。"};
    } catch (const std::exception& e) {
        return {51, e.what()};
    } catch (...) {
        return {51, {}};
    }
}

void ShowErrMsg(UserSurface& ui, int32_t number, const std::string& text, const std::string& contact) {
    // A silent error gets neither the box nor the follow-up.
    if (number == errSilent) return;
    // Building the text can throw as well, so it is inside the try; if it or the box fails, the
    // follow-up is skipped.
    try {
        ui.message(errorMessageText(number, text, contact), MsgButtons::Ok, MsgIcon::Exclamation);
        ui.afterErrorMessage(number);
    } catch (...) {
        // The reporter is the last stop of every error; it must not raise.
    }
}

}  // namespace howa
