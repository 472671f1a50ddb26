#!/usr/bin/env bash
# The console closed during a conversion or a restoration (through the test
# copy of howa-cli.exe, whose stand-in control thread delivers the close
# while the output is being written): the run stops as after a confirmed
# stop, its partial output is gone, the input stays, and the exit code is
# the stop's.
# Usage: cli_console_close.sh WINDOWS_EXE CLOSE_HOOK_EXE EMULATOR...
set -euo pipefail
exe=$1
hooked=$2
shift 2
emulator=("$@")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
head -c $((24 << 20)) /dev/urandom >big.bin
"${emulator[@]}" "$exe" --utf8 convert --mode normal --quiet big.bin 2>/dev/null
mkdir convert restore
mv big.bin convert/
mv big_E.txt restore/
while read -r command folder input; do
    code=0
    (cd "$folder" && HOWA_TEST_CLOSE_WHILE_WRITING=1 "${emulator[@]}" "$hooked" --utf8 "$command" --quiet "$input" \
        </dev/null 2>"$work/err") || code=$?
    [[ $code == 130 ]] || { echo "$command: exit code $code, not the stop's 130: $(cat "$work/err")"; status=1; }
    left=$(ls -A "$folder")
    [[ $left == "$input" ]] || { echo "$command: left in the folder: $left"; status=1; }
done <<'CASES'
convert convert big.bin
restore restore big_E.txt
CASES
[[ $status == 0 ]] && echo "a closed console stops the run and leaves no partial output"
exit $status
