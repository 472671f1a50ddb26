// A stand-in for the archiver DLLs, built once and installed under each of
// their file names. Every call is appended to the log file named by
// HOWA_FAKE_LOG (one line: family, function, arguments, the command line's
// raw bytes). The test steers it through environment variables per family
// ("Cab", "Unlha" ...): HOWA_FAKE_VERSION_<family> (default 100),
// HOWA_FAKE_CHECK_<family> (default: 1 for a fake archive, else 0) and
// HOWA_FAKE_RESULT_<family> (a command answers this without doing anything).
//
// Commands do real work on a container of its own: "u", "-a" and "-c" pack
// <folder>\<file> into <archive>; "x", "-x" and "e" unpack <archive> into
// <folder>\. Paths arrive in code page 932 and are opened through it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kMagic[] = "HOWAFAKE1\n";

std::string env(const std::string& name) {
    char buf[1024];
    DWORD n = GetEnvironmentVariableA(name.c_str(), buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

void log(const std::string& line) {
    std::string path = env("HOWA_FAKE_LOG");
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

std::wstring wideOf932(const std::string& s) {
    int n = MultiByteToWideChar(932, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

bool readAll(const std::string& path932, std::string& out) {
    FILE* f = _wfopen(wideOf932(path932).c_str(), L"rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

bool writeAll(const std::string& path932, const std::string& bytes) {
    FILE* f = _wfopen(wideOf932(path932).c_str(), L"wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool isFakeArchive(const std::string& path932) {
    std::string bytes;
    return readAll(path932, bytes) && bytes.rfind(kMagic, 0) == 0;
}

// Words of a command line; double quotes group and are dropped.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

int pack(const std::string& archive, const std::string& folder, const std::string& file) {
    std::string data;
    if (!readAll(folder + file, data)) return 0x800A;
    std::string out = kMagic + file + "\n" + std::to_string(data.size()) + "\n" + data;
    return writeAll(archive, out) ? 0 : 0x800B;
}

int unpack(const std::string& archive, const std::string& folder) {
    std::string bytes;
    if (!readAll(archive, bytes)) return 0x800A;
    if (bytes.rfind(kMagic, 0) != 0) return 0x8010;
    size_t at = sizeof kMagic - 1;
    while (at < bytes.size()) {
        size_t nl = bytes.find('\n', at);
        size_t nl2 = nl == std::string::npos ? nl : bytes.find('\n', nl + 1);
        if (nl2 == std::string::npos) return 0x8010;
        std::string name = bytes.substr(at, nl - at);
        size_t size = std::strtoull(bytes.c_str() + nl + 1, nullptr, 10);
        if (nl2 + 1 + size > bytes.size()) return 0x8010;
        if (!writeAll(folder + name, bytes.substr(nl2 + 1, size))) return 0x800B;
        at = nl2 + 1 + size;
    }
    return 0;
}

int command(const char* family, HWND hwnd, LPCSTR line, LPSTR buffer, DWORD size) {
    log(std::string(family) + "\tCommand\t" + std::to_string(reinterpret_cast<intptr_t>(hwnd)) + "\t" +
        std::to_string(size) + "\t" + line);
    // The whole buffer must be writable.
    if (buffer && size) {
        std::fill(buffer, buffer + size, '\0');
        std::snprintf(buffer, size, "fake %s", family);
    }
    std::string forced = env(std::string("HOWA_FAKE_RESULT_") + family);
    if (!forced.empty()) return std::atoi(forced.c_str());
    std::vector<std::string> w = words(line);
    std::vector<std::string> paths;
    for (size_t i = 1; i < w.size(); ++i)
        if (w[i][0] != '-' && w[i] != "*.*") paths.push_back(w[i]);
    if (w.empty()) return 0x8001;
    const std::string& verb = w[0];
    if ((verb == "u" || verb == "-a" || verb == "-c") && paths.size() == 3) return pack(paths[0], paths[1], paths[2]);
    if ((verb == "x" || verb == "-x" || verb == "e") && paths.size() == 2) return unpack(paths[0], paths[1]);
    return 0x8001;
}

WORD version(const char* family) {
    log(std::string(family) + "\tGetVersion");
    std::string v = env(std::string("HOWA_FAKE_VERSION_") + family);
    return static_cast<WORD>(v.empty() ? 100 : std::atoi(v.c_str()));
}

BOOL check(const char* family, LPCSTR path, int mode) {
    log(std::string(family) + "\tCheckArchive\t" + std::to_string(mode) + "\t" + path);
    std::string v = env(std::string("HOWA_FAKE_CHECK_") + family);
    return v.empty() ? (isFakeArchive(path) ? 1 : 0) : std::atoi(v.c_str());
}

}  // namespace

#define HOWA_FAKE_FAMILY(F)                                                                        \
    extern "C" __declspec(dllexport) int WINAPI F(HWND h, LPCSTR line, LPSTR buf, DWORD size) {     \
        return command(#F, h, line, buf, size);                                                     \
    }                                                                                              \
    extern "C" __declspec(dllexport) WORD WINAPI F##GetVersion() { return version(#F); }            \
    extern "C" __declspec(dllexport) BOOL WINAPI F##CheckArchive(LPCSTR path, int mode) {           \
        return check(#F, path, mode);                                                               \
    }

HOWA_FAKE_FAMILY(Unlha)
HOWA_FAKE_FAMILY(Cab)
HOWA_FAKE_FAMILY(Tar)
HOWA_FAKE_FAMILY(UnZip)
HOWA_FAKE_FAMILY(Unrar)
HOWA_FAKE_FAMILY(UnGCA)

extern "C" __declspec(dllexport) BOOL WINAPI UnlhaSetCursorMode(BOOL on) {
    log(std::string("Unlha\tSetCursorMode\t") + (on ? "1" : "0"));
    return TRUE;
}
