#!/bin/sh
# Runs one cross-built program under Wine: the emulator ctest puts before every test of the
# Windows build (CMAKE_CROSSCOMPILING_EMULATOR). scripts/test-windows.sh sets up the
# prefix and the paths (WINEPREFIX, WINEPATH, BRISKLANE_WINE_FONTDIR, BRISKLANE_WINE_LOCALE).
# A program runs only inside the check's loopback-only network namespace, with the prefix's
# Wine server (which holds the program's sockets) started and listening there
# (scripts/wine-netns.sh); anything else is refused before Wine starts.
#
# Wine hides the host's QT_* variables from Windows programs and hands WINEQT_* on to them
# as QT_*, so the test's QT_* variables are passed on that way. A QtTest program's standard
# output is lost under Wine: its results go to a file (-o FILE,txt), printed afterwards.
set -u
exe=$1
shift

for v in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$v=\"\$$v\""
done
if [ -n "${BRISKLANE_WINE_FONTDIR:-}" ]; then
  export WINEQT_QPA_FONTDIR="$BRISKLANE_WINE_FONTDIR"
fi
# The system locale a Windows program sees (and so its ANSI code page) comes from the host
# locale variables.
if [ -n "${BRISKLANE_WINE_LOCALE:-}" ]; then
  export LC_ALL="$BRISKLANE_WINE_LOCALE"
fi
# No window system: the tests draw on Qt's offscreen platform, and Wine runs without one.
unset DISPLAY WAYLAND_DISPLAY

case "$exe" in
  *.exe) ;;
  *) exec "$exe" "$@" ;;
esac

. "$(dirname "$0")/wine-netns.sh"
(wine_server_check) || exit 1

out=$(mktemp -d "${TMPDIR:-/tmp}/brisklane-wine.XXXXXX")
wine "$exe" -o "Z:$out/result.txt,txt" "$@" > "$out/console.txt" 2>&1
rc=$?
[ -f "$out/result.txt" ] && cat "$out/result.txt"
if [ "$rc" -ne 0 ] || [ ! -f "$out/result.txt" ]; then
  cat "$out/console.txt"
fi
rm -rf "$out"
exit "$rc"
