#!/bin/sh
# The start-up benchmark under Wine: the Windows zip's brisklane.exe against the bare Qt
# window cross-built alike, both started through wine from the same unpacked folder (the
# same Qt DLLs, plugins and qt.conf), in a Wine prefix of the benchmark's own with the fonts
# a Windows desktop has (as scripts/test-windows.sh gives its prefixes) and a Chinese system
# locale.
#
#   bench/startup/wine.sh WIN_DIR BUILD_DIR RUNS [EXE...]
#
# WIN_DIR holds the Windows build (its zip and brisklane_bare_window.exe), BUILD_DIR the
# Linux build's brisklane_startup_bench; each EXE (an older build's brisklane.exe, say) is
# copied into the same folder, to share its DLLs, and measured too. STARTUP_SHOTS=DIR keeps
# the screenshots of the warm-up starts there.
# `make bench-startup-windows` runs this inside `unshare -n`: wineserver is started here,
# first, and every wine process after it, all with loopback as the only network.
set -eu

win=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
runs=$3
shift 3
here=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(Brisklane VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip="$win/Brisklane-$version-win64.zip"
bare="$win/bench/startup/brisklane_bare_window.exe"

fail() { echo "bench-startup-windows: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no $zip (make windows builds it)"
[ -f "$bare" ] || fail "no $bare"
if grep -q -v -E '^ *(Inter-|face|lo:)' /proc/self/net/dev; then
  fail "run me where loopback is the only network (unshare -n)"
fi

export WINEPREFIX="$win/wine-startup"
export WINEDEBUG=-all
# No Mono or Gecko download prompts in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# As a Chinese Windows: the system locale zh-CN (code page 936).
export LC_ALL=zh_CN.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# The server first: it serves the prefix's set-up (until that is done, all of it) and
# then stays between the starts (as on a desktop, where Windows is up before any program
# starts); it goes at the end.
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/.desktop-fonts" ]; then
  wineserver
  wineboot -i >/dev/null 2>&1 || fail "wineboot in $WINEPREFIX"
  # A CJK face, and a TrueType face for "MS Sans Serif" (Wine's own is a bitmap font).
  ln -sf /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
         /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Sans Serif" /d "DejaVu Sans" /f \
    >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.desktop-fonts"
fi
wineserver -p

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
