#include "archives_module.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "builtin_archiver.h"

extern "C" {
using HowaArchiveArchiversFn = void (*)(howa::ArchiverSet*);
}

namespace howa::builtin {
namespace {

// Any address of this shared object, to find its file by.
const char kHere = 0;

// Beside this shared object, wherever it was loaded from (the build's lib
// folder, an install's private one): never searched for.
const std::string& archivesPath() {
    static const std::string path = [] {
        Dl_info info{};
        if (dladdr(&kHere, &info) == 0 || !info.dli_fname) return std::string();
        const std::string self = info.dli_fname;
        // A self of "/opt/x/lib/a.so" is cut after its last slash and gives
        // "/opt/x/lib/libhowa_archives.so". Without a slash the path is empty, which the callers
        // take as a missing library.
        const size_t slash = self.rfind('/');
        return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + "libhowa_archives.so";
    }();
    return path;
}

class StandIn : public Archiver {
public:
    explicit StandIn(std::shared_ptr<Archiver> ArchiverSet::*slot) : slot_(slot) {}

    // The probe asks every archiver: answering must load nothing.
    int16_t Version() override {
        // Only readability is tested. A file that is there but fails to load still gives a
        // version; Check then answers 0 and Command 1.
        if (archivesPath().empty() || ::access(archivesPath().c_str(), R_OK) != 0)
            throw std::runtime_error("libhowa_archives.so is missing");
        return kBuiltinVersion;
    }
    int32_t Check(const std::string& path, int32_t mode) override {
        Archiver* a = real();
        return a ? a->Check(path, mode) : 0;
    }
    int32_t Command(intptr_t hwnd, const std::string& cmdline, char* outbuf, uint32_t size) override {
        Archiver* a = real();
        return a ? a->Command(hwnd, cmdline, outbuf, size) : 1;
    }
    void UnlhaSetCursorMode(bool on) override {
        if (Archiver* a = real()) a->UnlhaSetCursorMode(on);
    }
    bool runsOnWorker() const override { return true; }
    bool publishesPacking() const override {
        // Asks the loaded archiver directly instead of through real(), as a question about its
        // abilities needs no dialog, work or rules. It still loads the library.
        const Archiver* a = (archivesModule().*slot_).get();
        return a && a->publishesPacking();
    }
    bool extractsWhileWritten(const std::string& archivePath) const override {
        const Archiver* a = (archivesModule().*slot_).get();
        return a && a->extractsWhileWritten(archivePath);
    }
    int32_t extractWritten(GrowingFile& growing, InputFile& partial, const std::string& archivePath,
                           const std::string& dest, bool showDialog) override {
        Archiver* a = real();
        return a ? a->extractWritten(growing, partial, archivePath, dest, showDialog) : 1;
    }

private:
    // The archiver itself, told what this one was told.
    Archiver* real() const {
        Archiver* a = (archivesModule().*slot_).get();
        if (a) {
            a->setDialog(dialog_);
            a->setWork(work_);
            a->setRules(rules_);
        }
        return a;
    }

    std::shared_ptr<Archiver> ArchiverSet::*slot_;
};

}  // namespace

const ArchiverSet& archivesModule() {
    static const ArchiverSet set = [] {
        ArchiverSet loaded;
        if (archivesPath().empty()) return loaded;
        // RTLD_NOW makes an unresolved symbol fail here, where it leaves the set null, and not in
        // the middle of a command. The handle is never closed because the archivers' code lives in
        // the module.
        void* module = dlopen(archivesPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) return loaded;
        if (auto fn = reinterpret_cast<HowaArchiveArchiversFn>(dlsym(module, "howaArchiveArchivers"))) fn(&loaded);
        return loaded;
    }();
    return set;
}

std::shared_ptr<Archiver> archivesStandIn(std::shared_ptr<Archiver> ArchiverSet::*slot) {
    return std::make_shared<StandIn>(slot);
}

}  // namespace howa::builtin
