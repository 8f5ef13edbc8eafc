#!/usr/bin/env bash
# Fails when a file under src/ reaches up the layers, one way only:
#   services/{error,vba,support} < services/desktop < store < editor
#   < mainwindow < shell
# The store may use services/{error,vba,support} but not services/desktop.
# The store and services/{error,vba,support} use Qt Core only: every Qt
# header they include must be one of Qt Core's, and their CMakeLists link no
# other Qt module. Project includes are rooted at src/ ("store/DataStore.h");
# the generated AppInfo.h and IconSizes.h are the exceptions.
#
# Usage: check_layers.sh SRC_DIR QTCORE_INCLUDE_DIR
set -uo pipefail

src=${1:?src folder}
qtcore=${2:?QtCore include folder}
[ -d "$src" ] || { echo "FAIL: no folder $src"; exit 1; }
[ -f "$qtcore/QString" ] || { echo "FAIL: no Qt Core headers in $qtcore"; exit 1; }

# rank PATH: the layer of a path rooted at src/, or nothing outside the layers.
rank() {
    case $1 in
    services/error/* | services/vba/* | services/support/*) echo 0 ;;
    services/desktop/*) echo 1 ;;
    store/*) echo 2 ;;
    editor/*) echo 3 ;;
    mainwindow/*) echo 4 ;;
    shell/*) echo 5 ;;
    esac
}
core_only() { [ "$1" = 0 ] || [ "$1" = 2 ]; }

violations=0
report() { echo "$1: $2"; violations=$((violations + 1)); }

checked=0
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    own=$(rank "$rel")
    [ -n "$own" ] || continue
    checked=$((checked + 1))
    while IFS= read -r line; do
        [[ $line =~ $include_re ]] || continue
        kind=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
        if [ "$kind" = '"' ]; then
            target=$(rank "$name")
            if [ -z "$target" ]; then
                case $name in
                AppInfo.h | IconSizes.h | *.moc) ;;
                *) report "$rel" "includes \"$name\", not rooted at a layer under src/" ;;
                esac
                continue
            fi
            if ((target > own)); then
                report "$rel" "includes \"$name\" from a higher layer"
            elif [ "$own" = 2 ] && [[ $name == services/desktop/* ]]; then
                report "$rel" "includes \"$name\": the store does not use the desktop services"
            fi
        elif core_only "$own" && [[ $name == Q* ]]; then
            if [[ $name == */* ]]; then
                [[ $name == QtCore/* ]] ||
                    report "$rel" "includes <$name>: Qt Core only in this layer"
            elif [ ! -f "$qtcore/$name" ]; then
                report "$rel" "includes <$name>, not a Qt Core header: Qt Core only in this layer"
            fi
        fi
    done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

for dir in store services/error services/vba services/support; do
    list="$src/$dir/CMakeLists.txt"
    [ -f "$list" ] || continue
    while IFS= read -r hit; do
        report "$dir/CMakeLists.txt" "links $hit: Qt Core only in this layer"
    done < <(grep -oE 'Qt6?::[A-Za-z]+' "$list" | grep -vE '::Core$' | sort -u)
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
