#!/bin/sh
# The start-up benchmark under Wine: the Windows zip's brisklane.exe against the bare Qt
# window cross-built alike, both started through wine from the same unpacked folder (the
# same Qt DLLs, plugins and qt.conf), in a Wine prefix of the benchmark's own with the fonts
# of a Wine installation and a CJK face (as scripts/test-windows.sh gives its prefixes) and a
# Chinese system locale.
#
#   bench/startup/wine.sh WIN_DIR BUILD_DIR RUNS [EXE...]
#
# WIN_DIR holds the Windows build (its zip and brisklane_bare_window.exe), BUILD_DIR the
# Linux build's brisklane_startup_bench; each EXE (an older build's brisklane.exe, say) is
# copied into the same folder, to share its DLLs, and measured too. STARTUP_SHOTS=DIR keeps
# the screenshots of the warm-up starts there.
# It runs itself inside a network namespace of its own holding loopback alone
# (scripts/wine-netns.sh): the prefix's Wine server is started there first and checked, and
# every wine process after it.
set -eu

here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/wine-netns.sh"
netns_reexec "$0" "$@"
netns_check

win=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
runs=$3
shift 3
version=$(sed -n 's/^project(Brisklane VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip="$win/Brisklane-$version-win64.zip"
bare="$win/bench/startup/brisklane_bare_window.exe"

fail() { echo "bench-startup-windows: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no $zip (make windows builds it)"
[ -f "$bare" ] || fail "no $bare"
export WINEDEBUG=-all
# No Mono or Gecko download prompts in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# As a Chinese Windows: the system locale zh-CN (code page 936).
export LC_ALL=zh_CN.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# The server first: it serves the prefix's set-up (until that is done, all of it) and
# then stays between the starts (as on a desktop, where Windows is up before any program
# starts); it goes at the end.
trap netns_cleanup EXIT
# A prefix made before it held these fonts is made anew.
[ -f "$win/wine-startup/.wine-fonts" ] || rm -rf "$win/wine-startup"
wine_server_start "$win/wine-startup"
if [ ! -f "$WINEPREFIX/.wine-fonts" ]; then
  timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot in $WINEPREFIX"
  # The fonts of a Wine installation (this Wine build does not read them from its data
  # folder) and the CJK face a Chinese Windows has its own of.
  for f in /usr/share/wine/fonts/* /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc; do
    [ -f "$f" ] || fail "missing font $f (scripts/install-deps.sh windows)"
    ln -sf "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  touch "$WINEPREFIX/.wine-fonts"
  # The set-up's own processes (its desktop among them, made with no display) go with their
  # server; the programs measured start with a server of their own.
  wine_server_stop
  wine_server_start "$win/wine-startup"
fi

dir="$WINEPREFIX/drive_c/Brisklane"
rm -rf "$dir"
mkdir -p "$dir"
(cd "$dir" && cmake -E tar xf "$zip")
dir="$dir/Brisklane-$version-win64"
cp "$bare" "$dir/"
others=$#
i=0
for exe in "$@"; do
  i=$((i + 1))
  cp "$exe" "$dir/other-$i.exe"
done
set -- "Bare Qt window=$dir/brisklane_bare_window.exe" "$dir/brisklane.exe"
i=0
while [ "$i" -lt "$others" ]; do
  i=$((i + 1))
  set -- "$@" "$dir/other-$i.exe"
done
"$build/bench/startup/brisklane_startup_bench" --wine --runs "$runs" ${STARTUP_SHOTS:+--shots "$STARTUP_SHOTS"} "$@"
