#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program: howa-cli for its
# commands (scripts/run.sh convert --help), the window for anything else
# (scripts/run.sh, scripts/run.sh FILE...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build --preset default

case "${1:-}" in
  convert|restore|info|extract|archivers|help|--help|-h|--version)
    exec build/bin/howa-cli "$@" ;;
esac
if [ -x build/bin/howa ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/howa "$@"
fi
if [ -x build/bin/howa ]; then
  echo "No display found: the window needs X11 or Wayland. The command line works everywhere:" >&2
fi
if (($#)); then
  build/bin/howa-cli --help >&2
  exit 2
fi
exec build/bin/howa-cli --help
