#!/usr/bin/env bash
# howa-cli.exe archivers under wine: the six state texts in the version
# window's order, for no library, for the fake libraries beside the program,
# for a library of the other architecture and for a broken one, which count
# as absent and are explained on stderr (the system's reason within one
# sentence of ours, on an English and on a Japanese system).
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
mkdir "$work/bare" "$work/full" "$work/other" "$work/broken"
for d in bare full other broken; do cp "$exe" "$work/$d/"; done
cp "$dlls"/full/*.DLL "$work/full/"
cp "$dlls"/other_arch/CAB32.DLL "$work/other/"
head -c 4096 /dev/zero | tr '\0' 'x' >"$work/broken/CAB32.DLL"

status=0
check() {  # name, folder, expected stdout, expected end of stderr ("" for none), [locale]
    local out err
    out=$(cd "$work" && env LC_ALL="${5:-C.UTF-8}" "${emulator[@]}" "$work/$2/howa-cli.exe" --utf8 archivers 2>"$work/err" | tr -d '\r')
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
none="UNLHA32.DLL ....なし
CAB32.DLL ....なし
TAR32.DLL ....なし
UNZIP32.DLL ....なし
UNRAR32.DLL ....なし
UnGCA32.DLL ....なし"
# The system's text names the file where it has an insert for it, and the
# sentence ends in one full stop.
check "broken library" broken "$none" "\\broken\\CAB32.DLL: 読み込めません (エラー 193: Bad EXE format for CAB32.DLL)。"
check "broken library, Japanese system" broken "$none" \
    "\\broken\\CAB32.DLL: 読み込めません (エラー 193: CAB32.DLL の EXE フォーマットが不正です)。" ja_JP.UTF-8
[[ $status == 0 ]] && echo "howa-cli.exe archivers lists the libraries and explains the unusable one"
exit $status
