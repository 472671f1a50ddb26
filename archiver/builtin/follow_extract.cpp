#include "follow_extract.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "archiver/archiver.h"
#include "builtin_archiver.h"
#include "cab_data.h"
#include "engine/errors.h"
#include "entry_rules.h"
#include "extract_folder.h"
#include "utf8_locale.h"

namespace howa::builtin {

namespace {

struct Source {
    FollowStream in;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(1 << 16);
};

la_ssize_t readSource(struct archive* a, void* data, const void** block) {
    auto* s = static_cast<Source*>(data);
    const int64_t n = s->in.read(s->buffer.data(), s->buffer.size());
    if (n < 0) {
        archive_set_error(a, EIO, "the archive ended short");
        return -1;
    }
    *block = s->buffer.data();
    return static_cast<la_ssize_t>(n);
}

struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReadCloser>;

Reader openFollowing(Source& source, ReaderSetup setup) {
    Reader a(archive_read_new());
    setup(a.get());
    if (archive_read_open(a.get(), &source, nullptr, readSource, nullptr) != ARCHIVE_OK) return nullptr;
    return a;
}

void entryTimes(struct archive_entry* e, struct timespec times[2]) {
    times[0] = {0, UTIME_OMIT};
    times[1] = {0, UTIME_OMIT};
    if (archive_entry_atime_is_set(e)) times[0] = {archive_entry_atime(e), archive_entry_atime_nsec(e)};
    if (archive_entry_mtime_is_set(e)) times[1] = {archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
}

}  // namespace

int32_t checkFollowing(FollowStream in, ReaderSetup setup) {
    Utf8Locale utf8;
    Source source{in};
    Reader a = openFollowing(source, setup);
    if (!a) return 0;
    struct archive_entry* e = nullptr;
    const int r = archive_read_next_header(a.get(), &e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN ? 1 : 0;
}

int32_t extractOnlyFileFollowing(FollowStream in, const std::string& destFolder, ReaderSetup setup,
                                 const std::function<void(const std::string&, int)>& onEntry,
                                 ExtractionRules* rules) {
    Utf8Locale utf8;
    FollowStream table = in.fromStart();
    EntryNames names(readCabNames([&](void* to, size_t n) { return table.read(to, n); }));
    Source source{in};
    Reader a = openFollowing(source, setup);
    if (!a) return kNotFollowed;
    struct archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return kNotFollowed;
    if (!names.decode(a.get(), e)) return kNotFollowed;
    EntryRules entryRules;
    std::string rel;
    const Verdict verdict = entryRules.next(e, rel);
    // The screening of the whole archive stops at this entry just so.
    if (verdict == Verdict::Refuse) return kUnsafeEntryResult;
    if (verdict != Verdict::Write || archive_entry_filetype(e) != AE_IFREG || !hardlinkOf(e).empty() ||
        rel.find('/') != std::string::npos)
        return kNotFollowed;

    ExtractFolder dest;
    dest.setRules(rules);
    if (dest.open(destFolder) != 0) return kNotFollowed;
    // As the screening of a folder holding files checks the first name.
    if (int32_t kept = dest.checkKept(rel); kept != 0) return kept == kKeptFileResult ? kept : kNotFollowed;
    if (!workGoesOn(source.in.position(), source.in.known())) return 1;
    if (onEntry) onEntry(rel, 0);

    NewFile out(dest.root(), rules);
    // The user can always open and replace what was extracted.
    const mode_t mode = rules && rules->fileMode >= 0 ? static_cast<mode_t>(rules->fileMode & 0777)
                                                      : (archive_entry_perm(e) & 0777) | 0600;
    if (out.create(mode) != 0) return kNotFollowed;
    la_int64_t end = 0;
    if (archive_format(a.get()) == ARCHIVE_FORMAT_CAB && archive_entry_size_is_set(e)) {
        // A cabinet as this program packs it is inflated here; its table
        // holds this one file, so no header follows.
        FollowStream data = in.fromStart();
        bool failed = false;
        const CabData got = inflateOnlyCabFile(
            data, static_cast<uint64_t>(archive_entry_size(e)), [&](const void* p, size_t n) {
                if (!out.write(p, n, end)) return !(failed = true);
                end += static_cast<la_int64_t>(n);
                return workGoesOn(data.position(), data.known());
            });
        if (got == CabData::Stopped) return failed ? kNotFollowed : 1;
        if (got != CabData::Done) return kNotFollowed;
    } else {
        const void* buf;
        size_t size;
        la_int64_t offset;
        while ((r = archive_read_data_block(a.get(), &buf, &size, &offset)) == ARCHIVE_OK) {
            if (!out.write(buf, size, offset)) return kNotFollowed;
            if (!workGoesOn(source.in.position(), source.in.known())) return 1;
            end = std::max<la_int64_t>(end, offset + static_cast<la_int64_t>(size));
        }
        if (r != ARCHIVE_EOF) return kNotFollowed;
        // Only when no header follows is the file all the archive holds.
        struct archive_entry* next = nullptr;
        if (archive_read_next_header(a.get(), &next) != ARCHIVE_EOF) return kNotFollowed;
    }
    if (archive_entry_size_is_set(e)) end = std::max<la_int64_t>(end, archive_entry_size(e));
    struct timespec times[2];
    entryTimes(e, times);
    if (!out.finish(end, times)) return kNotFollowed;
    if (!entryRules.linksStayInside()) return kNotFollowed;
    if (!source.in.whole()) return 1;
    return out.commit(rel);
}

}  // namespace howa::builtin
