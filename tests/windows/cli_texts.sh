#!/usr/bin/env bash
# howa-cli.exe's texts as a Windows user meets them, under wine: the help
# names Windows' own exit codes and archive kinds and the --utf8 option;
# redirected text without a console is in the system's code page (932 on a
# Japanese system) unless --utf8 asks for UTF-8; a refusal comes before a
# question.
# Usage: cli_texts.sh WINDOWS_EXE EMULATOR...
set -euo pipefail
exe=$1
shift
emulator=("$@")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() { echo "$1"; status=1; }

help=$("${emulator[@]}" "$exe" --utf8 --help | tr -d '\r')
[[ $help == *"extract   書庫 (LZH, CAB, TAR/gzip, ZIP, RAR, GCA) を"* ]] || fail "help: extract's kinds lack GCA"
[[ $help == *"  --utf8 "* ]] || fail "help: no --utf8"
codes=${help#*終了コード}
[[ $codes == ": 0 成功, 1 エラーまたは警告あり, 2 使い方の誤り, 130 中止"$'\n'* ]] || fail "help: exit codes: $codes"
[[ $help != *143* && $help != *129* && $help != *SIG* ]] || fail "help: names POSIX signals"

# Without a console (output to a pipe): the system's code page, or UTF-8.
absent="UNLHA32.DLL ....なし"
while read -r locale flag encoding; do
    [[ $flag == - ]] && flag=""
    env LC_ALL="$locale" "${emulator[@]}" "$exe" $flag archivers </dev/null >out
    got=$(head -1 out | od -An -tx1 | tr -d ' \n')
    want=$(printf '%s\r\n' "$absent" | iconv -f UTF-8 -t "$encoding" | od -An -tx1 | tr -d ' \n')
    [[ $got == "$want" ]] || fail "$locale $flag: first line $got, not $encoding $want"
done <<'CASES'
ja_JP.UTF-8 - CP932
ja_JP.UTF-8 --utf8 UTF-8
C.UTF-8 --utf8 UTF-8
CASES

# A format whose library is missing is refused before the overwrite
# question, and the existing output stays as it was.
printf 'data' >a.txt
printf 'older' >a_E.txt
"${emulator[@]}" "$exe" --utf8 convert --format cab a.txt 2>err && code=0 || code=$?
err=$(tr -d '\r' <err)
[[ $code == 1 ]] || fail "convert --format cab: exit code $code"
[[ $err == "howa: 圧縮形式が選択されていません。"$'\n'* ]] || fail "convert --format cab said: $err"
[[ $err != *上書き* ]] || fail "convert --format cab asked: $err"
[[ $(cat a_E.txt) == older ]] || fail "the existing output changed"
[[ $status == 0 ]] && echo "howa-cli.exe's help, code pages and refusal order hold"
exit $status
