#include "output_guards.h"

#include <vector>

#include "errors.h"
#include "paths.h"

namespace howa {

void refuseSameFile(const std::string& input, const std::string& other) {
    if (sameFile(input, other))
        raise(errSameFile, input + ": 出力先の " + other + " が入力と同じファイルです。");
}

// How the output of input goes to outputPath: it replaces a file only when
// that was agreed (or, unasked, was there already), and is made durable
// before it replaces one or before the input is deleted.
OutputRules rulesFor(const std::optional<bool>& replaceAgreed, const std::string& input,
                     const std::string& outputPath, bool deleteInput) {
    const bool there = lookupPath(outputPath) != Lookup::Missing || isLinkEntry(outputPath);
    OutputRules rules;
    rules.mayReplace = replaceAgreed.value_or(there);
    rules.durable = deleteInput || (rules.mayReplace && there);
    rules.mode = permissionBits(input);
    return rules;
}

// Deletes the input unless the path names another file by now (an output
// or an extracted file written over it): what was just written stays.
void deleteInputChecked(const std::string& input, const FileIdentity& before, const std::string& output) {
    FileIdentity now = fileIdentity(input);
    if (!(now == before) || (!output.empty() && now == fileIdentity(output)))
        raise(errSameFile, input + ": 処理中に別のファイルに置き換わったため削除しませんでした。");
    deleteFile(input);
}

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Renames, or copies across file systems; never over a file.
bool moveNoReplace(const std::string& from, const std::string& to, int mode) {
    try {
        return renameNoReplace(from, to);
    } catch (const HowaError&) {
    }
    InputFile in(from);
    OutputRules rules;
    rules.mayReplace = false;
    rules.mode = mode;
    AtomicOutput out(to, rules);
    std::vector<char> block(kIoBlock);
    while (size_t n = in.read(block.data(), block.size())) out.write(block.data(), n);
    out.commit();
    deleteFile(from);
    return true;
}

// A decoded archive that could not be extracted is the user's data: it goes
// beside the converted file under its own name (or a numbered one, never
// over a file), and the user is told where.
std::string keepDecodedArchive(UserSurface& ui, const std::string& archive, const std::string& convertedPath) {
    const std::string folder = fstrAddBackslash(fstrRemoveFileSpec(convertedPath));
    const std::string name = fstrStripPath(archive);
    const std::string stem = fstrRemoveExtension(name), ext = fstrFindExtension(name);
    std::string kept;
    for (int n = 1; n < 100 && kept.empty(); ++n) {
        std::string target = folder + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + (ext.empty() ? "" : "." + ext));
        if (lookupPath(target) != Lookup::Missing) continue;
        try {
            if (moveNoReplace(archive, target, permissionBits(convertedPath))) kept = target;
        } catch (const HowaError&) {
            // Taken meanwhile, or the folder refuses it: the next name, or the
            // converted file alone keeps the data.
        }
    }
    if (kept.empty()) return kept;
    ui.message("解凍できなかった書庫を次の場所に残しました。\r\n" + kept, MsgButtons::Ok, MsgIcon::Information);
    return kept;
}

}  // namespace howa
