// CAB32: MSZIP cabinets written with libgcab, read through libarchive.
#include <archive.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <sys/stat.h>
#include <libgcab.h>
#include <vector>

#include "builtin_archiver.h"
#include "counted_gfile.h"
#include "engine/paths.h"
#include "member_name.h"

namespace howa::builtin {
namespace {

void cabReader(struct archive* a) {
    archive_read_support_format_cab(a);
}

template <typename T>
struct GObjectPtr {
    T* p = nullptr;
    ~GObjectPtr() {
        if (p) g_object_unref(p);
    }
};

// The cabinet header, numbers little-endian, as libgcab writes it (one
// folder, no reserve fields):
//
//   offset size
//        0    4  signature "MSCF"
//        4    4  reserved
//        8    4  size of the cabinet
//       12    4  reserved
//       16    4  offset of the first file entry
//       20    4  reserved
//       24    2  format version
//       26    2  number of folders
//       28    2  number of file entries
//       30    2  flags (0x0004: reserve fields follow)
//       32    2  set id
//       34    2  number of this cabinet in its set
//       36       folder entries, then the file entries
//
// and each file entry:
//
//        0    4  size of the file
//        4    4  offset in its folder's data
//        8    2  folder index
//       10    2  date
//       12    2  time
//       14    2  attributes (0x80: the name is UTF-8)
//       16       name, ending in a 0 byte
constexpr uint32_t kCabSignature = 0x4643534D;  // "MSCF"
constexpr size_t kSignatureAt = 0;
constexpr size_t kFirstFileAt = 16;
constexpr size_t kFileCountAt = 28;
constexpr size_t kFlagsAt = 30;
constexpr size_t kCabHeaderSize = 36;
constexpr uint32_t kReservePresent = 0x0004;
constexpr size_t kFileAttributesAt = 14;
constexpr size_t kFileNameAt = 16;
constexpr uint8_t kNameIsUtf8 = 0x80;

// libgcab stores a name's bytes as given, and marks every name that is not
// ASCII as UTF-8 (attribute 0x80) whatever is asked. Windows reads unmarked
// names in code page 932, so once the cabinet is written the mark goes from
// the names stored in that code page: the file entries lie uncompressed
// after the header and no checksum covers them.
bool unmarkNames(const std::string& path, const std::vector<std::string>& cp932Names, size_t& entriesEnd) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    std::vector<uint8_t> cab;
    uint8_t buf[1 << 14];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0 && cab.size() < (1u << 20)) cab.insert(cab.end(), buf, buf + got);
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(cab[at] | cab[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    bool ok = cab.size() >= kCabHeaderSize && u32(kSignatureAt) == kCabSignature &&
              (u16(kFlagsAt) & kReservePresent) == 0;
    size_t at = ok ? u32(kFirstFileAt) : 0;
    for (size_t k = 0; ok && k < u16(kFileCountAt); ++k) {
        size_t end = at + kFileNameAt;
        while (end < cab.size() && cab[end] != 0) ++end;
        if (end >= cab.size()) {
            ok = false;
            break;
        }
        const std::string name(cab.begin() + static_cast<long>(at + kFileNameAt), cab.begin() + static_cast<long>(end));
        if (std::find(cp932Names.begin(), cp932Names.end(), name) != cp932Names.end())
            cab[at + kFileAttributesAt] &= static_cast<uint8_t>(~kNameIsUtf8);
        at = end + 1;
    }
    entriesEnd = at;
    ok = ok && at <= cab.size() && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(cab.data(), 1, at, f) == at;
    return std::fclose(f) == 0 && ok;
}

// Packs the files of the folder into a new partial file beside the archive;
// true on success, with temp naming it.
bool writeCabinet(const PackArgs& args, std::string& temp, const ArchiverWork* work) {
    GError* error = nullptr;
    GObjectPtr<GCabCabinet> cabinet{gcab_cabinet_new()};
    GObjectPtr<GCabFolder> folder{gcab_folder_new(GCAB_COMPRESSION_MSZIP)};
    std::vector<std::string> cp932Names;
    // libgcab tells nothing while it packs: the bytes it reads from the
    // files, through streams of ours, are the share done, and each read is
    // where the packing pauses under the stop question or stops.
    int64_t total = 0, read = 0;
    ReadCounter counter = [&](uint64_t got) {
        read += static_cast<int64_t>(got);
        return workGoesOn(read, total);
    };
    for (const std::string& name : args.files) {
        struct stat st {};
        if (::stat((args.folder + name).c_str(), &st) == 0) total += st.st_size;
        GObjectPtr<GFile> source{countedFileForPath((args.folder + name).c_str(), &counter)};
        StoredName stored = storedMemberName(fstrStripPath(name));
        if (!stored.utf8) cp932Names.push_back(stored.bytes);
        GObjectPtr<GCabFile> entry{gcab_file_new_with_file(stored.bytes.c_str(), source.p)};
        if (!gcab_folder_add_file(folder.p, entry.p, FALSE, nullptr, &error)) {
            g_clear_error(&error);
            return false;
        }
    }
    if (!gcab_cabinet_add_folder(cabinet.p, folder.p, &error)) {
        g_clear_error(&error);
        return false;
    }
    // The cabinet writer seeks, so the stream comes from GIO; its create
    // is exclusive (no link followed) and private (0600) too. The name is
    // one our own partial-file maker found free.
    GObjectPtr<GFileOutputStream> out;
    for (int attempt = 0; attempt < 10 && !out.p; ++attempt) {
        std::FILE* probe = openPartialBeside(args.archive, temp);
        if (!probe) return false;
        std::fclose(probe);
        std::remove(temp.c_str());
        GObjectPtr<GFile> target{g_file_new_for_path(temp.c_str())};
        out.p = g_file_create(target.p, G_FILE_CREATE_PRIVATE, nullptr, &error);
        g_clear_error(&error);
    }
    if (!out.p) {
        temp.clear();
        return false;
    }
    // A stop also cancels the writer's next write.
    // Its blocks go out front to back after a header it writes again at the
    // end, so one who follows the archive learns its growth from the size.
    GObjectPtr<GCancellable> cancel{g_cancellable_new()};
    std::atomic<bool> writing{true};
    FollowedArchive* follow = work ? work->follow : nullptr;
    if (follow) follow->writingAt(temp);
    std::thread watcher([&] {
        while (writing && !(work && work->stop) && !(follow && follow->lengths.readerGone())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            struct stat st {};
            if (follow && ::stat(temp.c_str(), &st) == 0) follow->lengths.grew(static_cast<uint64_t>(st.st_size));
        }
        if (writing) g_cancellable_cancel(cancel.p);
    });
    bool ok = gcab_cabinet_write_simple(cabinet.p, G_OUTPUT_STREAM(out.p), nullptr, nullptr, cancel.p, &error);
    writing = false;
    watcher.join();
    ok = ok && !g_cancellable_is_cancelled(cancel.p);
    g_clear_error(&error);
    ok = g_output_stream_close(G_OUTPUT_STREAM(out.p), nullptr, &error) && ok;
    g_clear_error(&error);
    size_t entriesEnd = 0;
    ok = ok && unmarkNames(temp, cp932Names, entriesEnd);
    // The header, the folder and the file entries were written again.
    if (ok && follow) follow->rewrote(entriesEnd);
    return ok;
}

class Cab32 : public BuiltinArchiver {
public:
    bool extractsWhileWritten(const std::string&) const override { return true; }
    bool publishesPacking() const override { return true; }

protected:
    ReaderSetup readerSetup() const override { return cabReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
    bool packsWith(const CommandArgs& a) const override { return a.command == "-a"; }
    int32_t pack(const PackArgs& args, const CommandArgs&) override {
        std::string temp;
        if (!writeCabinet(args, temp, work_)) {
            if (!temp.empty()) std::remove(temp.c_str());
            return 1;
        }
        return commitTemp(temp, args.archive);
    }
};

}  // namespace

std::shared_ptr<Archiver> makeCab32() { return std::make_shared<Cab32>(); }

}  // namespace howa::builtin
