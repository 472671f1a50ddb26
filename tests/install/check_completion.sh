#!/usr/bin/env bash
# The bash completion of howa-cli offers what howa-cli's own --help shows:
# its commands, each command's options, the --mode and --format values, and
# files and folders where they go.
#   check_completion.sh COMPLETION-FILE HOWA-CLI
set -uo pipefail
completion=$(realpath "$1") cli=$(realpath "$2")
source "$completion"
faults=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
: >"$work/report.doc"
: >"$work/-x.txt"
cd "$work"

# complete WORD... : what the completion offers for the last word, sorted.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _howa_cli howa-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local want=$1; shift
    local got
    got=$(complete_line "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': got '$got', want '$want'" >&2
        faults=1
    fi
}
sorted() { tr ' ' '\n' <<<"$*" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'; }

help=$("$cli" --help)
usage=$(sed -n '/^  howa-cli /,/^$/p' <<<"$help" | tr '\n' ' ' | sed 's/  */ /g')
commands=$(grep -o 'howa-cli [a-z]*' <<<"$usage" | awk '{print $2}' | sed '/^$/d' | tr '\n' ' ')
expect "$(sorted $commands --help --version)" howa-cli ""
for command in $commands; do
    # The options of the command's usage line, and --help, which every command takes.
    options=$(sed "s/howa-cli /\n/g" <<<"$usage" | grep "^$command " | grep -o -- '--[a-z-]*' | sort -u | tr '\n' ' ')
    expect "$(sorted $options --help --)" howa-cli "$command" --
done
for option in mode format; do
    values=$(grep -o -- "--$option [a-z|]*" <<<"$usage" | head -1 | cut -d' ' -f2 | tr '|' ' ')
    expect "$(sorted $values)" howa-cli convert "--$option" ""
done
expect "-x.txt folder report.doc" howa-cli convert ""
expect "report.doc" howa-cli restore --yes rep
expect "folder" howa-cli extract --dest ""
expect "-x.txt" howa-cli convert -- -x
exit $faults
