// What the user sees of a long job. The engine, the archiver bridge and the
// batch run speak to the user only through this interface; the window, the
// command line and the tests each implement it.
#pragma once

#include <cstdint>
#include <string>

namespace howa {

enum class MsgIcon { None, Exclamation, Information };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class UserSurface {
public:
    virtual ~UserSurface() = default;

    // The progress bar's value, 0..100.
    virtual void setProgress(int value) = 0;

    // Shows a message box (text lines joined by CR LF) and returns the answer.
    virtual MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;

    // The main window's caption (or its stand-in).
    virtual void setCaption(const std::string& caption) = 0;

    // Lets pending user actions run (the stop button among them). Long jobs
    // call this at least every few milliseconds.
    virtual void pumpEvents() = 0;

    // Follow-up of the error reporter for a number (focus moves, windows shown).
    virtual void afterErrorMessage(int32_t /*number*/) {}

    // The archiver's own progress window while it extracts an archive with its
    // dialog asked for: opened before the first entry, told each entry with the
    // share of the archive done (0..100), closed when the extraction ends,
    // failed or not (ArchiverDialogScope). Surfaces without one ignore them.
    virtual void archiverDialogOpen(const std::string& /*archivePath*/) {}
    virtual void archiverDialogEntry(const std::string& /*entryName*/, int /*percent*/) {}
    virtual void archiverDialogClose() {}

    // The stop flag: set when the user asked to stop.
    bool cancelRequested() const { return cancel_; }
    void setCancelRequested(bool value) { cancel_ = value; }

private:
    bool cancel_ = false;
};

// Keeps the archiver's progress window open for one extraction; a null
// surface (dialog not asked for) shows nothing.
class ArchiverDialogScope {
public:
    ArchiverDialogScope(UserSurface* ui, const std::string& archivePath) : ui_(ui) {
        if (ui_) ui_->archiverDialogOpen(archivePath);
    }
    ~ArchiverDialogScope() {
        if (ui_) ui_->archiverDialogClose();
    }
    void entry(const std::string& name, int percent) {
        if (ui_) ui_->archiverDialogEntry(name, percent);
    }
    ArchiverDialogScope(const ArchiverDialogScope&) = delete;
    ArchiverDialogScope& operator=(const ArchiverDialogScope&) = delete;

private:
    UserSurface* ui_;
};

}  // namespace howa
