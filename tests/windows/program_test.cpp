// howa-cli.exe as Windows users get it: a stripped program of this build's
// machine with its icon, its version information and a manifest that asks
// for long paths and keeps the system's code page.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>

#include "archiver/dll_archiver.h"
#include "howa_version.h"
#include "fake_dlls.h"

namespace howa {
namespace {

// Inspects the built howa-cli.exe as a file, without running it. One test maps it as data and
// reads its resources and version block; the other reads the first 4096 bytes and walks the PE
// headers by offset. Both find the program through the same path in the test program's folder.
std::wstring programPath() { return fsPath(test::programFolder() + "\\howa-cli.exe").wstring(); }

// Gives a copy of the resource's bytes, or an empty string when it is not found. The length comes
// from SizeofResource because resource data need not end in a NUL, and the copy stays valid after
// the module is freed.
std::string resourceText(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
}

TEST(Program, ManifestIconAndVersion) {
    // Mapped as data, the program's code does not run and its imports are not resolved.
    HMODULE exe = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(exe) << GetLastError();
    const std::string manifest = resourceText(exe, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string::npos)
        << manifest;
    // The archiver libraries read their command lines in the system's code page.
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
    EXPECT_FALSE(resourceText(exe, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1)).empty());  // RT_GROUP_ICON
    const std::string icon = resourceText(exe, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(1));      // RT_ICON
    // Skips the first byte of the PNG signature, 0x89, and compares the three letters after it.
    EXPECT_EQ(icon.substr(1, 3), "PNG");
    FreeLibrary(exe);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(programPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(programPath().c_str(), 0, size, info.data()));
    // The text found points into info, which must outlive the call. Only one language and code
    // page block is searched; a missing name gives an empty string, so it shows up as a failed
    // comparison.
    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT n = 0;
        std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &n) || !text) return std::string();
        return utf8Path(std::filesystem::path(std::wstring(text)));
    };
    EXPECT_EQ(value(L"ProductName"), "ホワリン");
    EXPECT_EQ(value(L"ProductVersion"), HOWA_VERSION);
    EXPECT_EQ(value(L"OriginalFilename"), "howa-cli.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &n));
    constexpr unsigned kNumbers[] = {HOWA_VERSION_COMMAS};
    // The major number fills the high 16 bits and the minor the low: 1 and 2 would give
    // 0x00010002.
    EXPECT_EQ(fixed->dwFileVersionMS, (kNumbers[0] << 16) | kNumbers[1]);
}

// No symbol table and no debug sections; built for this build's machine.
TEST(Program, StrippedForThisMachine) {
    std::ifstream in(std::filesystem::path(programPath()), std::ios::binary);
    // Zero-filled, and every header offset used below has to fall within these bytes.
    std::vector<unsigned char> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const uint32_t pe = head[0x3C] | head[0x3D] << 8;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(head[at] | head[at + 1] << 8); };
    // Little-endian, low half first: the bytes 50 45 00 00 read as 0x4550.
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(u32(pe), 0x4550u);  // "PE\0\0"
    EXPECT_EQ(peMachineOf(test::programFolder() + "\\howa-cli.exe"), ownMachine());
    // The file header starts after the 4-byte signature, hence the + 4 in these offsets.
    EXPECT_EQ(u32(pe + 4 + 8), 0u);   // PointerToSymbolTable
    EXPECT_EQ(u32(pe + 4 + 12), 0u);  // NumberOfSymbols
    const uint32_t sections = u16(pe + 4 + 2), optional = u16(pe + 4 + 16);
    for (uint32_t i = 0; i < sections; ++i) {
        // Section headers follow the signature (4), the file header (20) and the optional header,
        // 40 bytes each. With pe at 128 and optional at 240, the first is at 392 and the second at
        // 432. The name takes a fixed 8 bytes and may lack a NUL.
        const std::string name(reinterpret_cast<const char*>(&head[pe + 24 + optional + 40 * i]), 8);
        EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
    }
}

}  // namespace
}  // namespace howa
