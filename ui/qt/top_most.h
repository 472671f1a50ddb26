// The always-on-top band of the window manager.
#pragma once

#include <QWidget>

namespace howa {

// Puts the window into the topmost band or takes it out; its native window
// stays as it is (shown, in its place, focused). keepShown is no longer
// needed for that and is kept for the callers.
void SetTopMost(QWidget* window, bool onTop, bool keepShown = true);

}  // namespace howa
