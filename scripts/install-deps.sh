#!/bin/sh
# Installs what building, running and testing Brisklane needs on Debian 12.
# Does nothing when everything is already there. `install-deps.sh windows` installs what the
# Windows build and its tests under Wine need as well (make windows, make test-windows);
# the plain build does not pull in MinGW and Wine.
set -e

PACKAGES="make git g++ cmake pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev fonts-noto-cjk xvfb xauth"
# Qt's own dialogs, menus and buttons in Chinese.
PACKAGES="$PACKAGES qt6-translations-l10n"
# The file-send benchmark (make bench) measures socat beside the program.
PACKAGES="$PACKAGES socat"
# The start-up benchmark (make bench-startup) watches its X server through xcb and the damage
# extension, and gives the programs a session bus with the accessibility bus, as a desktop
# does; it runs in a loopback-only network namespace (ip).
PACKAGES="$PACKAGES libxcb1-dev libxcb-damage0-dev dbus-daemon dbus-bin at-spi2-core iproute2"
# Icons, the Debian package and the checks of what is installed.
PACKAGES="$PACKAGES librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file hicolor-icon-theme"
# The sanitizer build and the fuzz targets of make test / make fuzz: clang with its
# sanitizer and libFuzzer runtimes.
PACKAGES="$PACKAGES clang-14 libclang-rt-14-dev"

if [ "$1" = "windows" ]; then
  # The cross compiler (POSIX threads form), the tools the Qt cross build runs (apt for its
  # source, dpkg-dev to unpack it, ninja), the installer maker, and Wine with the X tools of
  # the start check (Xvfb, window list, screenshot, ip and ss for the loopback-only
  # namespace, xdotool for the keys it types), and Wine's own fonts (Tahoma and its bitmap
  # MS Sans Serif, which a Wine prefix has).
  PACKAGES="$PACKAGES g++-mingw-w64-x86-64-posix ninja-build xz-utils nsis"
  PACKAGES="$PACKAGES wine wine64 x11-utils x11-apps netpbm iproute2 xdotool fonts-wine"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
