// CAB32: MSZIP cabinets written with libgcab, read through libarchive.
#include <archive.h>
#include <libgcab.h>

#include "builtin_archiver.h"
#include "engine/paths.h"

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

// Packs the files of the folder into a new partial file beside the archive;
// true on success, with temp naming it.
bool writeCabinet(const PackArgs& args, std::string& temp) {
    GError* error = nullptr;
    GObjectPtr<GCabCabinet> cabinet{gcab_cabinet_new()};
    GObjectPtr<GCabFolder> folder{gcab_folder_new(GCAB_COMPRESSION_MSZIP)};
    for (const std::string& name : args.files) {
        GObjectPtr<GFile> source{g_file_new_for_path((args.folder + name).c_str())};
        GObjectPtr<GCabFile> entry{gcab_file_new_with_file(fstrStripPath(name).c_str(), source.p)};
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
    bool ok = gcab_cabinet_write_simple(cabinet.p, G_OUTPUT_STREAM(out.p), nullptr, nullptr, nullptr, &error);
    g_clear_error(&error);
    ok = g_output_stream_close(G_OUTPUT_STREAM(out.p), nullptr, &error) && ok;
    g_clear_error(&error);
    return ok;
}

class Cab32 : public BuiltinArchiver {
protected:
    ReaderSetup readerSetup() const override { return cabReader; }
    bool extractsWith(const CommandArgs& a) const override { return a.command == "-x"; }
    bool packsWith(const CommandArgs& a) const override { return a.command == "-a"; }
    int32_t pack(const PackArgs& args, const CommandArgs&) override {
        std::string temp;
        if (!writeCabinet(args, temp)) {
            if (!temp.empty()) std::remove(temp.c_str());
            return 1;
        }
        return commitTemp(temp, args.archive);
    }
};

}  // namespace

std::shared_ptr<Archiver> makeCab32() { return std::make_shared<Cab32>(); }

}  // namespace howa::builtin
