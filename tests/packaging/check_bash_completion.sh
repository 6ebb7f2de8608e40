#!/usr/bin/env bash
# brenmoor-convert's bash completion, called as bash calls it: options are exactly those
# `brenmoor-convert --help` lists, archives and volumes are offered where an archive goes (in
# any letter case, with folders), ZIP files after -o, nothing after -j, and only files after --.
#
# check_bash_completion.sh COMPLETION BRENMOOR_CONVERT WORK_DIR
set -uo pipefail
completion=$(realpath "$1") converter=$(realpath "$2") work=$3

bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
    echo "$bash_completion is missing: install the Debian package bash-completion" >&2
    exit 1
fi
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"

rm -rf "$work" && mkdir -p "$work/folder" && cd "$work" || exit 1
touch Backup.rar SHOUTING.RAR Film.part2.rar old.r00 old.s01 notes.txt result.zip Other.ZIP \
    -- '-dash.rar'

failures=0
# completes "EXPECTED WORDS" "COMMAND LINE": the line's last word is being completed. Its words
# are split as bash splits them for completion, at blanks and around "=".
completes() {
    local expected=$1 word
    COMP_LINE=$2
    COMP_POINT=${#COMP_LINE}
    COMP_WORDS=()
    for word in $COMP_LINE; do
        while [[ $word == *=* ]]; do
            COMP_WORDS+=("${word%%=*}" "=")
            word=${word#*=}
        done
        COMP_WORDS+=("$word")
    done
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _brenmoor_convert brenmoor-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | tr '\n' ' ')
    expected=$(printf '%s\n' $expected | sort | tr '\n' ' ')
    if [ "$got" != "$expected" ]; then
        echo "completing '$COMP_LINE': got [$got], want [$expected]" >&2
        failures=$((failures + 1))
    fi
}

help_options=$("$converter" --help |
    sed -n 's/^ \{1,\}\(-[^ ].*\)/\1/p' | sed 's/  .*//' | grep -o -- '--\?[A-Za-z0-9][-A-Za-z0-9]*')
if [ -z "$help_options" ]; then
    echo "found no options in brenmoor-convert --help" >&2
    exit 1
fi
long_options=$(printf '%s\n' $help_options | grep -- '^--')

set -f  # the words are lists, never patterns
archives="Backup.rar SHOUTING.RAR Film.part2.rar old.r00 old.s01 -dash.rar folder"
completes "$help_options" "brenmoor-convert -"
completes "$long_options" "brenmoor-convert Backup.rar --"
completes "--quiet" "brenmoor-convert --qu"
completes "$archives" "brenmoor-convert "
completes "Film.part2.rar" "brenmoor-convert -q F"
completes "result.zip Other.ZIP folder" "brenmoor-convert -o "
completes "result.zip" "brenmoor-convert --output=r"
completes "" "brenmoor-convert -j "
completes "" "brenmoor-convert --threads="
completes "$archives" "brenmoor-convert -j 2 "
completes "-dash.rar" "brenmoor-convert -- -"
set +f

if [ "$failures" -ne 0 ]; then
    echo "$failures completion(s) wrong" >&2
    exit 1
fi
