#!/usr/bin/env bash
# What an install and the Debian package give, tried as a packager would:
#   install_test.sh layout BUILD-DIR APP-ID   cmake --install into a scratch prefix
#   install_test.sh deb BUILD-DIR APP-ID      cpack -G DEB, unpacked into a scratch root
# Both check the file list (no tests, benchmarks or helpers; no portable
# marker), validate the desktop entry and the metainfo, and run the installed
# howa-cli's round trip. Exit 77: a tool this needs is missing (skipped).
set -euo pipefail
mode=$1 build=$(realpath "$2") id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is missing (package $2)"; exit 77; }; }

root=$work/root
case $mode in
layout)
    cmake --install "$build" --prefix "$root/usr" >/dev/null
    ;;
deb)
    need cpack cmake
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
    deb=$(ls "$work"/out/howa_*.deb)
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = howa ] || fail "package name"
    [ "$(field Section)" = utils ] || fail "section: $(field Section)"
    [ -n "$(field Maintainer)" ] || fail "no maintainer"
    # Not through a pipe: grep -q ends at the first match, and under pipefail
    # the writer's SIGPIPE would fail the check now and then.
    grep -q "blank text" <<<"$(field Description)" || fail "description: $(field Description)"
    depends=$(field Depends)
    names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
    # The libraries' packages as dpkg-shlibdeps found them, and Qt's translations.
    for pkg in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6network6 libarchive13 libgcab-1.0-0 zlib1g \
               qt6-translations-l10n; do
        grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
    done
    # Debian's checker, pedantic and with its informational tags: no error
    # or warning, and no missing hardening feature.
    if [ "${HOWA_LINTIAN:-0}" = 1 ]; then
        need lintian lintian
        lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
            fail "lintian: $(cat "$work/lintian.txt")"
        # The private libraries call memcpy and fread only where the compiler
        # sees no size to check against, so no call of theirs becomes a checked
        # one: lintian reports that, though they were built with the flags.
        if grep -E 'hardening-' "$work/lintian.txt" |
            grep -vE 'hardening-no-fortify-functions \[usr/lib/howa/[^]]*\.so\]$'; then
            fail "lintian: hardening missing"
        fi
        # What stays (informational): printed for the log.
        grep -E '^[A-Z]: ' "$work/lintian.txt" || true
    else
        echo "note: not built with Debian's flags (Debug or sanitizers): lintian not run"
    fi
    for script in postinst postrm; do
        dpkg-deb -I "$deb" "$script" >/dev/null 2>&1 && fail "the package has a $script (ldconfig for the private libraries?)"
    done
    dpkg-deb -x "$deb" "$root"
    ;;
*) fail "mode $mode" ;;
esac

# Exactly these files; nothing else (no test, bench or shot helper, no marker).
want="usr/bin/howa
usr/bin/howa-cli
usr/lib/howa/libhowa_archives.so
usr/lib/howa/libhowa_builtin.so
usr/lib/howa/libhowa_engine.so
usr/share/applications/$id.desktop
usr/share/bash-completion/completions/howa-cli
usr/share/doc/howa/README.md.gz
usr/share/doc/howa/changelog.gz
usr/share/doc/howa/copyright"
for size in 16 24 32 48 64 128 256; do want+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/howa.png"; done
want+="
usr/share/icons/hicolor/scalable/apps/howa.svg
usr/share/man/man1/howa-cli.1.gz
usr/share/man/man1/howa.1.gz
usr/share/metainfo/$id.metainfo.xml"
got=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$got" = "$(sort <<<"$want")" ] || fail "installed files differ:"$'\n'"$(diff <(sort <<<"$want") <(echo "$got"))"

share=$root/usr/share
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
else
    echo "note: desktop-file-validate missing (package desktop-file-utils), entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$work/as.txt" 2>&1 ||
        fail "appstreamcli: $(cat "$work/as.txt")"
else
    echo "note: appstreamcli missing (package appstream), metainfo not validated"
fi
entry=$share/applications/$id.desktop
grep -qx 'Exec=howa %F' "$entry" || fail "Exec line"
grep -qx 'Icon=howa' "$entry" || fail "Icon line"
grep -qx 'Categories=Utility;Archiving;' "$entry" || fail "Categories"
# Offered under "Open with" for converted files and the archives it extracts
# (the file list above holds no mimeapps.list: it becomes no default handler).
mimes=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n')
for mime in text/plain application/x-lha application/vnd.ms-cab-compressed application/x-tar application/gzip \
            application/x-compressed-tar application/zip application/vnd.rar; do
    grep -qxF "$mime" <<<"$mimes" || fail "MimeType lacks $mime"
done
grep -q '^Name\[ja\]=ホワリン$' "$entry" && grep -q '^Comment\[ja\]=' "$entry" && grep -q '^Comment=' "$entry" ||
    fail "Japanese and English name and comment"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "metainfo launchable"
# The window names the same desktop entry (for the icon on Wayland).
grep -aq "$id" "$root/usr/bin/howa" || fail "howa does not name $id"
# Each icon is a PNG of its folder's size.
for size in 16 24 32 48 64 128 256; do
    dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
        "$share/icons/hicolor/${size}x${size}/apps/howa.png")
    [ "$dims" = "$size $size" ] || fail "icon ${size}x${size} is $dims"
done
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$share/icons/hicolor/scalable/apps/howa.svg" ||
    fail "svg"

# The installed programs work from where they were put.
cli=$root/usr/bin/howa-cli
head -c 70000 /dev/urandom >"$work/報告書.doc"
mkdir "$work/back"
"$cli" convert --quiet "$work/報告書.doc" >/dev/null 2>"$work/log" || fail "convert: $(cat "$work/log")"
"$cli" restore --quiet --dest "$work/back" "$work/報告書_E.txt" >/dev/null 2>"$work/log" ||
    fail "restore: $(cat "$work/log")"
cmp "$work/報告書.doc" "$work/back/報告書.doc" || fail "round trip"
grep -q ckCompressed <<<"$("$cli" info "$work/報告書_E.txt")" || fail "info"
grep -q "Version" <<<"$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/howa" --version)" ||
    fail "howa --version"
echo "ok: $mode"
