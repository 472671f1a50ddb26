#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build --preset default
if [ -x build/bin/howa ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/howa "$@"
fi
if [ -x build/bin/howa ]; then
  echo "No display found: the window needs X11 or Wayland. The command line works everywhere:" >&2
fi
exec build/bin/howa-cli "${@:---help}"
