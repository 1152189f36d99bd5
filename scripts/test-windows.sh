#!/bin/sh
# The checks of the Windows build, under Wine, each in a fresh prefix made for this run:
#   1. the cross-built core and GUI tests (ctest, through scripts/wine-test.sh), on Qt's
#      offscreen platform, the system locale Chinese (code page 936);
#   2. the zip's brisklane.exe started on an X server of its own, at 100 % and at 150 %: its
#      main window must appear with the text of its edit boxes drawn, the prefix holding
#      only the fonts of a Wine installation (whose "MS Sans Serif" is a bitmap face) and a
#      CJK face; screenshots are kept as BUILD/wine/brisklane-window-100.png and -150.png.
#      Then, listening in TCP Server mode, its port must be reachable inside the check's
#      network namespace and not from outside it;
#   3. the installer run silently (/S): the program, the Start-menu shortcut and the
#      Apps & features entry are there, every text file has CR LF line ends, the shortcut
#      starts the program; while it runs, a silent reinstall and the entry's silent
#      uninstall both fail and leave the installation whole; once it is closed, the silent
#      uninstall takes all of it away.
#
#   test-windows.sh BUILD_DIR [JOBS]
#
# Nothing here reaches past this machine. The whole check runs in a network namespace of
# its own holding loopback alone (scripts/wine-netns.sh): the Wine servers, which hold
# every socket of the programs, the prefixes' creation, `wine reg`, the programs and their
# peers; each prefix's server is started first and checked to listen there. The test
# programs are loopback-only besides. BRISKLANE_XDISPLAY (for example :92) is the X display
# used for 2 and 3; without it the X server takes the first free display number.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/wine-netns.sh"
netns_reexec "$0" "$@"
netns_check

build=$(cd "$1" && pwd)
jobs=${2:-4}
# One check at a time on a build folder: a second would remove the first one's prefixes.
exec 9>"$build/.test-windows.lock"
flock -n 9 || { echo "test-windows: another check runs on $build" >&2; exit 1; }
qt=$(sh "$here/scripts/build-qt-windows.sh" --path)
version=$(sed -n 's/^project(Brisklane VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
zip="$build/Brisklane-$version-win64.zip"
setup="$build/Brisklane-$version-setup.exe"
wine_dir="$build/wine"
t0=$(date +%s)

say() { echo "test-windows: $*"; }
fail() { echo "test-windows: FAILED: $*" >&2; exit 1; }

# Only the X server of this check, never the desktop's.
unset DISPLAY WAYLAND_DISPLAY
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

trap netns_cleanup EXIT
trap 'exit 130' INT TERM HUP

# Makes a new prefix at $1, its server started first. $2 = null: no window system at all.
new_prefix() {
  wine_server_stop
  rm -rf "$1"
  wine_server_start "$1"
  timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot in $1"
  if [ "${2:-}" = null ]; then
    timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 \
      || fail "the null graphics driver in $1"
    # Every program from now on starts with the null driver.
    wine_server_stop
    wine_server_start "$1"
  fi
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
say "test prefix made in $((t1 - t0)) s, its server $BRISKLANE_WINESERVER in this namespace"
status=0
(
  export WINEPATH="$winpath"
  export BRISKLANE_WINE_FONTDIR="Z:$wine_dir/fonts"
  export BRISKLANE_WINE_LOCALE=zh_CN.UTF-8
  cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 900
) || status=$?
wine_server_stop
t2=$(date +%s)
say "tests under Wine: $((t2 - t1)) s"
[ "$status" -eq 0 ] || fail "tests under Wine"

# --- 2 and 3: the program on an X server of its own ---------------------------------------
x_server_start "${BRISKLANE_XDISPLAY:-}"
# As a Chinese Windows would show it: the system locale zh-CN.
export LC_ALL=zh_CN.UTF-8

# The fonts of a Wine installation, in the prefix's Fonts folder (this Wine build does not
# read them from its data folder): Tahoma, Wine's bitmap "MS Sans Serif" and the rest;
# besides them the CJK face a Chinese Windows has its own of.
desktop_fonts() {
  for f in /usr/share/wine/fonts/* /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc; do
    [ -f "$f" ] || fail "missing font $f (scripts/install-deps.sh windows)"
    ln -s "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
}

# Waits (up to a minute) for a top-level window named $1 to be shown; prints its id.
wait_window() {
  n=0
  while :; do
    id=$(LC_ALL=C timeout 10 xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1; exit}')
    if [ -n "$id" ] && LC_ALL=C timeout 10 xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      echo "$id"
      return 0
    fi
    n=$((n + 1))
    [ "$n" -le 600 ] || return 1
    sleep 0.1
  done
}

# Window $1 as a PPM picture on standard output; nothing while it is not shown (the window
# system may take it off the screen and put it back as it is laid out).
window_ppm() {
  LC_ALL=C timeout 10 xwd -id "$1" -silent 2>/dev/null | xwdtopnm 2>/dev/null
}

# Waits (up to 30 s) until window $1 shows the design's window and frame backgrounds
# (#C0C0FF, #FFC0FF): the program has drawn it.
wait_painted() {
  n=0
  until window_ppm "$1" | ppmhist -noheader 2>/dev/null \
        | awk '$1 == 192 && $2 == 192 && $3 == 255 { w = 1 } $1 == 255 && $2 == 192 && $3 == 255 { f = 1 }
               END { exit !(w && f) }'; do
    n=$((n + 1))
    [ "$n" -le 300 ] || return 1
    sleep 0.1
  done
}

# The dark pixels (text) in a box of the main window's client area given in twips (left,
# top, width, height), its frame left out: box_text PPM SCALE MENU L T W H [RIGHT_CUT].
# SCALE is the display's (1, 1.5), MENU the menu bar's height in pixels, RIGHT_CUT the
# twips of a list button to leave out.
box_text() {
  awk -v s="$2" -v m="$3" -v l="$4" -v t="$5" -v w="$6" -v h="$7" -v cut="${8:-0}" 'BEGIN {
    px = s / 15; border = int(4 * s + 0.5)
    printf "-left %d -top %d -width %d -height %d\n", l * px + border, m + t * px + border,
      (w - cut) * px - 2 * border, h * px - 2 * border }' > "$wine_dir/box"
  # shellcheck disable=SC2046
  pamcut $(cat "$wine_dir/box") "$1" 2>/dev/null | ppmtopgm 2>/dev/null | pnmtoplainpnm 2>/dev/null \
    | awk 'NR > 3 { for (i = 1; i <= NF; i++) if ($i < 100) n++ } END { print n + 0 }'
}

title="Brisklane(V$version)"
new_prefix "$wine_dir/start"
desktop_fonts
mkdir -p "$WINEPREFIX/drive_c/Brisklane"
(cd "$WINEPREFIX/drive_c/Brisklane" && cmake -E tar xf "$zip")
exe="$WINEPREFIX/drive_c/Brisklane/Brisklane-$version-win64/brisklane.exe"

for percent in 100 150; do
  dpi=$((96 * percent / 100))
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 \
    || fail "setting $percent %"
  # The desktop takes the new scale when it starts again.
  wine_server_stop
  wine_server_start "$WINEPREFIX"
  wine "$exe" >"$wine_dir/start-$percent.log" 2>&1 &
  win=$(wait_window "$title") || fail "the zip's brisklane.exe showed no window \"$title\" at $percent %"
  wait_painted "$win" || fail "the window was not drawn at $percent %"
  shot="$wine_dir/brisklane-window-$percent.png"
  scale=$(awk -v p="$percent" 'BEGIN { print p / 100 }')
  # Waits (up to 20 s, as the window may still be laid out and drawn again once shown)
  # until each edit box shows its text: ipHost, ComboPort and TxtInterval.
  n=0
  while :; do
    window_ppm "$win" > "$wine_dir/window.ppm"
    height=$(LC_ALL=C timeout 10 xwininfo -id "$win" | awk '/Height:/ { print $2 }')
    width=$(LC_ALL=C timeout 10 xwininfo -id "$win" | awk '/Width:/ { print $2 }')
    # The window opens at its design size: the client area is 5985 twips high below the
    # menu bar.
    menu=$(awk -v s="$scale" -v h="$height" 'BEGIN { printf "%d", h - 5985 * s / 15 + 0.5 }')
    blank=""
    for box in "ipHost 340 1920 1620 300" "ComboPort 1140 2280 840 315 300" "TxtInterval 3720 3960 615 285"; do
      # shellcheck disable=SC2086
      set -- $box
      dark=$(box_text "$wine_dir/window.ppm" "$scale" "$menu" "$2" "$3" "$4" "$5" "${6:-0}")
      [ "$dark" -ge 10 ] || blank="$blank $1"
    done
    [ -n "$blank" ] || break
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then
      pnmtopng < "$wine_dir/window.ppm" > "$shot"
      fail "no text shown in$blank at $percent % (${width}x$height, see $shot)"
    fi
    sleep 0.2
  done
  [ "$n" -eq 0 ] || say "(at $percent % the edit boxes' text showed $n captures after the window was first drawn)"
  pnmtopng < "$wine_dir/window.ppm" > "$shot"
  say "the zip's program shows \"$title\" (${width}x$height at $percent %) with the text of its edit boxes, $shot"
  [ "$percent" -eq 100 ] || break

  # Listening in TCP Server mode, from the keyboard in the Tab order of the window: the
  # remote host set to loopback first, then the mode, the local port and the button.
  port=""
  for p in 47123 47223 47323 47423 47523; do
    if ! outside timeout 10 socat -u OPEN:/dev/null "TCP:127.0.0.1:$p,connect-timeout=2" 2>/dev/null; then
      port=$p
      break
    fi
  done
  [ -n "$port" ] || fail "no free port outside the namespace for the listening check"
  timeout 10 xdotool windowfocus --sync "$win"
  timeout 10 xdotool key Tab Tab Tab Tab ctrl+a
  timeout 10 xdotool type --delay 20 127.0.0.1
  timeout 10 xdotool key shift+Tab shift+Tab Down Tab ctrl+a
  timeout 10 xdotool type --delay 20 "$port"
  timeout 10 xdotool key shift+Tab shift+Tab space
  n=0
  until ss -Hltn "sport = :$port" | grep -q LISTEN; do
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then
      window_ppm "$win" | pnmtopng > "$wine_dir/listening.png"
      fail "the program does not listen on $port (see $wine_dir/listening.png)"
    fi
    sleep 0.1
  done
  if outside timeout 10 socat -u OPEN:/dev/null "TCP:127.0.0.1:$port,connect-timeout=2" 2>/dev/null; then
    fail "the program's port $port is reachable from outside the check's namespace"
  fi
  timeout 10 socat -u OPEN:/dev/null "TCP:127.0.0.1:$port,connect-timeout=5" \
    || fail "the program's port $port is not reachable inside the check's namespace"
  say "listening in TCP Server mode on $port: reachable inside the check's namespace only"
done
wine_server_stop

# --- 3. the installer ---------------------------------------------------------------------
new_prefix "$wine_dir/install"
desktop_fonts
c="$WINEPREFIX/drive_c"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisklane'
installed="$c/Program Files/Brisklane"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brisklane.lnk"

# What the zip holds, which the installation must hold too.
rm -rf "$wine_dir/zip"
mkdir -p "$wine_dir/zip"
(cd "$wine_dir/zip" && cmake -E tar xf "$zip")
expected=$(cd "$wine_dir/zip/Brisklane-$version-win64" && find . -type f | sort)
cr=$(printf '\r')
crlf_only() {
  (cd "$1" && find . -type f ! -name '*.exe' ! -name '*.dll' ! -name '*.qm' | sort) | while read -r f; do
    if LC_ALL=C grep -q -v "$cr\$" "$1/$f"; then echo "$f"; fi
  done
}
bad=$(crlf_only "$wine_dir/zip/Brisklane-$version-win64")
[ -z "$bad" ] || fail "text files of the zip without CR LF line ends: $bad"

# The installation as the zip has it (and the uninstaller), the shortcut and the entry.
installation_whole() {
  [ -f "$installed/uninstall.exe" ] || return 1
  [ "$(cd "$installed" && find . -type f ! -name uninstall.exe | sort)" = "$expected" ] || return 1
  [ -f "$shortcut" ] || return 1
  timeout 60 wine reg query "$key" /v DisplayName 2>/dev/null | grep -q "Brisklane $version"
}

timeout 300 wine "$setup" /S >/dev/null 2>&1 || fail "the installer ended with $?"
installation_whole || fail "the installation is not whole: $(ls "$installed" 2>&1 | tr '\n' ' ')"
timeout 60 wine reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' \
  || fail "the Apps & features entry has no uninstaller"
bad=$(crlf_only "$installed")
[ -z "$bad" ] || fail "installed text files without CR LF line ends: $bad"
say "installed: $(echo "$expected" | wc -l) files and the uninstaller, shortcut, Apps & features entry, CR LF texts"

# The entry's silent uninstall command, run as Windows runs it (a command line, not words).
quiet=$(timeout 60 wine reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' \
        | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
case $quiet in
  *uninstall.exe*/S*) ;;
  *) fail "the Apps & features entry has no silent uninstaller: \"$quiet\"" ;;
esac
printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$quiet" > "$c/quiet-uninstall.cmd"
quiet_uninstall() {
  timeout 300 wine cmd /c 'C:\quiet-uninstall.cmd' >/dev/null 2>&1
}

wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Brisklane.lnk' \
  >"$wine_dir/shortcut.log" 2>&1 &
win=$(wait_window "$title") || fail "the Start-menu shortcut started no \"$title\""
say "the Start-menu shortcut starts the program"
# The program's process: the one process of this namespace running the installed exe.
program_pids() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/ns/net" 2>/dev/null)" = "$BRISKLANE_NETNS" ] || continue
    if tr '\0' '\n' < "$p/cmdline" 2>/dev/null | head -n 1 | grep -qi 'Program Files\\Brisklane\\brisklane.exe'; then
      echo "${p#/proc/}"
    fi
  done
}
n=0
until [ -n "$(program_pids)" ]; do
  n=$((n + 1))
  if [ "$n" -gt 100 ]; then
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/ns/net" 2>/dev/null)" = "$BRISKLANE_NETNS" ] || continue
      echo "test-windows: process ${p#/proc/}: $(tr '\0' ' ' < "$p/cmdline" 2>/dev/null)" >&2
    done
    LC_ALL=C timeout 10 xwininfo -root -tree | grep -F "\"$title\"" >&2
    fail "no process of the installed brisklane.exe"
  fi
  sleep 0.1
done

rc=0
timeout 300 wine "$setup" /S >/dev/null 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the silent installer went on while the program ran"
installation_whole || fail "the refused reinstall changed the installation"
rc=0
quiet_uninstall || rc=$?
[ "$rc" -ne 0 ] || fail "the silent uninstaller ended with success while the program ran"
installation_whole || fail "the refused uninstall removed part of the installation"
say "while the program runs, the silent installer (exit $rc) and uninstaller refuse and leave it whole"

# The user closes the program (Alt+F4), and its process ends.
timeout 10 xdotool windowfocus --sync "$win"
timeout 10 xdotool key alt+F4
n=0
while [ -n "$(program_pids)" ]; do
  n=$((n + 1))
  [ "$n" -le 300 ] || fail "the program did not end after Alt+F4"
  sleep 0.1
done

quiet_uninstall || fail "the silent uninstaller ended with $?"
# The uninstaller ran in place; the copy it started removes its file and the folder once
# it has ended.
n=0
while [ -e "$installed" ] || [ -e "$shortcut" ]; do
  n=$((n + 1))
  [ "$n" -le 300 ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
if timeout 60 wine reg query "$key" >/dev/null 2>&1; then fail "the Apps & features entry is left"; fi
say "the silent uninstaller removed the program, its shortcut and its entry"
wine_server_stop

say "all checks passed in $(($(date +%s) - t0)) s"
