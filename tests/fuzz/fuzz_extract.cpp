// Extraction of any bytes as an archive of every supported kind into a
// scratch folder: no crash, nothing appears outside the destination nor
// points out of it, and no partial file stays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "archiver/archiver.h"
#include "archiver/manage_cmp_melt.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() {
    static const fs::path root = [] {
        char tmpl[] = "/tmp/howa-fuzz-extract-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    return root;
}

// Every link's target, read as text from where the link stands, stays below
// the folder (a link that only loops onto itself resolves nowhere at all).
void checkInside(const fs::path& dest) {
    std::error_code ec;
    const fs::path base = fs::canonical(dest, ec);
    if (ec) std::abort();
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::directory_entry& e = *it;
        // A failed extraction leaves no partial file behind.
        if (e.path().filename().string().rfind(".howa-part-", 0) == 0) std::abort();
        if (e.is_symlink(ec)) {
            fs::path target = fs::read_symlink(e.path(), ec);
            fs::path lexical = (e.path().parent_path() / target).lexically_normal();
            auto rel = lexical.lexically_relative(base);
            if (target.is_absolute() || rel.empty() || *rel.begin() == "..") std::abort();
            continue;
        }
        if (!e.is_regular_file(ec) && !e.is_directory(ec)) std::abort();  // devices, fifos
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static howa::ArchiverSet set = howa::builtInArchivers();
    const fs::path root = scratch();
    struct Kind {
        const char* ext;
        howa::Archiver* archiver;
        int (*melt)(howa::Archiver&, const std::string&, const std::string&);
    };
    const Kind kinds[] = {
        {"lzh", set.unlha.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltLzh(a, 0, f, d, false); }},
        {"cab", set.cab.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltCab(a, 0, f, d, false); }},
        {"tar", set.tar.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltTar(a, 0, f, d, false); }},
        {"gz", set.tar.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltTar(a, 0, f, d, false); }},
        {"zip", set.unzip.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltZip(a, 0, f, d); }},
        {"rar", set.unrar.get(), [](howa::Archiver& a, const std::string& f, const std::string& d) {
             return howa::flngMeltRar(a, 0, f, d); }},
    };
    const Kind& k = kinds[size ? data[0] % std::size(kinds) : 0];
    if (!k.archiver) return 0;
    fs::remove_all(root / "in");
    fs::remove_all(root / "dest");
    fs::create_directories(root / "in");
    // The bridge makes the folder first, and the files read along with the
    // headers wait in it; a direct call may name a missing one.
    if (size && data[0] / std::size(kinds) % 2) fs::create_directories(root / "dest");
    const std::string archive = (root / "in" / (std::string("a.") + k.ext)).string();
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    k.melt(*k.archiver, archive, (root / "dest").string());
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "in" && e.path().filename() != "dest") std::abort();
    for (const auto& e : fs::directory_iterator(root / "in"))
        if (e.path().filename() != std::string("a.") + k.ext) std::abort();
    if (fs::exists(root / "dest")) checkInside(root / "dest");
    return 0;
}
