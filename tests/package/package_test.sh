#!/usr/bin/env bash
# Checks the program as a desktop would meet it: the desktop entry and the
# AppStream data validate, `cpack -G DEB` builds a package with its library
# dependencies that lintian passes, and that package installs (with its
# manual page and bash completion working), starts, stops on SIGTERM and
# removes cleanly.
#
# Usage: package_test.sh <source dir> <build dir>
# Exit code 77 (a skip for CTest) when it cannot install into the machine;
# under CI (CI set) that is a failure instead.
set -euo pipefail

src=$1
build=$2
app_id=io.github.duskfield.tallyroll
skip=77

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() {
    [[ -z "${CI:-}" ]] || fail "cannot run under CI: $*"
    echo "SKIP: $*"
    exit $skip
}
step() { echo "== $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tallyroll-package.XXXXXX")
installed_by_us=0
app_pid=
cleanup() {
    [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null || true
    if [[ $installed_by_us -eq 1 ]] && dpkg-query -W -f='${db:Status-Abbrev}' tallyroll 2>/dev/null | grep -q '^ii'; then
        echo "cleanup: removing the test's tallyroll package"
        dpkg -r tallyroll >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

step "desktop entry and metainfo"
desktop-file-validate "$src/packaging/tallyroll.desktop"
grep -qx 'Exec=tallyroll' "$src/packaging/tallyroll.desktop" || fail "Exec line"
grep -qx 'StartupWMClass=tallyroll' "$src/packaging/tallyroll.desktop" || fail "StartupWMClass"
metainfo="$build/packaging/$app_id.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no configured metainfo at $metainfo"
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$src/CMakeLists.txt")\"" "$metainfo" \
    || fail "the metainfo's release is not the project's version"

step "rendered icons have the sizes their folders claim"
for size in 16 32 48 256; do
    png="$src/packaging/icons/$size/tallyroll.png"
    file -b "$png" | grep -q "^PNG image data, $size x $size," \
        || fail "$png is not a ${size}x$size PNG: $(file -b "$png")"
done

step "license"
grep -qx 'SPDX-License-Identifier: GPL-3.0-or-later' "$src/LICENSE" || fail "LICENSE names no GPL-3.0-or-later"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
    || fail "the metainfo's project_license is not GPL-3.0-or-later"

step "the changelog's latest entry is this version"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
release=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ -n "$version" && -n "$release" ]] || fail "no version in $build/CPackConfig.cmake"
head -n1 "$src/packaging/debian/changelog" | grep -qF "tallyroll ($version-$release) " \
    || fail "packaging/debian/changelog does not begin with an entry for $version-$release"

step "read-me in the build tree beside bin/"
cmp "$src/src/resources/doc/tallyroll-readme.ru.html" \
    "$build/share/doc/tallyroll/tallyroll-readme.ru.html"

if [[ $(id -u) -ne 0 ]]; then
    skip "building and installing the Debian package needs root (apt-get install)."
fi
if dpkg-query -W -f='${db:Status-Abbrev}' tallyroll 2>/dev/null | grep -q '^ii'; then
    skip "a tallyroll package is installed on this machine already; remove it first."
fi

step "cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/tallyroll_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { cat "$work/cpack.log"; fail "expected one tallyroll_*.deb"; }
deb=${debs[0]}
echo "$(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tallyroll ]] || fail "Package: $(field Package)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *@*example.* ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' >"$work/depends"
# libc6 and the Qt libraries come from dpkg-shlibdeps; the plugins are named
# by hand.
for name in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6dbus6 qt6-qpa-plugins libqt6svg6; do
    grep -qx -- "$name" "$work/depends" || fail "Depends lacks $name"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/tallyroll \
        /usr/share/applications/tallyroll.desktop \
        /usr/share/metainfo/$app_id.metainfo.xml \
        /usr/share/icons/hicolor/scalable/apps/tallyroll.svg \
        /usr/share/icons/hicolor/16x16/apps/tallyroll.png \
        /usr/share/icons/hicolor/32x32/apps/tallyroll.png \
        /usr/share/icons/hicolor/48x48/apps/tallyroll.png \
        /usr/share/icons/hicolor/256x256/apps/tallyroll.png \
        /usr/share/dbus-1/services/$app_id.service \
        /usr/share/doc/tallyroll/tallyroll-readme.ru.html \
        /usr/share/doc/tallyroll/copyright \
        /usr/share/doc/tallyroll/changelog.Debian.gz \
        /usr/share/man/man1/tallyroll.1.gz \
        /usr/share/bash-completion/completions/tallyroll \
        /usr/share/lintian/overrides/tallyroll; do
    grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done

step "the long description reads right"
dpkg-deb -f "$deb" Description >"$work/description"
cat "$work/description"
if awk 'length($0) > 80 { exit 1 }' "$work/description"; then :; else
    fail "a line of the description is longer than 80 characters"
fi
grep -qF '"INV-"000000' "$work/description" || fail "the format example is mangled"

step "lintian"
# Prints nothing when the package is clean; each tag kept on purpose is
# overridden, with its reason, in packaging/debian/lintian-overrides.
# Its standard error only says that it runs as root, which CI does.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err" \
    || { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian fails the package"; }
if [[ -s "$work/lintian.log" ]]; then
    cat "$work/lintian.log"
    fail "lintian reports on the package"
fi
if grep -v -e '^/usr/' -e '^/$' "$work/contents"; then
    fail "the package installs outside /usr"
fi

step "apt-get install"
export DEBIAN_FRONTEND=noninteractive
installed_by_us=1
apt-get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg-query -W -f='${db:Status-Abbrev}' tallyroll | grep -q '^ii' || fail "not installed"
dpkg -L tallyroll >"$work/owned"

for path in /usr/bin/tallyroll /usr/share/applications/tallyroll.desktop \
        /usr/share/metainfo/$app_id.metainfo.xml \
        /usr/share/icons/hicolor/scalable/apps/tallyroll.svg \
        /usr/share/icons/hicolor/16x16/apps/tallyroll.png \
        /usr/share/icons/hicolor/256x256/apps/tallyroll.png; do
    [[ -f "$path" ]] || fail "$path missing after install"
done
[[ -x /usr/bin/tallyroll ]] || fail "/usr/bin/tallyroll is not executable"
# D-Bus activation starts the installed program by its full path.
grep -qx "Name=$app_id" /usr/share/dbus-1/services/$app_id.service \
    || fail "the D-Bus service file names another service"
grep -qx "Exec=/usr/bin/tallyroll" /usr/share/dbus-1/services/$app_id.service \
    || fail "the D-Bus service file does not start the installed program"
desktop-file-validate /usr/share/applications/tallyroll.desktop
# Some minimal images tell dpkg to leave out /usr/share/doc; only then may
# the read-me be missing.
if [[ ! -f /usr/share/doc/tallyroll/tallyroll-readme.ru.html ]]; then
    grep -rqs 'path-exclude.*/usr/share/doc' /etc/dpkg/dpkg.cfg.d/ \
        || fail "the read-me is missing after install"
    echo "note: dpkg is set to leave out /usr/share/doc here; the read-me was not unpacked"
fi

step "the installed manual page and bash completion"
# Some minimal images tell dpkg to leave out /usr/share/man; then only the
# package's copy of the page can be checked.
if [[ -f /usr/share/man/man1/tallyroll.1.gz ]]; then
    bash "$src/tests/package/manual_test.sh" /usr/bin/tallyroll tallyroll
else
    grep -rqs 'path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/ \
        || fail "the manual page is missing after install"
    echo "note: dpkg is set to leave out /usr/share/man here; checking the package's page"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/tallyroll.1.gz \
        | gzip -dc >"$work/tallyroll.1"
    bash "$src/tests/package/manual_test.sh" /usr/bin/tallyroll "$work/tallyroll.1"
fi
bash "$src/tests/package/completion_test.sh" --installed /usr/bin

step "the installed program runs on a display and ends on SIGTERM"
home="$work/home"
mkdir -p "$home/runtime" "$home/tmp"
chmod 700 "$home/runtime"
cat >"$work/run.sh" <<'RUN'
#!/usr/bin/env bash
# Runs inside xvfb-run: start, stay up, answer SIGTERM.
set -u
/usr/bin/tallyroll >"$WORK/app.log" 2>&1 &
pid=$!
echo "$pid" >"$WORK/app.pid"
for _ in $(seq 1 8); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "the program ended by itself"; wait "$pid"; echo "exit $?"; exit 1; }
done
kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end within 10 s of SIGTERM"
    kill -KILL "$pid"
    exit 1
fi
wait "$pid"
status=$?
echo "ended on SIGTERM with status $status"
# SIGTERM is how a session ends the program: it unloads its window as on
# "Выход" and exits normally, rather than dying of the signal.
[[ $status -eq 0 ]]
RUN
chmod +x "$work/run.sh"
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin WORK="$work" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus \
    xvfb-run -a -s "-screen 0 1280x800x24" "$work/run.sh" \
    || { echo "--- program output"; cat "$work/app.log" 2>/dev/null; fail "run under Xvfb"; }
[[ -d "$home/.local/share/Duskfield/Tallyroll" ]] \
    || { cat "$work/app.log"; fail "the program did not set up its data folder"; }

step "apt-get remove"
apt-get remove -y tallyroll >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
installed_by_us=0
if dpkg-query -W -f='${db:Status-Abbrev}' tallyroll 2>/dev/null | grep -q '^ii'; then
    fail "still installed"
fi
left=0
while IFS= read -r path; do
    [[ "$path" == /usr/* && ! -d "$path" && -e "$path" ]] && { echo "left behind: $path"; left=1; }
done <"$work/owned"
[[ -e /usr/share/doc/tallyroll ]] && { echo "left behind: /usr/share/doc/tallyroll"; left=1; }
stray=$(find /usr -path /usr/local -prune -o -name '*tallyroll*' -print)
[[ -z "$stray" ]] || { echo "left behind: $stray"; left=1; }
[[ $left -eq 0 ]] || fail "files of the package are left in /usr"
echo "PASS"
