#include "gzip_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>
#include <zlib.h>

#include "builtin_archiver.h"
#include "engine/paths.h"
#include "extract_folder.h"
#include "member_name.h"

namespace howa::builtin {
namespace {

constexpr size_t kBlock = 1 << 18;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

std::string plainStoredName(const std::string& stored) {
    // Decoded first: a code page 932 name may hold 0x5C inside a character.
    std::string name = memberNameText(stored).value_or("");
    size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
#ifdef _WIN32
    if (name.size() >= 2 && name[1] == ':') name = name.substr(2);  // a drive; elsewhere ':' is a letter
#endif
    if (name.empty() || name == "." || name == "..") return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return {};
    return name;
}

int32_t gzipFile(const std::string& source, const std::string& target, const std::string& storedName, int level) {
    File in(std::fopen(source.c_str(), "rb"));
    if (!in) return 1;
    struct stat st {};
    if (::fstat(fileno(in.get()), &st) != 0) return 1;
    std::string temp;
    File out(openPartialBeside(target, temp));
    if (!out) return 1;

    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 1;
    gz_header header{};
    // FNAME has no marking of its encoding: code page 932 where the name has
    // that form, as Windows' TAR32 expects.
    const std::string bytes = storedMemberName(storedName).bytes;
    std::vector<char> name(bytes.begin(), bytes.end());
    name.push_back('\0');
    header.name = reinterpret_cast<Bytef*>(name.data());
    header.time = static_cast<uLong>(st.st_mtime);
    header.os = 3;  // Unix
    deflateSetHeader(&z, &header);

    std::vector<unsigned char> inBuf(kBlock), outBuf(kBlock);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    do {
        size_t n = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
        if (std::ferror(in.get())) {
            ok = false;
            break;
        }
        flush = n < inBuf.size() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = inBuf.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = outBuf.data();
            z.avail_out = static_cast<uInt>(outBuf.size());
            deflate(&z, flush);
            size_t have = outBuf.size() - z.avail_out;
            if (have && std::fwrite(outBuf.data(), 1, have, out.get()) != have) ok = false;
        } while (ok && z.avail_out == 0);
    } while (ok && flush != Z_FINISH);
    deflateEnd(&z);
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        return 1;
    }
    return commitTemp(temp, target);
}

bool looksLikeGzip(const std::string& path) {
    File in(std::fopen(path.c_str(), "rb"));
    unsigned char sig[2] = {};
    return in && std::fread(sig, 1, 2, in.get()) == 2 && sig[0] == 0x1F && sig[1] == 0x8B;
}

int32_t gunzipInto(const std::string& archive, const std::string& destFolder, ExtractionRules* rules) {
    File in(std::fopen(archive.c_str(), "rb"));
    if (!in) return 1;
    ExtractFolder dest;
    dest.setRules(rules);
    if (int32_t r = dest.open(destFolder); r != 0) return r;
    NewFile out(dest.root(), rules);
    off_t written = 0;
    std::string stored, name;
    // The name is known once the first header is read, before any data:
    // checked against the kept files then, and the file made.
    auto start = [&]() -> int32_t {
        name = plainStoredName(stored);
        if (name.empty()) name = fstrStripPath(fstrRemoveExtension(archive));
        if (name.empty()) name = "data";
        if (int32_t kept = dest.checkKept(name); kept != 0) return kept;
        return out.create(rules && rules->fileMode >= 0 ? static_cast<mode_t>(rules->fileMode & 0777) : 0666);
    };
    bool started = false;

    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return 1;
    std::vector<char> nameBuf(4096, '\0');
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(nameBuf.data());
    header.name_max = static_cast<uInt>(nameBuf.size() - 1);
    inflateGetHeader(&z, &header);

    std::vector<unsigned char> inBuf(kBlock), outBuf(kBlock);
    bool ok = true, firstMember = true, ended = false;
    time_t mtime = 0;
    while (ok && !ended) {
        if (z.avail_in == 0) {
            size_t n = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
            if (n == 0) {
                ok = false;  // cut short inside a member
                break;
            }
            z.next_in = inBuf.data();
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = outBuf.data();
        z.avail_out = static_cast<uInt>(outBuf.size());
        int r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) ok = false;
        size_t have = outBuf.size() - z.avail_out;
        if (firstMember && header.done == 1) {
            stored.assign(nameBuf.data());
            mtime = static_cast<time_t>(header.time);
            firstMember = false;
        }
        if (have && !started) {
            if (int32_t refused = start(); refused != 0) {
                inflateEnd(&z);
                return refused;
            }
            started = true;
        }
        if (have && !out.write(outBuf.data(), have, written)) ok = false;
        written += static_cast<off_t>(have);
        if (ok && r == Z_STREAM_END) {
            // Another member may follow; anything else after the end is ignored.
            if (z.avail_in == 0) {
                size_t n = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
                z.next_in = inBuf.data();
                z.avail_in = static_cast<uInt>(n);
            }
            if (z.avail_in >= 2 && z.next_in[0] == 0x1F && z.next_in[1] == 0x8B) {
                header.name = nullptr;
                inflateReset(&z);
            } else {
                ended = true;
            }
        }
    }
    inflateEnd(&z);
    if (!ok) return 1;
    if (!started)
        if (int32_t r = start(); r != 0) return r;
    const struct timespec times[2] = {{mtime, mtime > 0 ? 0 : UTIME_OMIT}, {mtime, mtime > 0 ? 0 : UTIME_OMIT}};
    if (!out.finish(written, times)) return 1;
    return out.commit(name);
}

}  // namespace howa::builtin
