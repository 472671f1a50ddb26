// A scratch folder per test, removed afterwards.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/file_io.h"
#include "engine/paths.h"

namespace howa::test {

class TempDir {
public:
    TempDir() {
        std::random_device seed;
        std::mt19937_64 gen(seed());
        std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::filesystem::path p = base / ("howa-test-" + std::to_string(gen() % 1000000000u));
            std::error_code ec;
            if (std::filesystem::create_directory(p, ec)) path_ = utf8Path(p.make_preferred());
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all, ec);
        // Read-only files inside would stop the removal on Windows.
        for (const auto& e : std::filesystem::recursive_directory_iterator(fsPath(path_), ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(fsPath(path_), ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Folder text ending in the platform's separator, as the path routines
    // build it.
    std::string folder() const { return path_ + kSep; }
    std::string file(const std::string& name) const { return path_ + kSep + name; }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = file(name);
        std::ofstream(fsPath(p), std::ios::binary) << bytes;
        return p;
    }
    std::string makeFolder(const std::string& name) const {
        std::string p = file(name);
        std::filesystem::create_directory(fsPath(p));
        return p;
    }
    // Names in the folder, sorted (temporary files included, to catch leftovers).
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(fsPath(path_)))
            out.push_back(utf8Path(e.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }

    static constexpr char kSep = separatorOf(nativePathStyle());

private:
    std::string path_;
};

// Sets an environment variable for this process; "" removes it.
inline void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
#endif
}

// Takes the write permission away (the read-only attribute on Windows).
inline void makeReadOnly(const std::string& path) {
    using std::filesystem::perms;
    std::filesystem::permissions(fsPath(path), perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace howa::test
