#!/bin/sh
# Installs what building, running and testing Brisklane needs on Debian 12.
# Does nothing when everything is already there.
set -e

PACKAGES="make git g++ cmake pkgconf qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk xvfb xauth"
# The file-send benchmark (make bench) measures socat beside the program.
PACKAGES="$PACKAGES socat"
# Icons, the Debian package and the checks of what is installed.
PACKAGES="$PACKAGES librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file hicolor-icon-theme"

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
