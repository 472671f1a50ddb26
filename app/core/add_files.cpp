/*
 * Sorts the paths offered to the work list into appended, already listed and refused ones.
 * chosenFiles turns a dialog's answer into full paths, and AddFilesToList takes each path through
 * the checks for kind, size, duplicate and limit. Duplicates are reported at once, while folders,
 * empty files and a reached limit are gathered and reported after the loop. An error leaves the
 * loop, and entries appended before it stay.
 */
#include "add_files.h"

#include "engine/errors.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "engine/same_path.h"
#include "show_err_msg.h"

namespace howa {
namespace {

std::string refusalText(const char* head, const char* label, const std::vector<std::string>& names) {
    std::string text = std::string(head) + "\r\n\r\n" + label + "\r\n";
    for (const auto& n : names) text += n + "\r\n";
    return text;
}

}  // namespace

std::vector<std::string> chosenFiles(const std::vector<std::string>& pieces) {
    if (pieces.size() < 2) return pieces;
    // The first piece is the folder, so the result is one shorter than the answer: {folder, a, b}
    // gives two paths.
    const std::string folder = fstrAddBackslash(pieces.front());
    std::vector<std::string> paths;
    for (size_t i = 1; i < pieces.size(); ++i) paths.push_back(folder + pieces[i]);
    return paths;
}

bool samePathText(const std::string& a, const std::string& b) { return samePath(a, b); }

std::string shownName(const std::string& path) {
    size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

void AddFilesToList(const std::vector<std::string>& paths, FileList& list, UserSurface& ui) {
    try {
        std::vector<std::string> folders, empties;
        bool full = false;
        for (const std::string& path : paths) {
            Lookup kind = lookupPath(path);
            if (kind == Lookup::Missing) raise(errFileNotFound, path);
            // A FIFO, device or socket has no length to look at: refused
            // as what it is, like a missing path.
            if (kind == Lookup::Other) raise(errNotPlainFile, path);
            if (kind == Lookup::Folder) {
                folders.push_back(shownName(path));
                continue;
            }
            if (fileSize(path) == 0) {
                empties.push_back(shownName(path));
                continue;
            }
            int found = -1;
            for (int i = 0; i < list.count() && found < 0; ++i)
                if (samePathText(list.at(i), path)) found = i;
            // The duplicate test comes before the limit, so a path already in a full list is still
            // marked and does not count as one too many.
            if (found >= 0) {
                list.markDuplicate(found);
                ui.message("このファイルは既に登録されています。", MsgButtons::Ok, MsgIcon::Exclamation);
            } else if (list.count() >= kMaxListEntries) {
                full = true;
                continue;
            } else {
                list.append(path);
            }
            // Only appended or duplicate paths get here; the continue statements keep refused ones
            // from widening the scroll range.
            list.considerWidth(path);
        }
        list.applyWidth();
        if (!folders.empty())
            ui.message(refusalText("ディレクトリの変換はできません。", "ディレクトリ名・・・", folders), MsgButtons::Ok,
                       MsgIcon::Exclamation);
        if (!empties.empty())
            ui.message(refusalText("0バイトファイルの変換はできません。", "ファイル名・・・", empties), MsgButtons::Ok,
                       MsgIcon::Exclamation);
        if (full)
            ui.message("リストに登録できるファイルは32767個までです。", MsgButtons::Ok, MsgIcon::Exclamation);
    } catch (const HowaError& e) {
        ShowErrMsg(ui, e.number(), "");
    }
}

}  // namespace howa
