#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/deps.sh build|test
# Quick and silent when everything is present; uses sudo when not root.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config lld
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev libfontconfig-dev
    libxcb1-dev libcanberra-dev qt6-translations-l10n
    libpq-dev libqt6sql6-psql
    fonts-dejavu-core
)
test_packages=(
    "${build_packages[@]}"
    libbenchmark-dev clang libclang-rt-14-dev valgrind
    xvfb xauth openbox trayer xdotool xclip x11-utils imagemagick x11-xkb-utils xkb-data dbus dbus-bin dbus-x11 libglib2.0-bin
    at-spi2-core python3 python3-gi python3-pyatspi gir1.2-atspi-2.0
    desktop-file-utils appstream dpkg-dev file lintian man-db bash-completion bsdextrautils
    python3-dbus python3-gi
    sway wtype wl-clipboard grim qt6-wayland passwd
    postgresql libqt6sql6-psql
)

case "${1:-}" in
    build) wanted=("${build_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ "$status" == ii* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
