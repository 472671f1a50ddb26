// The main window with its options window, version window and extract
// command linked in, over a scratch program folder; message boxes scripted.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "ui/qt/frmmain.h"
#include "ui/qt/window_links.h"
#include "support/temp_dir.h"

namespace howa::test {

inline std::string present(const std::string& dll, const std::string& version = "1.20") {
    return dll + " ....Version. " + version;
}

// CAB32 and UNLHA32 present, TAR32 absent, the rest absent.
inline DllStateTexts someStates() {
    DllStateTexts s;
    s.gstrVerCab = present("CAB32.DLL");
    s.gstrVerUnlha = present("UNLHA32.DLL", "2.67");
    s.gstrVerTar = absentText("TAR32.DLL");
    s.gstrVerUnzip = absentText("UNZIP32.DLL");
    s.gstrVerUngca = absentText("UnGCA32.DLL");
    s.gstrVerUnrar = absentText("UNRAR32.DLL");
    return s;
}

struct LinkedWindow {
    MessageService messages;
    OptionsRecord record;
    DllStateTexts states;
    std::unique_ptr<FrmMain> w;
    std::unique_ptr<WindowLinks> links;

    explicit LinkedWindow(DllStateTexts s = someStates()) : states(std::move(s)) {
        messages.script();
        w = std::make_unique<FrmMain>(messages, record);
        links = std::make_unique<WindowLinks>(*w, record, states);
    }
    ~LinkedWindow() { close(); }

    // The program's start with Setting.ini looked for in programFolder.
    void start(const std::string& programFolder) {
        w->useSettingsFile(programFolder);
        w->show();
        QCoreApplication::processEvents();
    }
    // The program's end: unload writes Setting.ini.
    void close() {
        if (!w) return;
        w->close();
        links.reset();
        w.reset();
    }

    FrmOptions& opt() { return links->frmOptions(); }
    template <class T>
    T* o(const char* name) {
        return opt().findChild<T*>(name);
    }
    template <class T>
    T* m(const char* name) {
        return w->findChild<T*>(name);
    }
};

// Keeps the user's own configuration folder out of the tests.
struct ConfigHome {
    TempDir dir;
    std::string saved;
    ConfigHome() {
        if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved = v;
        ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    }
    ~ConfigHome() {
        if (saved.empty()) ::unsetenv("XDG_CONFIG_HOME");
        else ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
    std::string userFile() const { return dir.file("config/howa/Setting.ini"); }
};

}  // namespace howa::test
