// The page's entry points, called by its worker: one file converted or
// restored through the batch run the desktop windows use, with the page as
// the user surface.
#include <emscripten.h>

#include <string>
#include <vector>

#include "app/core/add_files.h"
#include "app/core/batch_run.h"
#include "app/core/show_err_msg.h"
#include "engine/head.h"
#include "engine/encoder.h"
#include "web_archivers.h"

EM_JS(void, howa_post_progress, (int value), { postMessage({type: "progress", value}); });
EM_JS(void, howa_post_caption, (const char* text), { postMessage({type: "caption", text: UTF8ToString(text)}); });
EM_JS(void, howa_post_message, (const char* text, int buttons, int icon), {
    postMessage({type: "message", text: UTF8ToString(text), buttons, icon});
});

namespace howa::web {
namespace {

// Questions cannot wait for the page (the worker runs to the end of the
// call): a stop is the page ending the worker, and an output never meets a
// file of its name, so every question answers "go no further".
class PageSurface : public UserSurface {
public:
    void setProgress(int value) override {
        if (value == last_) return;
        last_ = value;
        howa_post_progress(value);
    }
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon) override {
        howa_post_message(text.c_str(), static_cast<int>(buttons), static_cast<int>(icon));
        switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::OkCancel: return MsgAnswer::Cancel;
        }
        return MsgAnswer::Ok;
    }
    void setCaption(const std::string& caption) override { howa_post_caption(caption.c_str()); }
    void pumpEvents() override {}

private:
    int last_ = -1;
};

class NoControls : public RunHost {
public:
    void EnableRunControls() override {}
};

class ChosenOptions : public ConversionOptions {
public:
    ChosenOptions(int32_t dec, int32_t cmp) : dec_(dec), cmp_(cmp) {}
    int32_t pTypeOfDec() const override { return dec_; }
    int32_t pTypeOfCmp() const override { return cmp_; }

private:
    int32_t dec_, cmp_;
};

}  // namespace
}  // namespace howa::web

extern "C" {

// Converts (convert != 0) or restores the file at path into destination;
// typeOfDec and typeOfCmp are the options' answers. 0 finished, 1 stopped,
// 2 failed (its message already told).
EMSCRIPTEN_KEEPALIVE int howa_run(const char* path, int convert, const char* destination, int typeOfDec,
                                  int typeOfCmp) {
    using namespace howa;
    web::PageSurface ui;
    PathList list;
    AddFilesToList({path}, list, ui);
    if (list.count() == 0) return 2;
    web::NoControls host;
    web::ChosenOptions options(typeOfDec, typeOfCmp);
    web::PageArchivers archivers;
    RunRequest request;
    request.specifyDestination = true;
    request.destinationText = destination;
    BatchRun run(ui, list, host, archivers, options, "/tmp", kDefaultContactAddress);
    RunResult result = convert ? run.ConvertList(request) : run.RestoreList(request);
    return result == RunResult::Finished ? 0 : result == RunResult::Stopped ? 1 : 2;
}

// 1 when the file holds a converted file's header (of any kind).
EMSCRIPTEN_KEEPALIVE int howa_is_converted(const char* path) {
    using namespace howa;
    try {
        clsManageHowaHead head;
        head.pstrSetFileName(path);
        return head.fudtJudHowaFile() != ckNotConverted ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The error reporter's message for a failure outside the engine's own
// (number 7 for exhausted memory, 51 for anything else).
EMSCRIPTEN_KEEPALIVE const char* howa_error_text(int number, const char* description) {
    static std::string text;
    text = howa::errorMessageText(number, description);
    return text.c_str();
}

// The stop question the desktop asks, for the page's 中止 button.
EMSCRIPTEN_KEEPALIVE const char* howa_stop_question() {
    static const std::string text(howa::kStopQuestion);
    return text.c_str();
}

}  // extern "C"
