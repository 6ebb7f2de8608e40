#!/usr/bin/env bash
# Installs what building, running and testing Brenmoor needs on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libarchive-dev zlib1g-dev libunarr-dev nettle-dev libb2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libarchive-tools unar unzip 7zip python3-rarfile python3-cryptography
  clang libclang-rt-14-dev
  time gzip
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-declarative-dev qt6-declarative-dev-tools qt6-translations-l10n
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qt-labs-folderlistmodel qml6-module-qttest qt6-gtk-platformtheme
  fonts-roboto-unhinted fonts-noto-core woff2
  xdg-utils libxcb1-dev
  xvfb xauth xdotool xclip dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-gi python3-xlib imagemagick
  desktop-file-utils appstream
  dpkg-dev debhelper fakeroot lintian man-db groff-base bash-completion
  gettext locales
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The reader security fixes of libarchive came with 3.6.2-1+deb12u5.
if dpkg --compare-versions "$(dpkg-query -W -f='${Version}' libarchive13 2>/dev/null || echo 0)" lt 3.6.2-1+deb12u5; then
  missing+=(libarchive13 libarchive-dev)
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# brenmoor-convert's Russian is tested under the Russian locale. Listed in /etc/locale.gen, a
# later locale-gen keeps it.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  echo "Making the locale ru_RU.UTF-8"
  if command -v locale-gen >/dev/null && [ -f /etc/locale.gen ]; then
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen
  else
    "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
fi

# The icon font comes from npm, pinned to one exact version, into a folder git ignores.
material_icons=@material-design-icons/font@0.14.15
npm_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.deps/npm"
installed_version() {
  sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$npm_dir/node_modules/${1%@*}/package.json" 2>/dev/null || true
}
if [ "$(installed_version "$material_icons")" != "${material_icons##*@}" ]; then
  if ! command -v npm >/dev/null; then
    echo "Installing: npm"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm
  fi
  echo "Installing: $material_icons"
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --save-exact --ignore-scripts --no-audit --no-fund "$material_icons"
fi
