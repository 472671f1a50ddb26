/*
 * Builds the program's windows, links them and takes them down again. The main window is loaded
 * first, because the others are given its handle, and shown last, after the links and settings are
 * in place. Two helpers find the program's folder and register the common controls.
 */
#include "program.h"

#include <commctrl.h>

#include "archiver/probe.h"
#include "settings/settings_file.h"
#include "wide_text.h"

namespace howa::win32 {

Program::Program(MessageService& messages) : messages_(messages) {}

Program::~Program() {
    // The options window's colour callback refers to the main window, so options_ goes first, once
    // the main window has let go of it. main_ is null when start() never ran.
    if (main_) main_->setOptionsWindow(nullptr);
    options_.reset();
    main_.reset();
}

void Program::start(const std::string& folder) {
    main_ = std::make_unique<FrmMain>(messages_, record_, loop_);
    main_->load();
    const DllStateTexts& states = dllStates();
    FrmMain& main = *main_;
    options_ = std::make_unique<FrmOptions>(
        record_, std::array<std::string, 3>{states.gstrVerCab, states.gstrVerUnlha, states.gstrVerTar}, loop_,
        main.hwnd(), [&main] { return main.onTopColour(); });
    about_ = std::make_unique<FrmAbout>(states, archiverLoadProblemsByRow(programArchivers()), loop_, main.hwnd());
    main.setOptionsWindow(options_.get());
    main.setVersionWindow(about_.get());
    if (!folder.empty()) main.useSettingsFile(folder);
    main.show();
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A count equal to the buffer size means the path was cut, so the buffer doubles, from 260
        // to 520 and so on. A failed call gives 0 and an empty folder, for which start() skips the
        // settings file.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return utf8(slash == std::wstring::npos ? path : path.substr(0, slash));
}

void initControls() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
}

}  // namespace howa::win32
