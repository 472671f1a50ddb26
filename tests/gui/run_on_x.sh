#!/bin/sh
# Runs a test program on the xcb platform of a virtual X server; exit 77
# (skipped) when the X server tools are not installed.
for tool in xvfb-run xauth Xvfb xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (packages xvfb, xauth, x11-utils)"
        exit 77
    fi
done
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
