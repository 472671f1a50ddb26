#include "arguments.h"

namespace howa::cli {

// Windows has archivers for GCA too, a code page for redirected text, and
// no signals: the console's closing is a stop like Ctrl-C.
#ifdef _WIN32
#define HOWA_EXTRACT_KINDS "LZH, CAB, TAR/gzip, ZIP, RAR, GCA"
#define HOWA_PLATFORM_OPTIONS                                                                        \
    "  --utf8       標準出力と標準エラーがコンソールでないとき UTF-8 で書きます\n"                  \
    "               (既定はコンソールの出力コードページ、コンソールがなければシステムのコードページ)\n"
#define HOWA_EXIT_CODES                                                        \
    "終了コード: 0 成功, 1 エラーまたは警告あり, 2 使い方の誤り, 130 中止\n" \
    "            (Ctrl+C、コンソールを閉じる、ログオフ、シャットダウン)\n"
#else
#define HOWA_EXTRACT_KINDS "LZH, CAB, TAR/gzip, ZIP, RAR"
#define HOWA_PLATFORM_OPTIONS ""
#define HOWA_EXIT_CODES                                                          \
    "終了コード: 0 成功, 1 エラーまたは警告あり, 2 使い方の誤り, 130 中止,\n" \
    "            143 SIGTERM による中止, 129 SIGHUP による中止\n"
#endif

const char* usageText() {
    return "使い方:\n"
           "  howa-cli convert [--dest DIR] [--delete] [--mode normal|compressed]\n"
           "                   [--format auto|cab|lzh|gz] [--yes] [--quiet] FILE...\n"
           "  howa-cli restore [--dest DIR] [--delete] [--yes] [--quiet] FILE...\n"
           "  howa-cli info FILE...\n"
           "  howa-cli extract [--dest DIR] [--yes] [--quiet] ARCHIVE...\n"
           "  howa-cli archivers\n"
           "  howa-cli --help | --version\n"
           "\n"
           "  convert   ファイルを空白テキスト (名前_E.txt) に変換します。\n"
           "  restore   変換されたファイルを元のファイルに復元します。\n"
           "  info      ファイルごとに パス<TAB>種類<TAB>格納サイズ<TAB>拡張子<TAB>書庫 を表示します\n"
           "            (書庫: 圧縮変換されたファイルの書庫の種類 CAB, LZH, gzip; それ以外は -)。\n"
           "  extract   書庫 (" HOWA_EXTRACT_KINDS ") を書庫名のフォルダに解凍します\n"
           "            (書庫と同じ場所、または --dest DIR の中)。\n"
           "  archivers 書庫ライブラリの状態をバージョン情報と同じ順に 1 行ずつ表示します\n"
           "            (見つかったが使えないライブラリは、その理由を標準エラーに)。\n"
           "\n"
           "  --dest DIR   出力先フォルダ (省略時は元ファイルと同じフォルダ)\n"
           "  --delete     成功後に元ファイルを削除します\n"
           "  --mode       normal: 標準変換, compressed: 圧縮してから変換 (既定)\n"
           "  --format     圧縮形式 (既定 auto: CAB, LZH, gzip の順に選択)\n"
           "  --yes        すべての問い合わせに「はい」で答えます\n"
           "  --quiet      進行状況を表示しません\n"
           HOWA_PLATFORM_OPTIONS
           "\n"
           HOWA_EXIT_CODES;
}

bool parseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error) {
    out = Arguments{};
    if (args.empty()) {
        error = "コマンドを指定してください。";
        return false;
    }
    const std::string& cmd = args[0];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return true;
    if (cmd == "--version") {
        out.command = Command::Version;
        return true;
    }
    if (cmd == "convert") out.command = Command::Convert;
    else if (cmd == "restore") out.command = Command::Restore;
    else if (cmd == "info") out.command = Command::Info;
    else if (cmd == "extract") out.command = Command::Extract;
    else if (cmd == "archivers") {
        out.command = Command::Archivers;
        if (args.size() > 1) {
            error = "archivers は引数を取りません: " + args[1];
            return false;
        }
        return true;
    } else {
        error = "不明なコマンドです: " + cmd;
        return false;
    }

    bool onlyFiles = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        if (onlyFiles || a.empty() || a[0] != '-' || a == "-") {
            out.files.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyFiles = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = a + " には値が必要です。";
                return false;
            }
            value = args[++i];
            return true;
        };
        const bool info = out.command == Command::Info;
        const bool restore = out.command == Command::Restore;
        const bool extract = out.command == Command::Extract;
        if (a == "--help" || a == "-h") {
            out.command = Command::Help;
            return true;
        } else if (!info && a == "--dest") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = "--dest に空のフォルダは指定できません。";
                return false;
            }
            out.dest = value;
        } else if (!info && !extract && a == "--delete") {
            out.deleteInput = true;
        } else if (!info && !restore && !extract && a == "--mode") {
            if (!takeValue()) return false;
            if (value == "normal") out.compressed = false;
            else if (value == "compressed") out.compressed = true;
            else {
                error = "--mode は normal か compressed です: " + value;
                return false;
            }
        } else if (!info && !restore && !extract && a == "--format") {
            if (!takeValue()) return false;
            if (value != "auto" && value != "cab" && value != "lzh" && value != "gz") {
                error = "--format は auto, cab, lzh, gz のいずれかです: " + value;
                return false;
            }
            out.format = value;
        } else if (!info && (a == "--yes" || a == "-y")) {
            out.yes = true;
        } else if (!info && (a == "--quiet" || a == "-q")) {
            out.quiet = true;
        } else {
            error = "不明なオプションです: " + a;
            return false;
        }
        if (inlineValue && (a == "--delete" || a == "--yes" || a == "--quiet")) {
            error = a + " は値を取りません。";
            return false;
        }
    }
    if (out.files.empty()) {
        error = "ファイルを指定してください。";
        return false;
    }
    return true;
}

}  // namespace howa::cli
