/*
 * Writes the archivers' command lines and sends them. Each flng function asks its archiver for the
 * path style, has the matching Line function compose the text through cmpLine() or meltLine(), and
 * passes it to Archiver::Command through call(). The Line functions touch no archiver, so their
 * text can be checked without running one.
 */
#include "manage_cmp_melt.h"

#include <vector>

namespace howa {
namespace {

// Windows archivers read a "/" as the start of a switch, and Windows names
// never hold one: paths that came with forward slashes (as a toolkit may
// hand them over) go in with backslashes.
std::string spelt(std::string path, PathStyle style) {
    // The path is taken by value, so the caller's string keeps its slashes; under another style it
    // comes back unchanged.
    if (style == PathStyle::Windows)
        for (char& c : path)
            if (c == '/') c = '\\';
    return path;
}

// Quotes go on last, around the finished folder path, because a character added after them would
// stand outside. Each path is quoted only when it needs it, and the line ends in a space.
std::string cmpLine(const char* word, const char* options, const std::string& archive, const std::string& folder,
                    const std::string& file, PathStyle style) {
    return std::string(word) + " " + options + " " + fstrQuotePath(spelt(archive, style)) + " " +
           fstrQuotePath(fstrAddBackslash(spelt(folder, style), style)) + " " + fstrQuotePath(spelt(file, style)) +
           " ";
}

// Both paths are always quoted here, unlike in cmpLine(), so they must hold no double quote;
// checkCommandPath() sees to that for MeltArchive. No separators are added, so head and suppress
// must end in a space and a tail must start with one. A cab line for C:\x.cab starts with -x -o -i
// "C:\x.cab" when the dialog is off, and without the -i when it is on.
std::string meltLine(const char* head, const char* suppress, bool blnShowDlg, const std::string& archive,
                     const std::string& dest, const char* tail, PathStyle style) {
    std::string line = head;
    if (!blnShowDlg) line += suppress;
    return line + "\"" + spelt(archive, style) + "\" \"" + fstrAddBackslash(spelt(dest, style), style) + "\"" + tail;
}

// The buffer lives only for this call: whatever text the archiver writes into it is dropped, and
// only the number goes back.
int32_t call(Archiver& archiver, intptr_t hwnd, const std::string& line, uint32_t size) {
    std::vector<char> buffer(size);
    return archiver.Command(hwnd, line, buffer.data(), size);
}

}  // namespace

// Text with neither character comes back as it is, and so does an empty one, without a pair of
// quotes.
std::string fstrQuotePath(const std::string& text) {
    if (text.find_first_of(", ") == std::string::npos) return text;
    return "\"" + text + "\"";
}

std::string cmpLzhLine(const std::string& a, const std::string& f, const std::string& n, PathStyle s) {
    return cmpLine("u", "-a1 -r2 -x1 -l1 -jp1 -o2 -n", a, f, n, s);
}
std::string cmpCabLine(const std::string& a, const std::string& f, const std::string& n, PathStyle s) {
    return cmpLine("-a", "-o -i", a, f, n, s);
}
std::string cmpGzLine(const std::string& a, const std::string& f, const std::string& n, PathStyle s) {
    return cmpLine("-c", "-z9 --display-dialog=0", a, f, n, s);
}
std::string meltCabLine(const std::string& a, const std::string& d, bool show, PathStyle s) {
    return meltLine("-x -o ", "-i ", show, a, d, " *.*", s);
}
std::string meltLzhLine(const std::string& a, const std::string& d, bool show, PathStyle s) {
    return meltLine("x -a1 ", "-n ", show, a, d, " *.*", s);
}
std::string meltTarLine(const std::string& a, const std::string& d, bool show, PathStyle s) {
    return meltLine("-x ", "--display-dialog=0 ", show, a, d, " *.*", s);
}
// There is no switch here to hide the dialog: true with an empty suppress text adds nothing. The
// same holds for rar and gca, so the caller's dialog choice does not reach these three lines.
std::string meltZipLine(const std::string& a, const std::string& d, PathStyle s) {
    return meltLine("-x -o ", "", true, a, d, " *.*", s);
}
std::string meltRarLine(const std::string& a, const std::string& d, PathStyle s) {
    return meltLine("-x -o ", "", true, a, d, " *.*", s);
}
// The empty tail ends the line at the closing quote of the destination, where the other extraction
// lines add *.* after it.
std::string meltGcaLine(const std::string& a, const std::string& d, PathStyle s) {
    return meltLine("e ", "", true, a, d, "", s);
}

// The style is asked of the same archiver that receives the line, so one function serves archivers
// with different path styles.
int32_t flngCmpLzh(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& f, const std::string& n) {
    return call(x, hwnd, cmpLzhLine(a, f, n, x.commandPathStyle()), kCmpBufferSize);
}
int32_t flngCmpCab(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& f, const std::string& n) {
    return call(x, hwnd, cmpCabLine(a, f, n, x.commandPathStyle()), kCmpBufferSize);
}
int32_t flngCmpGz(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& f, const std::string& n) {
    return call(x, hwnd, cmpGzLine(a, f, n, x.commandPathStyle()), kCmpBufferSize);
}
// Extraction hands over a buffer of 64000 bytes, packing one of 1024; the size passed on is the
// size allocated.
int32_t flngMeltCab(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d, bool show) {
    return call(x, hwnd, meltCabLine(a, d, show, x.commandPathStyle()), kMeltBufferSize);
}
int32_t flngMeltLzh(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d, bool show) {
    return call(x, hwnd, meltLzhLine(a, d, show, x.commandPathStyle()), kMeltBufferSize);
}
int32_t flngMeltTar(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d, bool show) {
    return call(x, hwnd, meltTarLine(a, d, show, x.commandPathStyle()), kMeltBufferSize);
}
int32_t flngMeltZip(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d) {
    return call(x, hwnd, meltZipLine(a, d, x.commandPathStyle()), kMeltBufferSize);
}
int32_t flngMeltRar(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d) {
    return call(x, hwnd, meltRarLine(a, d, x.commandPathStyle()), kMeltBufferSize);
}
int32_t flngMeltGca(Archiver& x, intptr_t hwnd, const std::string& a, const std::string& d) {
    return call(x, hwnd, meltGcaLine(a, d, x.commandPathStyle()), kMeltBufferSize);
}

}  // namespace howa
