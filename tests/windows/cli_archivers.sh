#!/usr/bin/env bash
# howa-cli.exe archivers under wine: the six state texts in the version
# window's order, for no library, for the fake libraries beside the program,
# and for a library of the other architecture, which counts as absent and is
# explained on stderr.
# Usage: cli_archivers.sh WINDOWS_EXE FAKE_DLL_FOLDER OWN_MACHINE OTHER_MACHINE EMULATOR...
set -euo pipefail
exe=$1
dlls=$2
own=$3
other=$4
shift 4
emulator=("$@")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bare" "$work/full" "$work/other"
for d in bare full other; do cp "$exe" "$work/$d/"; done
cp "$dlls"/full/*.DLL "$work/full/"
cp "$dlls"/other_arch/CAB32.DLL "$work/other/"

status=0
check() {  # name, folder, expected stdout, expected end of stderr ("" for none)
    local out err
    out=$(cd "$work" && "${emulator[@]}" "$work/$2/howa-cli.exe" archivers 2>"$work/err" | tr -d '\r')
    err=$(tr -d '\r' <"$work/err")
    [[ $out == "$3" ]] || { echo "$1: stdout differs:"; diff <(echo "$3") <(echo "$out"); status=1; }
    if [[ -z $4 ]]; then
        [[ -z $err ]] || { echo "$1: unexpected stderr: $err"; status=1; }
    else
        [[ $err == *"$4" && $err != *$'\n'* ]] || { echo "$1: stderr '$err' does not end in '$4'"; status=1; }
    fi
}

check "no library" bare "UNLHA32.DLL ....なし
CAB32.DLL ....なし
TAR32.DLL ....なし
UNZIP32.DLL ....なし
UNRAR32.DLL ....なし
UnGCA32.DLL ....なし" ""

export HOWA_FAKE_VERSION_Cab=120 HOWA_FAKE_VERSION_UnGCA=1050 HOWA_FAKE_VERSION_Unrar=0
check "every library" full "UNLHA32.DLL ....Version. 1.00
CAB32.DLL ....Version. 1.20
TAR32.DLL ....Version. 1.00
UNZIP32.DLL ....Version. 1.00
UNRAR32.DLL ..Unrar.dllが必要
UnGCA32.DLL ....Version. 10.5" ""

check "other architecture" other "UNLHA32.DLL ....なし
CAB32.DLL ....なし
TAR32.DLL ....なし
UNZIP32.DLL ....なし
UNRAR32.DLL ....なし
UnGCA32.DLL ....なし" "\\other\\CAB32.DLL: ${other}のライブラリです。このプログラム (${own}) が読み込めるのは${own}のライブラリだけです。"
[[ $status == 0 ]] && echo "howa-cli.exe archivers lists the libraries and explains the unusable one"
exit $status
