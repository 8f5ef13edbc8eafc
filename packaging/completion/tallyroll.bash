# bash completion for tallyroll                            -*- shell-script -*-
# Completes the commands, their options and, where a command takes a NAME,
# the item names that `tallyroll list` prints (the running program's list,
# else the data file's), quoted so names with spaces, quotes or Cyrillic
# letters arrive as one word.

# The names that begin with the typed text, one a line. Reads the first
# field of `tallyroll list`; a program that is slow to answer gives nothing
# rather than a hung prompt.
_tallyroll_names()
{
    local program=$1 typed=$2 name
    while IFS=$'\t' read -r name _; do
        [[ $name == "$typed"* ]] && printf '%s\n' "$name"
    done < <(timeout 2 "$program" list 2>/dev/null)
}

# The typed word without its quoting: an opening ' or " and backslash
# escapes, enough to match the start of a name. Done by hand rather than by
# eval, so nothing typed on the line is ever run.
_tallyroll_unquote()
{
    local word=$1 plain="" i
    case $word in
        \'*) plain=${word#\'} ;;
        \"*) plain=${word#\"} ;;
        *)
            for ((i = 0; i < ${#word}; i++)); do
                [[ ${word:i:1} == \\ ]] && i=$((i + 1))
                plain+=${word:i:1}
            done
            ;;
    esac
    printf '%s' "$plain"
}

_tallyroll()
{
    local cur prev words cword
    _init_completion -n =: || return

    local commands="list get raise lower copy show history store"
    local command="" after_dashes="" has_name="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --store) [[ -z $command ]] && ((i++)) ;; # its URL is no command
            --) [[ -n $command ]] && after_dashes=1 ;;
            # history's dates are the next word, not a name.
            --since | --until) [[ -z $after_dashes ]] && ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                else
                    has_name=1
                fi
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version --store" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    local options=""
    case $command in
        raise | lower) options="--copy --drop-unreadable-rows --" ;;
        get | copy) options="--" ;;
        store)
            # The store's actions, then files: no counter names here.
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--replace" -- "$cur")
            elif [[ -z $has_name ]]; then
                mapfile -t COMPREPLY < <(compgen -W "init import export" -- "$cur")
            else
                _filedir
            fi
            return
            ;;
        history)
            # A date (YYYY-MM-DD) follows: nothing to offer.
            [[ -z $after_dashes && ($prev == --since || $prev == --until) ]] && return
            options="--since --until --csv --"
            ;;
        *) return ;;
    esac

    if [[ -z $after_dashes && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    [[ -n $has_name ]] && return

    local typed quote=""
    typed=$(_tallyroll_unquote "$cur")
    [[ $cur == [\'\"]* ]] && quote=${cur:0:1}
    local name
    COMPREPLY=()
    while IFS= read -r name; do
        # A name that begins with "-" is an option unless it follows "--".
        [[ -z $after_dashes && $name == -* ]] && continue
        if [[ -n $quote ]]; then
            # Inside an opened quote readline inserts the text as it is.
            COMPREPLY+=("$name")
        else
            COMPREPLY+=("$(printf '%q' "$name")")
        fi
    done < <(_tallyroll_names "${words[0]}" "$typed")
} &&
    complete -F _tallyroll tallyroll

# ex: filetype=sh
