// Every message box of the window goes through here: the caption is the
// application title, icons and buttons as the caller asks. Tests script the
// answers and read back what was shown.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "app/core/shown_boxes.h"
#include "engine/user_surface.h"

namespace howa {

inline constexpr const char* kAppTitle = "howa";

class MessageService : public ShownBoxes {
public:
    MsgAnswer show(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon);
    // A box with no window of its own under it, kept above every window
    // (the running copy's main window may be always on top).
    MsgAnswer showAboveAll(const std::string& text, MsgButtons buttons, MsgIcon icon);

private:
    MsgAnswer ask(QWidget* parent, const std::string& text, MsgButtons buttons, MsgIcon icon);

    bool aboveAll_ = false;
};

}  // namespace howa
