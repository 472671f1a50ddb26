/*
 * Wraps a real GIO file in a GObject that answers questions by asking the real one, and wraps the
 * stream it opens in a second GObject that reports how much each read returned. One counter
 * pointer travels from the file to its duplicates and to the streams opened from them. The
 * wrappers own the real objects they hold but only borrow the counter. A counter that answers
 * false turns the read into a cancelled error, which ends the work of whoever was reading.
 */
#include "counted_gfile.h"

namespace howa::builtin {
namespace {

// The stream: the file's own, with every read counted.
struct CountedStream {
    // The parent instance must stay the first member: GObject and the casts here treat a pointer
    // to this struct as a pointer to its parent.
    GFileInputStream parent;
    GFileInputStream* base;
    ReadCounter* counter;
};
struct CountedStreamClass {
    GFileInputStreamClass parent;
};

G_DEFINE_TYPE(CountedStream, counted_stream, G_TYPE_FILE_INPUT_STREAM)

CountedStream* stream(void* s) { return reinterpret_cast<CountedStream*>(s); }
GInputStream* baseInput(void* s) { return G_INPUT_STREAM(stream(s)->base); }

void counted_stream_finalize(GObject* object) {
    // Released in finalize rather than dispose, because GInputStream closes an open stream while
    // disposing and that close still needs base.
    g_clear_object(&stream(object)->base);
    G_OBJECT_CLASS(counted_stream_parent_class)->finalize(object);
}

void counted_stream_class_init(CountedStreamClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = counted_stream_finalize;
    GInputStreamClass* in = G_INPUT_STREAM_CLASS(klass);
    in->read_fn = [](GInputStream* s, void* buffer, gsize count, GCancellable* cancellable, GError** error) -> gssize {
        const gssize got = g_input_stream_read(baseInput(s), buffer, count, cancellable, error);
        // The counter hears of bytes only after they were read; the end of the file (0) and a
        // failed read (-1) pass through without asking it. When it answers false, the bytes
        // already in buffer are given up and the caller sees -1 with a cancelled error.
        if (got > 0 && !(*stream(s)->counter)(static_cast<uint64_t>(got))) {
            g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CANCELLED, "stopped");
            return -1;
        }
        return got;
    };
    in->close_fn = [](GInputStream* s, GCancellable* cancellable, GError** error) -> gboolean {
        return g_input_stream_close(baseInput(s), cancellable, error);
    };
    GFileInputStreamClass* file = G_FILE_INPUT_STREAM_CLASS(klass);
    file->tell = [](GFileInputStream* s) { return g_seekable_tell(G_SEEKABLE(stream(s)->base)); };
    file->can_seek = [](GFileInputStream* s) { return g_seekable_can_seek(G_SEEKABLE(stream(s)->base)); };
    // Seeking moves the real stream and leaves the count alone, so reading 100 bytes, going back
    // to 0 and reading them again reports 200 in all.
    file->seek = [](GFileInputStream* s, goffset offset, GSeekType type, GCancellable* cancellable, GError** error) {
        return g_seekable_seek(G_SEEKABLE(stream(s)->base), offset, type, cancellable, error);
    };
    file->query_info = [](GFileInputStream* s, const char* attributes, GCancellable* cancellable, GError** error) {
        return g_file_input_stream_query_info(stream(s)->base, attributes, cancellable, error);
    };
}
void counted_stream_init(CountedStream* s) {
    s->base = nullptr;
    s->counter = nullptr;
}

// The file: every question goes to the real file, only reading differs.
struct CountedFile {
    GObject parent;
    GFile* inner;
    ReadCounter* counter;
};
struct CountedFileClass {
    GObjectClass parent;
};

// Declared ahead because the type definition below names it.
void counted_file_iface_init(GFileIface* iface);
G_DEFINE_TYPE_WITH_CODE(CountedFile, counted_file, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_FILE, counted_file_iface_init))

CountedFile* self(GFile* file) { return reinterpret_cast<CountedFile*>(file); }
GFile* inner(GFile* file) { return self(file)->inner; }
// Accepts a wrapper or any other GFile, where inner may be given a wrapper only.
GFile* innerOf(GFile* file) { return G_TYPE_CHECK_INSTANCE_TYPE(file, counted_file_get_type()) ? inner(file) : file; }

// Takes over the caller's reference to real, which finalize gives back; the returned file is a new
// reference for the caller to release.
GFile* wrap(GFile* real, ReadCounter* counter) {
    auto* f = static_cast<CountedFile*>(g_object_new(counted_file_get_type(), nullptr));
    f->inner = real;
    f->counter = counter;
    return G_FILE(f);
}

void counted_file_finalize(GObject* object) {
    g_clear_object(&reinterpret_cast<CountedFile*>(object)->inner);
    G_OBJECT_CLASS(counted_file_parent_class)->finalize(object);
}

void counted_file_class_init(CountedFileClass* klass) { G_OBJECT_CLASS(klass)->finalize = counted_file_finalize; }
void counted_file_init(CountedFile* f) {
    f->inner = nullptr;
    f->counter = nullptr;
}

void counted_file_iface_init(GFileIface* iface) {
    // A duplicate keeps the same counter, so reads through it are reported too. GIO answers that
    // an operation left unset here, such as creating the file, is not supported.
    iface->dup = [](GFile* f) { return wrap(g_file_dup(inner(f)), self(f)->counter); };
    iface->hash = [](GFile* f) { return g_file_hash(inner(f)); };
    iface->equal = [](GFile* a, GFile* b) -> gboolean { return g_file_equal(inner(a), innerOf(b)); };
    iface->is_native = [](GFile* f) { return g_file_is_native(inner(f)); };
    iface->has_uri_scheme = [](GFile* f, const char* scheme) { return g_file_has_uri_scheme(inner(f), scheme); };
    iface->get_uri_scheme = [](GFile* f) { return g_file_get_uri_scheme(inner(f)); };
    iface->get_basename = [](GFile* f) { return g_file_get_basename(inner(f)); };
    iface->get_path = [](GFile* f) { return g_file_get_path(inner(f)); };
    iface->get_uri = [](GFile* f) { return g_file_get_uri(inner(f)); };
    iface->get_parse_name = [](GFile* f) { return g_file_get_parse_name(inner(f)); };
    // Parents, children and resolved paths come back as real files without a wrapper, so reads
    // through them are not counted.
    iface->get_parent = [](GFile* f) { return g_file_get_parent(inner(f)); };
    // GIO passes the prefix first here, while g_file_has_prefix takes it second. Both are
    // unwrapped because GIO finds no prefix between files of different types.
    iface->prefix_matches = [](GFile* prefix, GFile* f) -> gboolean {
        return g_file_has_prefix(innerOf(f), innerOf(prefix));
    };
    iface->get_relative_path = [](GFile* parent, GFile* f) {
        return g_file_get_relative_path(innerOf(parent), innerOf(f));
    };
    iface->resolve_relative_path = [](GFile* f, const char* path) {
        return g_file_resolve_relative_path(inner(f), path);
    };
    iface->get_child_for_display_name = [](GFile* f, const char* name, GError** error) {
        return g_file_get_child_for_display_name(inner(f), name, error);
    };
    iface->query_info = [](GFile* f, const char* attributes, GFileQueryInfoFlags flags, GCancellable* cancellable,
                           GError** error) {
        return g_file_query_info(inner(f), attributes, flags, cancellable, error);
    };
    iface->read_fn = [](GFile* f, GCancellable* cancellable, GError** error) -> GFileInputStream* {
        GFileInputStream* real = g_file_read(inner(f), cancellable, error);
        if (!real) return nullptr;
        auto* counted = static_cast<CountedStream*>(g_object_new(counted_stream_get_type(), nullptr));
        // The stream takes over the reference to real and copies the counter pointer, so it stays
        // usable after the wrapper file is released.
        counted->base = real;
        counted->counter = self(f)->counter;
        return G_FILE_INPUT_STREAM(counted);
    };
}

}  // namespace

// Making the file touches no disk, so a missing path shows only once the file is queried or
// opened.
GFile* countedFileForPath(const char* path, ReadCounter* counter) { return wrap(g_file_new_for_path(path), counter); }

}  // namespace howa::builtin
