#include "dll_archiver.h"

#include <windows.h>

#include <string>

#include "engine/cp932.h"

namespace howa {
namespace {

// The family's entry points; on 64-bit Windows there is one calling convention.
using CommandFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using VersionFn = WORD(WINAPI*)();
using CheckFn = BOOL(WINAPI*)(LPCSTR, int);
using CursorFn = BOOL(WINAPI*)(BOOL);

// The current folder leaves the DLL search once, so that a document folder
// cannot plant an archiver DLL; the program's folder, the system folders and
// PATH stay.
void hardenDllSearch() {
    static const bool done = SetDllDirectoryW(L"") != 0;
    (void)done;
}

std::string cp932Of(const std::string& utf8, const char* what) {
    std::optional<std::string> bytes = cp932::fromUtf8(utf8);
    if (!bytes) raise(errUnsafeArchivePath, utf8 + ": " + what + "にShift_JISで表せない文字が含まれています。");
    return *bytes;
}

}  // namespace

DllArchiver::DllArchiver(const DllName& name) : name_(name) {}

DllArchiver::~DllArchiver() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

void* DllArchiver::entry(const char* suffix) {
    if (!loadTried_) {
        loadTried_ = true;
        hardenDllSearch();
        // No "DLL not found" box from the system: absence is ours to report.
        UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        module_ = LoadLibraryA(name_.file);
        SetErrorMode(old);
    }
    std::string symbol = std::string(name_.prefix) + suffix;
    FARPROC proc = module_ ? GetProcAddress(static_cast<HMODULE>(module_), symbol.c_str()) : nullptr;
    if (!proc) raise(name_.missingError, std::string(name_.file) + ": " + symbol);
    return reinterpret_cast<void*>(proc);
}

int16_t DllArchiver::Version() {
    auto fn = reinterpret_cast<VersionFn>(entry("GetVersion"));
    return static_cast<int16_t>(fn());
}

int32_t DllArchiver::Check(const std::string& path, int32_t mode) {
    std::string bytes = cp932Of(path, "パス名");
    auto fn = reinterpret_cast<CheckFn>(entry("CheckArchive"));
    return fn(bytes.c_str(), mode);
}

int32_t DllArchiver::Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) {
    std::string bytes = cp932Of(cmdline, "コマンドライン");
    auto fn = reinterpret_cast<CommandFn>(entry(""));
    return fn(reinterpret_cast<HWND>(hwnd), bytes.c_str(), outbuf, size);
}

void DllArchiver::UnlhaSetCursorMode(bool on) {
    FARPROC proc = nullptr;
    try {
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
