#!/usr/bin/env bash
# The man pages match the programs' own --help and --version, and the check
# notices a page that has drifted.
#   man_test.sh SOURCE-DIR BIN-DIR
set -euo pipefail
src=$1 bin=$2
check=$src/tests/install/check_man.py
python3 "$check" "$src/man/howa-cli.1" "$bin/howa-cli"
if [ -x "$bin/howa" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb python3 "$check" "$src/man/howa.1" "$bin/howa"
fi
drifted=$(mktemp)
trap 'rm -f "$drifted"' EXIT
sed 's/ \[\\fB\\-\\-delete\\fR\]//' "$src/man/howa-cli.1" >"$drifted"
if python3 "$check" "$drifted" "$bin/howa-cli" 2>/dev/null; then
    echo "FAIL: a page without restore's --delete passed the check" >&2
    exit 1
fi
# Pages that document a short option the help does not show, or leave out
# an exit status of the help's second line, are caught too.
for drift in 's/^\.B \\-\\-yes$/\\fB\\-\\-yes\\fR, \\fB\\-y\\fR/' '/^\.B 143$/,+1d'; do
    sed "$drift" "$src/man/howa-cli.1" >"$drifted"
    cmp -s "$drifted" "$src/man/howa-cli.1" && { echo "FAIL: the drift $drift changed nothing" >&2; exit 1; }
    if python3 "$check" "$drifted" "$bin/howa-cli" 2>/dev/null; then
        echo "FAIL: a page drifted by $drift passed the check" >&2
        exit 1
    fi
done
echo ok
