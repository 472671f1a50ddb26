#include "add_files.h"

#include "engine/errors.h"
#include "engine/file_io.h"
#include "show_err_msg.h"

namespace howa {
namespace {

// Folds ASCII and full-width Latin letters; other characters compare as they are.
std::u32string folded(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            cp = (c & 0x07u) << 18 | (utf8[i + 1] & 0x3Fu) << 12 | (utf8[i + 2] & 0x3Fu) << 6 | (utf8[i + 3] & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            len = 2;
        }
        if (cp >= U'A' && cp <= U'Z') cp += 32;
        else if (cp >= 0xFF21 && cp <= 0xFF3A) cp += 32;
        else if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 32;
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string refusalText(const char* head, const char* label, const std::vector<std::string>& names) {
    std::string text = std::string(head) + "\r\n\r\n" + label + "\r\n";
    for (const auto& n : names) text += n + "\r\n";
    return text;
}

}  // namespace

bool samePathText(const std::string& a, const std::string& b) { return folded(a) == folded(b); }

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
            if (found >= 0) {
                list.markDuplicate(found);
                ui.message("このファイルは既に登録されています。", MsgButtons::Ok, MsgIcon::Exclamation);
            } else if (list.count() >= kMaxListEntries) {
                full = true;
                continue;
            } else {
                list.append(path);
            }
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
