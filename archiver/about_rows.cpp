/*
 * Turns the probe's state texts into the version window's rows, each a dash-padded label followed
 * by a short value.
 */
#include "about_rows.h"

namespace howa {
namespace {

std::string rowValue(const std::string& state, const std::string& dllName) {
    if (state == absentText(dllName)) return "なし";
    if (dllName == "UNRAR32.DLL" && state == kUnrarNeedsDll) return "使用不可";
    // Only the last four characters are kept, so a state ending in "1.20" gives "v1.20"; a shorter
    // state is used whole.
    return "v" + (state.size() >= 4 ? state.substr(state.size() - 4) : state);
}

std::string row(const std::string& state, const std::string& dllName) {
    // 19 characters: a space, the name, dashes, so the values line up.
    std::string label = " " + dllName;
    // " CAB32.DLL" has 10 characters and gets 9 dashes. The size test keeps the unsigned
    // subtraction from wrapping on a longer name.
    label.append(label.size() < 19 ? 19 - label.size() : 0, '-');
    return label + rowValue(state, dllName);
}

}  // namespace

std::vector<std::string> aboutRows(const DllStateTexts& s) {
    return {row(s.gstrVerUnlha, "UNLHA32.DLL"), row(s.gstrVerCab, "CAB32.DLL"),
            row(s.gstrVerTar, "TAR32.DLL"),     row(s.gstrVerUnzip, "UNZIP32.DLL"),
            row(s.gstrVerUnrar, "UNRAR32.DLL"), row(s.gstrVerUngca, "UnGCA32.DLL")};
}

}  // namespace howa
