#!/usr/bin/env bash
# Runs the console tests under a pseudo-terminal (script), where
# wine gives the program a real console; the result comes back through
# GoogleTest's XML report, since the terminal's output is redrawn text.
# Usage: console_codepage.sh TEST_EXE EMULATOR...
set -euo pipefail
exe=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
command=$(printf '%q ' "$@" "$exe" --gtest_output=xml:result.xml)
script -qec "$command" /dev/null >/dev/null || true
[[ -f result.xml ]] || { echo "no test report"; exit 1; }
grep -o '<testcase [^>]*' result.xml
grep -Eq '<testsuites tests="[1-9][0-9]*" failures="0" disabled="0" errors="0"' result.xml
