#include "arguments.h"

#include <optional>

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

namespace {

constexpr unsigned bit(Command c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned kWriting = bit(Command::Convert) | bit(Command::Restore) | bit(Command::Extract);

// An option: its names, the commands that take it, whether a value goes
// with it (after '=' or as the next argument), and what it sets.
struct Option {
    const char* name;
    const char* shortName;
    unsigned commands;
    bool takesValue;
    bool (*apply)(Arguments& out, const std::string& value, std::string& error);
};

const Option kOptions[] = {
    {"--dest", nullptr, kWriting, true,
     [](Arguments& out, const std::string& value, std::string& error) {
         if (value.empty()) {
             error = "--dest に空のフォルダは指定できません。";
             return false;
         }
         out.dest = value;
         return true;
     }},
    {"--delete", nullptr, bit(Command::Convert) | bit(Command::Restore), false,
     [](Arguments& out, const std::string&, std::string&) {
         out.deleteInput = true;
         return true;
     }},
    {"--mode", nullptr, bit(Command::Convert), true,
     [](Arguments& out, const std::string& value, std::string& error) {
         if (value != "normal" && value != "compressed") {
             error = "--mode は normal か compressed です: " + value;
             return false;
         }
         out.compressed = value == "compressed";
         return true;
     }},
    {"--format", nullptr, bit(Command::Convert), true,
     [](Arguments& out, const std::string& value, std::string& error) {
         if (value != "auto" && value != "cab" && value != "lzh" && value != "gz") {
             error = "--format は auto, cab, lzh, gz のいずれかです: " + value;
             return false;
         }
         out.format = value;
         return true;
     }},
    {"--yes", "-y", kWriting, false,
     [](Arguments& out, const std::string&, std::string&) {
         out.yes = true;
         return true;
     }},
    {"--quiet", "-q", kWriting, false,
     [](Arguments& out, const std::string&, std::string&) {
         out.quiet = true;
         return true;
     }},
};

// The option of that name the command takes, or nullptr.
const Option* optionFor(const std::string& name, Command command) {
    for (const Option& option : kOptions)
        if ((name == option.name || (option.shortName && name == option.shortName)) && (option.commands & bit(command)))
            return &option;
    return nullptr;
}

// The commands that go on to options and files.
std::optional<Command> fileCommand(const std::string& word) {
    if (word == "convert") return Command::Convert;
    if (word == "restore") return Command::Restore;
    if (word == "info") return Command::Info;
    if (word == "extract") return Command::Extract;
    return std::nullopt;
}

// "--name=value" becomes "--name" and its value.
std::optional<std::string> splitValue(std::string& a) {
    const size_t eq = a.find('=');
    if (eq == std::string::npos || a.rfind("--", 0) != 0) return std::nullopt;
    std::string value = a.substr(eq + 1);
    a = a.substr(0, eq);
    return value;
}

// The option a, with the value that came after '=', or the next argument
// (i moves on to it) where it takes one.
bool takeOption(const std::string& a, std::optional<std::string> value, const std::vector<std::string>& args,
                size_t& i, Arguments& out, std::string& error) {
    const Option* option = optionFor(a, out.command);
    if (!option) {
        error = "不明なオプションです: " + a;
        return false;
    }
    if (!option->takesValue && value) {
        error = a + " は値を取りません。";
        return false;
    }
    if (option->takesValue && !value) {
        if (i + 1 >= args.size()) {
            error = a + " には値が必要です。";
            return false;
        }
        value = args[++i];
    }
    return option->apply(out, value.value_or(""), error);
}

// The arguments after the command word: options and files, "--" ending the
// options.
bool parseOptionsAndFiles(const std::vector<std::string>& args, Arguments& out, std::string& error) {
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
        std::optional<std::string> value = splitValue(a);
        if (a == "--help" || a == "-h") {
            out.command = Command::Help;
            return true;
        }
        if (!takeOption(a, std::move(value), args, i, out, error)) return false;
    }
    if (out.files.empty()) {
        error = "ファイルを指定してください。";
        return false;
    }
    return true;
}

}  // namespace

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
    if (cmd == "archivers") {
        out.command = Command::Archivers;
        if (args.size() > 1) {
            error = "archivers は引数を取りません: " + args[1];
            return false;
        }
        return true;
    }
    const std::optional<Command> command = fileCommand(cmd);
    if (!command) {
        error = "不明なコマンドです: " + cmd;
        return false;
    }
    out.command = *command;
    return parseOptionsAndFiles(args, out, error);
}

}  // namespace howa::cli
