# Shell functions (sourced, POSIX sh) that keep every Wine process of a check in one network
# namespace holding loopback alone.
#
# Wine keeps a program's sockets in its server process, wineserver, not in the program: the
# network a Windows program reaches is the one its server was started in. A server started
# outside a namespace serves every later program of the same prefix, wherever that program
# is started. So the prefix's creation, `wine reg`, the server, the programs and their peers
# all start inside one `unshare -n`, and the server of each prefix is started first, by
# wine_server_start, which checks that it is the prefix's only server and that it listens in
# this namespace before any Wine program runs.
#
#   netns_reexec "$0" "$@"  runs the calling script again inside a new namespace (loopback
#                           only, up) and exits with its status; inside it returns at once.
#   netns_check             fails unless this process is in that namespace and it has no
#                           network but loopback.
#   wine_server_start DIR   WINEPREFIX=DIR; starts its server here and waits until it listens.
#   wine_server_check       fails unless the server started for WINEPREFIX still runs here.
#   wine_server_stop        ends the server and every program of the prefix.
#   outside CMD...          runs CMD in the namespace the check was started from (to show that
#                           nothing of the programs' is reachable from there).
#   x_server_start [:N]     starts an X server here on display :N, or the first free one, and
#                           points DISPLAY at it; it is reached through this namespace's own
#                           socket only (no TCP, no socket file in /tmp/.X11-unix), so no
#                           program of another namespace draws on it, nor ours on another's.
#   netns_cleanup           ends the Wine server and the X server started here (for a trap).

netns_die() {
  echo "wine-netns: $*" >&2
  exit 1
}

# True while process $1 runs (a child that has ended but is not yet reaped counts as ended).
netns_alive() {
  state=$(sed -n "s/^.*) \([A-Za-z]\).*/\1/p" "/proc/$1/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

netns_reexec() {
  if [ -n "${BRISKLANE_NETNS:-}" ] && [ "$BRISKLANE_NETNS" = "$(readlink /proc/self/ns/net)" ]; then
    return 0
  fi
  command -v unshare >/dev/null || netns_die "unshare (util-linux) is needed"
  # The calling shell waits for the namespace's script, so the namespace it left stays
  # reachable through /proc/$BRISKLANE_NETNS_OUTER for `outside`.
  status=0
  BRISKLANE_NETNS_OUTER=$$ unshare -n sh -c '
    ip link set lo up || exit 1
    BRISKLANE_NETNS=$(readlink /proc/self/ns/net)
    export BRISKLANE_NETNS BRISKLANE_NETNS_OUTER
    exec sh "$@"' netns "$@" || status=$?
  exit "$status"
}

netns_check() {
  here_ns=$(readlink /proc/self/ns/net)
  [ -n "${BRISKLANE_NETNS:-}" ] && [ "$BRISKLANE_NETNS" = "$here_ns" ] \
    || netns_die "not inside the check's own network namespace"
  outer_ns=$(readlink "/proc/${BRISKLANE_NETNS_OUTER:-0}/ns/net" 2>/dev/null) \
    || netns_die "the namespace the check was started from is gone"
  [ "$outer_ns" != "$here_ns" ] || netns_die "the check's namespace is the one it was started from"
  links=$(ip -o link show | awk -F': ' '{ sub(/@.*/, "", $2); printf "%s ", $2 }')
  [ "$links" = "lo " ] || netns_die "the namespace has more than loopback: $links"
  ip -o link show lo | grep -q '[<,]UP[,>]' || netns_die "loopback is down"
}

outside() {
  nsenter --net="/proc/$BRISKLANE_NETNS_OUTER/ns/net" -- "$@"
}

# True once process $1 has a listening socket in this namespace's socket table (the kernel
# lists only the sockets made in the namespace that reads /proc/net/unix).
netns_listens_here() {
  for fd in /proc/"$1"/fd/*; do
    link=$(readlink "$fd" 2>/dev/null) || continue
    case $link in
      socket:\[*\]) inode=${link#socket:[}; inode=${inode%]} ;;
      *) continue ;;
    esac
    # Flags 00010000: accepting connections.
    if awk -v i="$inode" '$7 == i && $4 == "00010000" { found = 1 } END { exit !found }' /proc/net/unix; then
      return 0
    fi
  done
  return 1
}

# True when process $1 holds the prefix folder $2 open (the server keeps its prefix open).
netns_serves_prefix() {
  want=$(cd "$2" && pwd -P)
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$want" ] && return 0
  done
  return 1
}

wine_server_start() {
  netns_check
  export WINEPREFIX="$1"
  mkdir -p "$WINEPREFIX"
  # In the foreground (-f), so that $! is the server itself; persistent (-p) until
  # wine_server_stop, so that no later program starts a server of its own.
  wineserver -f -p >/dev/null 2>&1 &
  BRISKLANE_WINESERVER=$!
  export BRISKLANE_WINESERVER
  n=0
  until netns_listens_here "$BRISKLANE_WINESERVER"; do
    # A second server of a prefix ends at once: another one already serves it, perhaps
    # from outside this namespace.
    netns_alive "$BRISKLANE_WINESERVER" \
      || netns_die "another Wine server already serves $WINEPREFIX; end it first (WINEPREFIX=$WINEPREFIX wineserver -k)"
    n=$((n + 1))
    [ "$n" -le 200 ] || netns_die "the Wine server for $WINEPREFIX did not start listening within 20 s"
    sleep 0.1
  done
  wine_server_check
}

wine_server_check() {
  netns_check
  pid=${BRISKLANE_WINESERVER:-}
  [ -n "$pid" ] && [ -n "${WINEPREFIX:-}" ] || netns_die "no Wine server started by wine_server_start"
  netns_alive "$pid" || netns_die "the Wine server for $WINEPREFIX has ended"
  [ "$(readlink "/proc/$pid/ns/net")" = "$BRISKLANE_NETNS" ] \
    || netns_die "the Wine server for $WINEPREFIX is in another network namespace"
  netns_listens_here "$pid" || netns_die "the Wine server for $WINEPREFIX does not listen in this namespace"
  netns_serves_prefix "$pid" "$WINEPREFIX" || netns_die "the Wine server $pid does not serve $WINEPREFIX"
}

wine_server_stop() {
  pid=${BRISKLANE_WINESERVER:-}
  [ -n "$pid" ] || return 0
  timeout 30 wineserver -k 2>/dev/null || true
  n=0
  while netns_alive "$pid"; do
    n=$((n + 1))
    if [ "$n" -gt 300 ]; then
      echo "wine-netns: the Wine server $pid did not end within 30 s" >&2
      kill -KILL "$pid" 2>/dev/null || true
      break
    fi
    sleep 0.1
  done
  wait "$pid" 2>/dev/null || true
  BRISKLANE_WINESERVER=""
}

x_server_start() {
  # The server writes the display number it took to the file.
  taken=$(mktemp "${TMPDIR:-/tmp}/brisklane-display.XXXXXX")
  if [ -n "${1:-}" ]; then
    echo "${1#:}" > "$taken"
    Xvfb "$1" -screen 0 1280x1024x24 -nolisten tcp -nolisten unix >/dev/null 2>&1 &
  else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix 3>"$taken" >/dev/null 2>&1 &
  fi
  BRISKLANE_XVFB=$!
  n=0
  until [ -s "$taken" ] && export DISPLAY=":$(head -n 1 "$taken")" && LC_ALL=C timeout 10 xwininfo -root >/dev/null 2>&1; do
    netns_alive "$BRISKLANE_XVFB" || { rm -f "$taken"; netns_die "the X server ended (display ${1:-} taken?)"; }
    n=$((n + 1))
    [ "$n" -le 100 ] || { rm -f "$taken"; netns_die "no X server within 10 s"; }
    sleep 0.1
  done
  rm -f "$taken"
  netns_alive "$BRISKLANE_XVFB" || netns_die "the X server on $DISPLAY is not ours (display taken?)"
  export DISPLAY
}

netns_cleanup() {
  wine_server_stop
  if [ -n "${BRISKLANE_XVFB:-}" ]; then
    kill "$BRISKLANE_XVFB" 2>/dev/null || true
    BRISKLANE_XVFB=""
  fi
}
