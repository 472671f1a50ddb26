/*
 * Turns calls on the Archiver interface into calls of a Windows archiver DLL. A DllArchiver holds
 * only its names until the first entry() call, which runs tryLoad() and records whether the DLL
 * loaded, has no file or has one that cannot be used. Each call then looks its function up by
 * prefix plus suffix, passes its text in code page 932 and casts the pointer to the family's
 * signature. The folder search and the PE header reader serve to explain a load that failed.
 */
#include "dll_archiver.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/cp932.h"
#include "engine/file_io.h"

namespace howa {
namespace {

// The family's entry points: __stdcall (WINAPI), exported undecorated.
using CommandFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using VersionFn = WORD(WINAPI*)();
using CheckFn = BOOL(WINAPI*)(LPCSTR, int);
using CursorFn = BOOL(WINAPI*)(BOOL);

// The current folder leaves the DLL search once, so that a document folder
// cannot plant an archiver DLL; the program's folder, the system folders and
// PATH stay.
void hardenDllSearch() {
    // The initializer of a local static runs once, so later loads skip the system call. tryLoad()
    // calls this first, since it has to take effect before LoadLibraryA searches.
    static const bool done = SetDllDirectoryW(L"") != 0;
    (void)done;
}

std::string cp932Of(const std::string& utf8, const char* what) {
    // Text without a code page 932 form raises here, so no DLL function receives a partly
    // converted string.
    std::optional<std::string> bytes = cp932::fromUtf8(utf8);
    if (!bytes) raise(errUnsafeArchivePath, utf8 + ": " + what + "にShift_JISで表せない文字が含まれています。");
    return *bytes;
}

// The system's text for an error, to stand inside a sentence of ours: its
// %1 is the file it concerns, any other insert goes, and so do its line
// end and its full stop (。 or .).
std::string systemMessage(DWORD error, const std::string& file) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address into the pointer,
    // hence the cast, and LocalFree must release it. IGNORE_INSERTS leaves %1 in the text for the
    // loop below, as no arguments are passed.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const std::wstring raw = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    const std::wstring name = fsPath(file).wstring();
    std::wstring w;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A percent sign starts an insert only when a digit from 1 to 9 follows; %0 or a percent
        // sign at the very end is copied like other text.
        if (raw[i] != L'%' || i + 1 >= raw.size() || raw[i + 1] < L'1' || raw[i + 1] > L'9') {
            w += raw[i];
            continue;
        }
        size_t end = i + 1;
        while (end < raw.size() && raw[end] >= L'0' && raw[end] <= L'9') ++end;
        // The digit run must be exactly one long, so that %1 is the file but %10 is not.
        const bool first = end == i + 2 && raw[i + 1] == L'1';
        if (end < raw.size() && raw[end] == L'!') {  // %1!s! and the like
            // The format part runs to its second exclamation mark; one that is never closed takes
            // the rest of the text.
            const size_t close = raw.find(L'!', end + 1);
            end = close == std::wstring::npos ? raw.size() : close + 1;
        }
        // A dropped insert takes the spaces after it along, so "a %2 b" becomes "a b" without a
        // double gap.
        if (first) {
            w += name;
        } else {
            while (end < raw.size() && raw[end] == L' ') ++end;
        }
        // The loop adds one, so the next character looked at is the one at end.
        i = end - 1;
    }
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.' ||
                          w.back() == L'\u3002'))
        w.pop_back();
    return utf8Path(std::filesystem::path(w));
}

// The folder comes back without its last separator: "C:\App\x.exe" gives "C:\App". findOnDllPath()
// puts one back before it adds the file name.
std::wstring folderOf(std::wstring path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

DllArchiver::DllArchiver(const DllName& name) : name_(name) {}

// No function pointer is kept in the object, so nothing in it refers to the library once it is
// freed.
DllArchiver::~DllArchiver() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

// Returns the first match in search order and loads nothing. tryLoad() uses it to tell a file that
// was refused from one that is not there.
std::string findOnDllPath(const std::string& fileName) {
    std::vector<std::wstring> folders;
    wchar_t buf[32768];
    // A result of zero is a failure and one that reaches the buffer size means the path did not
    // fit; in both cases the folder is skipped. The same test guards the calls below.
    if (DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf))); n && n < std::size(buf))
        folders.push_back(folderOf(std::wstring(buf, n)));
    if (UINT n = GetSystemDirectoryW(buf, static_cast<UINT>(std::size(buf))); n && n < std::size(buf))
        folders.emplace_back(buf, n);
    if (UINT n = GetWindowsDirectoryW(buf, static_cast<UINT>(std::size(buf))); n && n < std::size(buf))
        folders.emplace_back(buf, n);
    if (DWORD n = GetEnvironmentVariableW(L"PATH", buf, static_cast<DWORD>(std::size(buf))); n && n < std::size(buf)) {
        std::wstring path(buf, n);
        // Empty pieces are skipped. "A;;B" gives A at 0, nothing at 2 and B at 3; the missing last
        // semicolon counts as position 4, so the next start is 5 and the loop ends.
        for (size_t at = 0; at <= path.size();) {
            size_t semi = path.find(L';', at);
            if (semi == std::wstring::npos) semi = path.size();
            if (semi > at) folders.push_back(path.substr(at, semi - at));
            at = semi + 1;
        }
    }
    const std::wstring name = fsPath(fileName).wstring();
    for (std::wstring folder : folders) {
        if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        const std::wstring candidate = folder + name;
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        // A folder that bears the DLL's name is passed over and the search goes on.
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return utf8Path(std::filesystem::path(candidate));
    }
    return {};
}

namespace {

std::string machineName(uint16_t machine) {
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386: return "32ビット (x86)";
    case IMAGE_FILE_MACHINE_AMD64: return "64ビット (x64)";
    case 0xAA64: return "ARM64";
    case IMAGE_FILE_MACHINE_ARMNT: return "ARM";
    default: return "不明な機種 (" + std::to_string(machine) + ")";
    }
}

}  // namespace

// Reads the header as plain bytes, so it also works for a DLL this process could not load.
std::string peMachineOf(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    unsigned char dos[64] = {};
    if (!in.read(reinterpret_cast<char*>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return {};
    // The header's offset is stored low byte first: 10 01 00 00 in hexadecimal gives 0x110, or
    // 272. The top byte is widened to unsigned before the shift, because from 0x80 on it would
    // reach the sign bit of an int.
    const uint32_t peAt = dos[0x3C] | dos[0x3D] << 8 | dos[0x3E] << 16 | static_cast<uint32_t>(dos[0x3F]) << 24;
    unsigned char pe[6] = {};
    // Six bytes are the four of the signature and the two of the machine. An offset beyond the end
    // of the file makes the read fail and gives an empty answer.
    if (!in.seekg(peAt) || !in.read(reinterpret_cast<char*>(pe), sizeof pe)) return {};
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return {};
    return machineName(static_cast<uint16_t>(pe[4] | pe[5] << 8));
}

// Chosen when the program is compiled, so a 32-bit build on 64-bit Windows still answers x86, the
// kind of DLL it can load. The words come from machineName(), which lets tryLoad() compare them as
// strings.
std::string ownMachine() {
#if defined(__x86_64__) || defined(_M_X64)
    return machineName(IMAGE_FILE_MACHINE_AMD64);
#elif defined(__aarch64__) || defined(_M_ARM64)
    return machineName(0xAA64);
#else
    return machineName(IMAGE_FILE_MACHINE_I386);
#endif
}

void DllArchiver::tryLoad() {
    hardenDllSearch();
    // No "DLL not found" box from the system: absence is ours to report.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryA(name_.file);
    // Read at once, because a later system call may overwrite the thread's last error.
    const DWORD error = module_ ? 0 : GetLastError();
    SetErrorMode(old);
    if (module_) {
        load_ = Load::Loaded;
        return;
    }
    // A file of that name that the system refused is not the same as none:
    // the user has a library, only the wrong one.
    const std::string found = findOnDllPath(name_.file);
    // Both conditions are needed: the system also reports ERROR_MOD_NOT_FOUND when the DLL is
    // there but another library it depends on is not. Such a file is found by the search and
    // counts as Unusable.
    if (found.empty() && (error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)) {
        load_ = Load::Missing;
        return;
    }
    load_ = Load::Unusable;
    const std::string where = found.empty() ? std::string(name_.file) : found;
    const std::string machine = found.empty() ? std::string() : peMachineOf(found);
    // A header that cannot be read, or one for the right machine, leaves the explanation to the
    // system's error number and text.
    if (!machine.empty() && machine != ownMachine()) {
        problem_ = where + ": " + machine + "のライブラリです。このプログラム (" + ownMachine() +
                   ") が読み込めるのは" + ownMachine() + "のライブラリだけです。";
    } else {
        problem_ = where + ": 読み込めません (エラー " + std::to_string(error) + ": " + systemMessage(error, name_.file) + ")。";
    }
}

// The load is tried once. After a failure load_ is no longer NotTried, so later calls raise at
// once without another search.
void* DllArchiver::entry(const char* suffix) {
    if (load_ == Load::NotTried) tryLoad();
    std::string symbol = std::string(name_.prefix) + suffix;
    FARPROC proc = module_ ? GetProcAddress(static_cast<HMODULE>(module_), symbol.c_str()) : nullptr;
    if (!proc) {
        // A library without the family's version entry is of no use to the
        // probe; its file is there all the same.
        if (module_ && std::string(suffix) == "GetVersion" && problem_.empty()) {
            // The module stays loaded and its other entries can still be called; only the reported
            // state changes.
            load_ = Load::Unusable;
            wchar_t path[32768];
            const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module_), path, static_cast<DWORD>(std::size(path)));
            const std::string where = n && n < std::size(path) ? utf8Path(std::filesystem::path(std::wstring(path, n)))
                                                               : std::string(name_.file);
            problem_ = where + ": " + symbol + " がありません。";
        }
        raise(name_.missingError, std::string(name_.file) + ": " + symbol);
    }
    return reinterpret_cast<void*>(proc);
}

int16_t DllArchiver::Version() {
    auto fn = reinterpret_cast<VersionFn>(entry("GetVersion"));
    return static_cast<int16_t>(fn());
}

int32_t DllArchiver::Check(const std::string& path, int32_t mode) {
    // Converted before entry(), so a path without a form in the code page raises
    // errUnsafeArchivePath even when the DLL is missing.
    std::string bytes = cp932Of(path, "パス名");
    auto fn = reinterpret_cast<CheckFn>(entry("CheckArchive"));
    return fn(bytes.c_str(), mode);
}

int32_t DllArchiver::Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) {
    std::string bytes = cp932Of(cmdline, "コマンドライン");
    // An empty suffix leaves the bare prefix, such as "Unlha", which is the name of the command
    // function.
    auto fn = reinterpret_cast<CommandFn>(entry(""));
    return fn(reinterpret_cast<HWND>(hwnd), bytes.c_str(), outbuf, size);
}

void DllArchiver::UnlhaSetCursorMode(bool on) {
    FARPROC proc = nullptr;
    try {
        // entry() also raises when the DLL itself did not load. That is swallowed here too, and
        // the next call that needs the DLL raises it again.
        proc = reinterpret_cast<FARPROC>(entry("SetCursorMode"));
    } catch (const HowaError&) {
        return;
    }
    reinterpret_cast<CursorFn>(reinterpret_cast<void*>(proc))(on ? TRUE : FALSE);
}

ArchiverSet dllArchivers() {
    ArchiverSet set;
    set.unlha = std::make_shared<DllArchiver>(kUnlha32);
    set.cab = std::make_shared<DllArchiver>(kCab32);
    set.tar = std::make_shared<DllArchiver>(kTar32);
    set.unzip = std::make_shared<DllArchiver>(kUnzip32);
    set.unrar = std::make_shared<DllArchiver>(kUnrar32);
    set.ungca = std::make_shared<DllArchiver>(kUngca32);
    return set;
}

}  // namespace howa
