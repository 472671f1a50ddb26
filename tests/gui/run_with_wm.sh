#!/bin/sh
# Runs a test program on the xcb platform of a virtual X server with the
# openbox window manager, which frames, places and stacks the windows; exit
# 77 (skipped) when those tools are not installed.
for tool in xvfb-run xauth Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (packages xvfb, xauth, openbox)"
        exit 77
    fi
done
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    "$@"
    status=$?
    kill $wm
    exit $status' with-wm "$@"
