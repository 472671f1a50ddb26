#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the normal build, then
# the whole suite again under AddressSanitizer and UBSan with short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake --build --preset default
ctest --preset default -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$jobs"
