/*
 * Turns the program's arguments into a WindowArguments value and answers the cases that open no
 * window. argumentsOf gives the list that parseWindowArguments takes; the action then stays
 * Window, with the files as full paths, or becomes Help, Version or Error, which
 * answerWithoutWindow prints. Parsing and help text both build the same local Parser, so an option
 * added there reaches both.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "qt_translation.h"

namespace howa {
namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "このヘルプを表示して終了します。"};
    QCommandLineOption version{{"v", "version"}, "バージョンを表示して終了します。"};

    Parser() {
        parser.setApplicationDescription("ホワリン: ファイルを空白テキストに変換し、元に戻します。\n"
                                         "指定したファイルは一覧に加わります。既に実行中のときは、"
                                         "そのウィンドウの一覧に加わります。");
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument("FILE", "一覧に加えるファイル", "[FILE...]");
    }
};

}  // namespace

WindowArguments parseWindowArguments(const QStringList& arguments, const QString& currentFolder) {
    Parser p;
    WindowArguments out;
    if (!p.parser.parse(arguments)) {
        // The parser's own texts are English: said again in Japanese. No
        // option takes a value, so a value given to one is the only other fault.
        out.action = WindowArguments::Action::Error;
        // Any fault in the list ends here, so --help beside an unknown option is still an error.
        // The names come without dashes: x is shown as -x, foo as --foo.
        QStringList unknown;
        for (const QString& name : p.parser.unknownOptionNames())
            unknown << (name.size() == 1 ? "-" : "--") + name;
        out.error = unknown.isEmpty() ? QStringLiteral("オプションに値は付けられません。")
                                      : QStringLiteral("不明なオプションです: ") + unknown.join(", ");
        return out;
    }
    // Help is asked first, so with both options given the version is not printed.
    if (p.parser.isSet(p.help)) {
        out.action = WindowArguments::Action::Help;
        return out;
    }
    if (p.parser.isSet(p.version)) {
        out.action = WindowArguments::Action::Version;
        return out;
    }
    // An absolute name stays as it is; ../b.txt counted from /home/a becomes /home/b.txt. The file
    // need not exist.
    const QDir here(currentFolder);
    for (const QString& name : p.parser.positionalArguments())
        out.files.push_back(QDir::cleanPath(here.absoluteFilePath(name)).toStdString());
    return out;
}

QString windowHelpText() { return Parser().parser.helpText(); }

QString windowVersionText() { return QStringLiteral("howa (ホワリン) Version " HOWA_VERSION "\n"); }

// Help and version go to stdout with status 0; the rest goes to stderr with the help text and
// status 2.
int answerWithoutWindow(int argc, char** argv, const WindowArguments& args) {
    QCoreApplication app(argc, argv);
    installQtJapanese(app);
    switch (args.action) {
    case WindowArguments::Action::Help: std::fputs(windowHelpText().toUtf8().constData(), stdout); return 0;
    case WindowArguments::Action::Version: std::fputs(windowVersionText().toUtf8().constData(), stdout); return 0;
    default: break;
    }
    std::fprintf(stderr, "howa: %s\n%s", args.error.toUtf8().constData(), windowHelpText().toUtf8().constData());
    return 2;
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList out;
    for (int i = 0; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

}  // namespace howa
