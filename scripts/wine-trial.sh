#!/bin/sh
# A hand trial under Wine, with loopback as the only network of every Wine process:
#
#   scripts/wine-trial.sh PREFIX [COMMAND [ARG...]]
#
# enters a new network namespace holding loopback alone, starts the Wine server of PREFIX
# there (making the prefix when it does not exist yet) and checks that it listens there,
# then runs COMMAND (a shell when none is given) with WINEPREFIX set, and ends the server and
# every program of the prefix afterwards. With BRISKLANE_XDISPLAY (for example :57) an X
# server is started inside the namespace on that display first (1280x1024, reached through
# the namespace's own socket only: no TCP, no socket file) and DISPLAY points at it. PREFIX is best a folder under build-windows/.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/wine-netns.sh"
[ $# -ge 1 ] || { echo "usage: $0 PREFIX [COMMAND [ARG...]]" >&2; exit 2; }
netns_reexec "$0" "$@"
netns_check

prefix=$(mkdir -p "$1" && cd "$1" && pwd)
shift
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

trap netns_cleanup EXIT
trap 'exit 130' INT TERM HUP
if [ -n "${BRISKLANE_XDISPLAY:-}" ]; then
  x_server_start "$BRISKLANE_XDISPLAY"
fi

wine_server_start "$prefix"
[ -f "$prefix/system.reg" ] || timeout 300 wineboot -i >/dev/null 2>&1
echo "wine-trial: WINEPREFIX=$prefix, its server $BRISKLANE_WINESERVER in $BRISKLANE_NETNS (loopback only)" >&2
if [ $# -eq 0 ]; then
  set -- "${SHELL:-sh}"
fi
status=0
"$@" || status=$?
exit "$status"
