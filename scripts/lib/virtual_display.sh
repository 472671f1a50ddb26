# Sourced by the scripts that show windows without a desktop (the window
# shots, the Windows tests under wine, the window benchmark).
#
#   on_virtual_display WIDTHxHEIGHT command [args...]
#
# runs the command on a virtual X display of its own (Xvfb through
# xvfb-run -a, 24-bit colour, 96 dpi), with openbox, when installed, drawing
# the title bars (caption and icon) and showing windows at once, as on a
# desktop. Its exit status is the command's.
on_virtual_display() {
    local size=$1
    shift
    xvfb-run -a -s "-screen 0 ${size}x24 -dpi 96" bash -c '
        command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
        exec "$@"' virtual-display "$@"
}

# Ends the script with a hint when xvfb-run is not installed.
need_virtual_display() {
    command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian: xvfb xauth)" >&2; exit 1; }
}
