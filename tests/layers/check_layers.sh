#!/usr/bin/env bash
# Fails when a file under src/ reaches up the layers, one way only:
#   support, vba < desktop < store < commands < editor < mainwindow
#   < dbus < cli < app
# with these further walls:
#   - store and commands do not use desktop;
#   - dbus and cli use nothing with widgets: not desktop, editor or mainwindow;
#   - support, vba, store and commands use Qt Core only; dbus and cli use Qt
#     Core and Qt D-Bus only. Every Qt header they include must be one of
#     those modules', and their CMakeLists link no other Qt module.
# Project includes are rooted at src/ ("store/DataStore.h"); the generated
# AppInfo.h and IconSizes.h and the moc's own files are the exceptions.
#
# Usage: check_layers.sh SRC_DIR QTCORE_INCLUDE_DIR QTDBUS_INCLUDE_DIR
set -uo pipefail

src=${1:?src folder}
qtcore=${2:?QtCore include folder}
qtdbus=${3:?QtDBus include folder}
[ -d "$src" ] || { echo "FAIL: no folder $src"; exit 1; }
[ -f "$qtcore/QString" ] || { echo "FAIL: no Qt Core headers in $qtcore"; exit 1; }
[ -f "$qtdbus/QDBusConnection" ] || { echo "FAIL: no Qt D-Bus headers in $qtdbus"; exit 1; }

# Each lookup sets a variable instead of printing: the check forks nothing
# per include, so it stays quick on a loaded machine.
# layer_of PATH: LAYER is the folder of a path rooted at src/, or empty.
layer_of() {
    case $1 in
    support/* | vba/* | desktop/* | store/* | commands/* | editor/* | mainwindow/* | dbus/* | cli/* | app/*)
        LAYER=${1%%/*} ;;
    *) LAYER= ;;
    esac
}
declare -A RANK=([support]=0 [vba]=0 [desktop]=1 [store]=2 [commands]=3 [editor]=4
    [mainwindow]=5 [dbus]=6 [cli]=7 [app]=8)
# The Qt modules a layer may use; none listed for any.
declare -A QT_MODULES=([support]=core [vba]=core [store]=core [commands]=core
    [dbus]=core-dbus [cli]=core-dbus)
# Layers a layer may not use although they rank below it.
declare -A WALLED=([store:desktop]=1 [commands:desktop]=1
    [dbus:desktop]=1 [dbus:editor]=1 [dbus:mainwindow]=1
    [cli:desktop]=1 [cli:editor]=1 [cli:mainwindow]=1)
qt_header_allowed() { # MODULES HEADER
    local name=$2
    if [[ $name == */* ]]; then
        [[ $name == QtCore/* ]] && return 0
        [[ $1 == core-dbus && $name == QtDBus/* ]] && return 0
        return 1
    fi
    [ -f "$qtcore/$name" ] && return 0
    [[ $1 == core-dbus && -f "$qtdbus/$name" ]] && return 0
    return 1
}

violations=0
report() { echo "$1: $2"; violations=$((violations + 1)); }

checked=0
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    layer_of "$rel"
    own=$LAYER
    [ -n "$own" ] || continue
    checked=$((checked + 1))
    modules=${QT_MODULES[$own]:-}
    while IFS= read -r line; do
        [[ $line =~ $include_re ]] || continue
        kind=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
        if [ "$kind" = '"' ]; then
            layer_of "$name"
            target=$LAYER
            if [ -z "$target" ]; then
                case $name in
                AppInfo.h | IconSizes.h | *.moc | moc_*.cpp | *_adaptor.h | *_interface.h) ;;
                *) report "$rel" "includes \"$name\", not rooted at a layer under src/" ;;
                esac
                continue
            fi
            if ((RANK[$target] > RANK[$own])); then
                report "$rel" "includes \"$name\" from a higher layer"
            elif [ -n "${WALLED[$own:$target]:-}" ]; then
                report "$rel" "includes \"$name\": $own does not use $target"
            fi
        elif [ -n "$modules" ] && [[ $name == Q* ]]; then
            qt_header_allowed "$modules" "$name" ||
                report "$rel" "includes <$name>: only Qt $modules in $own"
        fi
    done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

for dir in support vba store commands dbus cli; do
    list="$src/$dir/CMakeLists.txt"
    [ -f "$list" ] || continue
    allowed='::Core$'
    [ "${QT_MODULES[$dir]}" = core-dbus ] && allowed='::(Core|DBus)$'
    while IFS= read -r hit; do
        report "$dir/CMakeLists.txt" "links $hit: only Qt ${QT_MODULES[$dir]} in this layer"
    done < <(grep -oE 'Qt6?::[A-Za-z]+' "$list" | grep -vE "$allowed" | sort -u)
    # A library with widgets in it, linked in by name, would bring them too.
    while IFS= read -r hit; do
        report "$dir/CMakeLists.txt" "links $hit, which uses widgets"
    done < <(grep -oE 'tallyroll_(desktop|editor|mainwindow|app|resources)\b' "$list" | sort -u)
done

if ((checked == 0)); then
    echo "FAIL: no source files found under $src"
    exit 1
fi
if ((violations > 0)); then
    echo "FAIL: $violations include(s) against the layers"
    exit 1
fi
echo "ok: $checked files keep to the layers"
