/*
 * Replaces file arguments that hold * or ? in their last part with the matching names, and passes
 * the others through in their place. expandWildcards splits off the folder part, matches()
 * searches and sorts, and the folder is put back before each name. The first pattern without a
 * match is reported through unmatched.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "engine/file_io.h"
#include "cli/wildcards.h"

namespace howa::cli {
namespace {

bool caseBlindLess(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_LESS_THAN;
}

std::vector<std::wstring> matches(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        // A pattern such as * also finds these two folder entries.
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    // The search returns names in the file system's own order, which can differ between drives.
    std::sort(names.begin(), names.end(), caseBlindLess);
    return names;
}

}  // namespace

std::vector<std::string> expandWildcards(const std::vector<std::string>& args, std::string& unmatched) {
    std::vector<std::string> out;
    for (const std::string& arg : args) {
        const std::wstring wide = fsPath(arg).wstring();
        // The colon counts as a cut too: "C:*.txt" splits into "C:" and "*.txt".
        const size_t cut = wide.find_last_of(L"\\/:");
        const std::wstring folder = cut == std::wstring::npos ? std::wstring() : wide.substr(0, cut + 1);
        const std::wstring last = wide.substr(folder.size());
        if (last.find_first_of(L"*?") == std::wstring::npos) {
            out.push_back(arg);
            continue;
        }
        const std::vector<std::wstring> names = matches(wide);
        if (names.empty() && unmatched.empty()) unmatched = arg;
        for (const std::wstring& name : names) out.push_back(utf8Path(std::filesystem::path(folder + name)));
    }
    return out;
}

}  // namespace howa::cli
