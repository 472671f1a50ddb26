#!/usr/bin/env bash
# No RUNPATH (or RPATH) entry that ld.so would read relative to the current
# folder: empty entries (a leading, trailing or doubled ':') and relative
# paths let a library planted where the program is started be loaded.
#   check_runpath.sh build BUILD-DIR     every ELF in BUILD-DIR/bin and BUILD-DIR/lib
#   check_runpath.sh install BUILD-DIR   cmake --install into a scratch root, every ELF there;
#                                        there the entries must also be $ORIGIN-based
set -euo pipefail
mode=$1 build=$(realpath "$2")
command -v readelf >/dev/null || { echo "skipped: readelf is missing (package binutils)"; exit 77; }
fail=0
check() {  # FILE ORIGIN-ONLY
    local file=$1 originOnly=$2 paths entry line rest
    paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || return 0
    while IFS= read -r line; do
        # Split keeping empty entries: "a:" is "a" and "".
        rest=$line
        while :; do
            entry=${rest%%:*}
            case $entry in
            '') echo "FAIL: $file: empty entry in [$line]"; fail=1 ;;
            '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
            /*) [ "$originOnly" = no ] || { echo "FAIL: $file: not \$ORIGIN-based: $entry"; fail=1; } ;;
            *) echo "FAIL: $file: relative entry $entry in [$line]"; fail=1 ;;
            esac
            [ "$rest" = "${rest#*:}" ] && break
            rest=${rest#*:}
        done
    done <<<"$paths"
}
elves() {
    find "$@" -type f -print0 2>/dev/null | while IFS= read -r -d '' f; do
        if [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; then printf '%s\n' "$f"; fi
    done
}
case $mode in
build)
    list=$(elves "$build/bin" "$build/lib")
    originOnly=no
    ;;
install)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cmake --install "$build" --prefix "$work/usr" >/dev/null
    list=$(elves "$work")
    originOnly=yes
    ;;
*) echo "mode $mode" >&2; exit 2 ;;
esac
[ -n "$list" ] || { echo "FAIL: no ELF file found"; exit 1; }
while IFS= read -r f; do check "$f" "$originOnly"; done <<<"$list"
[ "$fail" = 0 ] && echo "ok: $(wc -l <<<"$list") files"
exit "$fail"
