#!/bin/sh
# The checks of the Windows build, under Wine, each in a fresh prefix made for this run:
#   1. the cross-built core and GUI tests (ctest, through scripts/wine-test.sh), on Qt's
#      offscreen platform, the system locale Chinese (code page 936);
#   2. the zip's brisklane.exe started on an X server of its own: its main window must
#      appear (a screenshot is kept as BUILD/wine/brisklane-window.png);
#   3. the installer run silently (/S): the program, the Start-menu shortcut and the
#      Apps & features entry are there, the shortcut starts the program, and the silent
#      uninstaller takes all of it away again.
#
#   test-windows.sh BUILD_DIR [JOBS]
#
# Nothing here reaches past this machine: the test programs are loopback-only, and the
# program started in 2 and 3 runs in a network namespace of its own with loopback alone.
# BRISKLANE_XDISPLAY (for example :92) is the X display used for 2 and 3; without it the X
# server takes the first free display number.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
jobs=${2:-4}
display=${BRISKLANE_XDISPLAY:-}
qt=$(sh "$here/scripts/build-qt-windows.sh" --path)
version=$(sed -n 's/^project(Brisklane VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip="$build/Brisklane-$version-win64.zip"
setup="$build/Brisklane-$version-setup.exe"
wine_dir="$build/wine"
t0=$(date +%s)

say() { echo "test-windows: $*"; }
fail() { echo "test-windows: FAILED: $*" >&2; exit 1; }

export WINEDEBUG=-all
# No Mono or Gecko download prompts in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
mingw_dll_dirs() {
  for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)"
  done
}
winpath="Z:$qt/bin"
for d in $(mingw_dll_dirs); do
  winpath="$winpath;Z:$d"
done

# Makes a new prefix at $1. $2 = null: no window system at all.
new_prefix() {
  export WINEPREFIX="$1"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || fail "wineboot in $WINEPREFIX"
  if [ "${2:-}" = null ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  fi
  wineserver -w
}

# --- 1. the tests -------------------------------------------------------------------------
rm -rf "$wine_dir"
mkdir -p "$wine_dir/fonts"
# Qt's offscreen platform on Windows reads its fonts from one folder: a Latin and a CJK face.
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
         /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc; do
  [ -f "$f" ] && ln -s "$f" "$wine_dir/fonts/"
done
# The test programs find Qt's plugins and its Chinese translation through a qt.conf beside
# them.
printf '[Paths]\r\nPrefix=Z:%s\r\nTranslations=Z:/usr/share/qt6/translations\r\n' "$qt" > "$build/tests/qt.conf"

new_prefix "$wine_dir/tests" null
t1=$(date +%s)
say "test prefix made in $((t1 - t0)) s"
export WINEPATH="$winpath"
export BRISKLANE_WINE_FONTDIR="Z:$wine_dir/fonts"
export BRISKLANE_WINE_LOCALE=zh_CN.UTF-8
status=0
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 900) || status=$?
wineserver -k 2>/dev/null || true
t2=$(date +%s)
say "tests under Wine: $((t2 - t1)) s"
[ "$status" -eq 0 ] || fail "tests under Wine"
unset WINEPATH BRISKLANE_WINE_FONTDIR BRISKLANE_WINE_LOCALE

# --- 2 and 3: the program on an X server of its own ---------------------------------------
xvfb_pid=""
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
mkdir -p "$wine_dir"
if [ -n "$display" ]; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
else
  # The server writes the display number it took to the file.
  rm -f "$wine_dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$wine_dir/display" >/dev/null 2>&1 &
fi
xvfb_pid=$!
n=0
while [ -z "$display" ]; do
  [ -s "$wine_dir/display" ] && display=":$(head -n 1 "$wine_dir/display")"
  n=$((n + 1))
  [ "$n" -le 100 ] || fail "no X server started"
  [ -n "$display" ] || sleep 0.1
done
export DISPLAY="$display"
n=0
until LC_ALL=C xwininfo -root >/dev/null 2>&1; do
  n=$((n + 1))
  [ "$n" -le 100 ] || fail "no X server on $display"
  sleep 0.1
done
# As a Chinese Windows would show it: the system locale zh-CN.
export LC_ALL=zh_CN.UTF-8

# The fonts a Windows desktop has and a new Wine prefix lacks: a CJK face, and a TrueType
# face for "MS Sans Serif", the program's font (Wine's own bitmap font of that name shows no
# text at all in edit boxes).
desktop_fonts() {
  ln -s /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Sans Serif" /d "DejaVu Sans" /f \
    >/dev/null 2>&1
}

# Waits (up to a minute) for a top-level window named $1; prints its id.
wait_window() {
  n=0
  while :; do
    id=$(LC_ALL=C xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1; exit}')
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    n=$((n + 1))
    [ "$n" -le 600 ] || return 1
    sleep 0.1
  done
}

# Runs a Windows program with loopback as the only network.
isolated() {
  unshare -n sh -c 'ip link set lo up 2>/dev/null; exec "$@"' isolated "$@"
}

title="Brisklane(V$version)"
new_prefix "$wine_dir/start"
desktop_fonts
mkdir -p "$WINEPREFIX/drive_c/Brisklane"
(cd "$WINEPREFIX/drive_c/Brisklane" && cmake -E tar xf "$zip")
isolated wine "$WINEPREFIX/drive_c/Brisklane/Brisklane-$version-win64/brisklane.exe" >"$wine_dir/start.log" 2>&1 &
win=$(wait_window "$title") || fail "the zip's brisklane.exe showed no window \"$title\""
# The window is drawn once it is mapped; a moment for the first paint.
n=0
until LC_ALL=C xwininfo -id "$win" | grep -q "IsViewable"; do
  n=$((n + 1)); [ "$n" -le 100 ] || fail "window not shown"; sleep 0.1
done
sleep 2
LC_ALL=C xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$wine_dir/brisklane-window.png"
geometry=$(LC_ALL=C xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
say "the zip's program shows \"$title\" ($geometry), screenshot $wine_dir/brisklane-window.png"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# --- 3. the installer ---------------------------------------------------------------------
new_prefix "$wine_dir/install"
desktop_fonts
c="$WINEPREFIX/drive_c"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisklane'
wine "$setup" /S >/dev/null 2>&1 || fail "the installer ended with $?"
wineserver -w
installed="$c/Program Files/Brisklane"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brisklane.lnk"
[ -f "$installed/brisklane.exe" ] || fail "nothing installed in Program Files"
[ -f "$installed/platforms/qwindows.dll" ] || fail "platforms/qwindows.dll not installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
wine reg query "$key" /v DisplayName 2>/dev/null | grep -q "Brisklane $version" \
  || fail "no Apps & features entry"
wine reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' \
  || fail "the Apps & features entry has no uninstaller"
say "installed: $(cd "$installed" && find . -type f | wc -l) files, shortcut, Apps & features entry"

isolated wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Brisklane.lnk' \
  >"$wine_dir/shortcut.log" 2>&1 &
wait_window "$title" >/dev/null || fail "the Start-menu shortcut started no \"$title\""
say "the Start-menu shortcut starts the program"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller ended with $?"
wineserver -w
# The uninstaller runs from a copy of itself and goes on after the first one has returned.
n=0
while [ -e "$installed" ] || [ -e "$shortcut" ]; do
  n=$((n + 1))
  [ "$n" -le 300 ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
if wine reg query "$key" >/dev/null 2>&1; then fail "the Apps & features entry is left"; fi
say "the silent uninstaller removed the program, its shortcut and its entry"

say "all checks passed in $(($(date +%s) - t0)) s"
