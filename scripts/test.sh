#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the tests of one configuration,
# or of every one in turn:
#   default      the normal build
#   sanitize     the whole suite again under AddressSanitizer and UBSan, with
#                short fuzz runs
#   windows      the 32-bit Windows build's tests under wine: the one that
#                loads the archiver DLLs users have
#   windows-x64  the 64-bit Windows build's tests under wine
#   web          the page in a browser: build-web/howa.html in headless
#                chromium against howa-cli (needs the default build)
#   all          all of them (what runs when no name is given)
# Usage: scripts/test.sh [configuration]
set -euo pipefail
cd "$(dirname "$0")/.."

# In the order "all" runs them; a new configuration is a name here and a
# case in run_configuration.
configurations=(default sanitize windows windows-x64 web)

usage() {
    local names="${configurations[*]} all"
    echo "usage: scripts/test.sh [${names// /|}]" >&2
    exit 2
}

run_configuration() {
    case $1 in
        default)
            cmake --build --preset default
            ctest --preset default -j "$jobs"
            ;;
        sanitize)
            cmake --preset sanitize >/dev/null
            cmake --build --preset sanitize
            ctest --preset sanitize -j "$jobs"
            ;;
        windows | windows-x64)
            scripts/test-windows.sh "$1"
            ;;
        web)
            cmake --build --preset default  # the page is tested against howa-cli
            scripts/test-web.sh
            ;;
    esac
}

(($# <= 1)) || usage
chosen=${1:-all}
if [[ $chosen == all ]]; then
    run=("${configurations[@]}")
elif [[ " ${configurations[*]} " == *" $chosen "* ]]; then
    run=("$chosen")
else
    usage
fi

scripts/setup.sh
jobs=$(nproc)
for name in "${run[@]}"; do
    run_configuration "$name"
done
