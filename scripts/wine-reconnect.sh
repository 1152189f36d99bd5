#!/bin/sh
# The TCP client's reconnect on the Windows build, under Wine, against a peer whose close
# arrives just before its listener goes away (tests/wine/close_at_exit_peer.py): each try
# must end in the failure row (the refusal of the reconnect). Runs wineserver, every wine
# process and the peer inside one loopback-only network namespace of their own, in a new
# prefix under the build folder. Bounded: at most 200 tries, each given SECONDS (at most
# 120) to end.
#
#     scripts/wine-reconnect.sh BUILD_DIR [TRIES [SECONDS]]   (defaults 50 and 40)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
tries=${2:-50}
seconds=${3:-40}
port=47123

. "$here/scripts/wine-netns.sh"
netns_reexec "$0" "$@"
netns_check

probe="$build/tests/reconnect_probe.exe"
[ -f "$probe" ] || { echo "wine-reconnect: no $probe (cmake --build $build --target reconnect_probe)" >&2; exit 2; }
qt=$(sh "$here/scripts/build-qt-windows.sh" --path)
winpath="Z:$qt/bin"
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  winpath="$winpath;Z:$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")"
done
printf '[Paths]\r\nPrefix=Z:%s\r\n' "$qt" > "$build/tests/qt.conf"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prefix="$build/wine-reconnect"
rm -rf "$prefix"
steps=$(mktemp -d)
peer_pid=""
cleanup() {
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true
  netns_cleanup
  rm -rf "$steps"
}
trap cleanup EXIT
# The server first, inside the namespace and checked there, so no wine process meets one
# outside it.
wine_server_start "$prefix"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1

python3 "$here/tests/wine/close_at_exit_peer.py" "$port" "$tries" "$steps" &
peer_pid=$!
fonts=$(mktemp -d)
ln -s /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/" 2>/dev/null || true
status=0
WINEPATH="$winpath" WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="Z:$fonts" \
  timeout $((tries * (seconds + 5) + 60)) wine "$probe" "$port" "$tries" "$seconds" "Z:$steps" || status=$?
rm -rf "$fonts"
exit "$status"
