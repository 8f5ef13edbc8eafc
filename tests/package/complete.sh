#!/usr/bin/env bash
# Prints, one a line, what bash completion offers for a command line, as if
# Tab were pressed at its end.
#
# Usage: complete.sh <completion script | --installed> <word>...
# The words are the line as bash splits it, "tallyroll" first, the word being
# completed last (give "" to complete a new word); each keeps its quoting as
# typed, e.g. 'Next\ in' or '"Next'.
# With --installed the completion is found the way an interactive bash finds
# it: bash-completion loads it on demand from its completions folder.
set -euo pipefail

script=$1
shift

# bash-completion expects an interactive shell's settings; it is sourced
# with those it reads switched off.
set +eu +o pipefail
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
if [[ $script == --installed ]]; then
    _completion_loader tallyroll
else
    # shellcheck disable=SC1090
    source "$script"
fi

COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
line="${COMP_WORDS[*]}"
COMP_LINE=$line
COMP_POINT=${#line}
function_name=$(complete -p tallyroll | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[[ -n $function_name ]] || { echo "no completion is registered for tallyroll" >&2; exit 1; }
COMPREPLY=()
"$function_name" tallyroll "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
for reply in "${COMPREPLY[@]}"; do
    printf '%s\n' "$reply"
done
