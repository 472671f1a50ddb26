#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 and runs their tests under
# wine, in a wine prefix of their own under the build folder. Exits 0 without
# doing anything when mingw-w64 or wine is missing.
# Usage: test-windows.sh [windows|windows-x64]   (default windows: 32-bit)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/virtual_display.sh
# howa.exe's window tests need a display: the whole run goes onto a virtual
# one, so wine builds its prefix with a display too (a prefix first started
# without one shows black windows). Its window manager makes wine show and
# hide windows at once instead of waiting for one.
if [[ -z ${DISPLAY:-} && -z ${HOWA_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
    HOWA_XVFB=1 on_virtual_display 1024x768 "$PWD/scripts/test-windows.sh" "$@"
    exit
fi
preset=${1:-windows}
case $preset in
    windows) build=build-windows ;;
    windows-x64) build=build-windows-x64 ;;
    *) echo "test-windows: unknown preset $preset"; exit 2 ;;
esac

for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix wine wineserver; do
    command -v "$tool" >/dev/null || { echo "test-windows: $tool not installed, Windows tests skipped"; exit 0; }
done
[[ -d /usr/src/googletest ]] || { echo "test-windows: /usr/src/googletest missing (libgtest-dev)"; exit 1; }

export WINEDEBUG=-all
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
export LC_ALL=C.UTF-8

cmake --preset "$preset" >/dev/null
# A prefix whose first start was cut short (a failed build ends the run and
# its wine server) lacks system DLLs, and one made before the window tests
# has no display or fonts: either is made again.
marker="$WINEPREFIX/.howa-display-fonts"
[[ -f $marker ]] || rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One wine server for the whole run instead of one per program.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
# Start wine's services here, with their output going nowhere: started by a
# test program they would inherit its output pipe and keep ctest waiting.
# The first start also builds the prefix (tens of seconds), meanwhile the
# build runs (it starts no Windows program).
(
    wineboot >/dev/null 2>&1 || exit 1
    # Japanese in the controls: the UI fonts of a Japanese system map to
    # the installed IPA Gothic.
    for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic" "ＭＳ ゴシック" "ＭＳ Ｐゴシック"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
    done
    touch "$marker"
) &
boot=$!

cmake --build --preset "$preset" -j 6
wait "$boot" || true
ctest --preset "$preset" -j 6
