#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the normal build, the
# whole suite again under AddressSanitizer and UBSan with short fuzz runs, and
# the Windows builds' tests under wine: 32-bit (the one that loads the
# archiver DLLs users have) and 64-bit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake --build --preset default
ctest --preset default -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$jobs"

scripts/test-windows.sh windows
scripts/test-windows.sh windows-x64

scripts/test-web.sh
