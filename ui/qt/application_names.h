// The names the program gives itself before any window exists.
#pragma once

namespace howa {

// The application name "howa" (the settings and the lock take it), and no
// display name: on X11 and Wayland Qt appends a set display name to every
// title the window manager shows ("ホワリン — ホワリン"), and the titles
// must read exactly as the windows set them.
void setApplicationNames();

}  // namespace howa
