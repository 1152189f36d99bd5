#!/usr/bin/env python3
"""A TCP peer on 127.0.0.1 whose close arrives just before its listener goes away.

Each round a child process listens on the port, accepts one connection, holds it for
HOLD seconds (longer than a second, so the window reconnects at once after the close),
starts a thread that reads it, closes the connection while that thread still reads (so the
close goes out only when the process exits) and exits, which closes the listener at the
same moment.
The rounds keep step with the probe (tests/wine/reconnect_probe.cpp) through two files in
DIR: `ready` holds the number of the round that listens, `done` the number of the probe's
last finished try; the next round listens only once that try is over, so the window's
reconnect finds no listener. Bounded: at most 200 rounds, each waiting at most 60 s for its
connection and 120 s for the try to end.

    close_at_exit_peer.py PORT ROUNDS DIR [HOLD]
"""
import os
import socket
import sys
import threading
import time


def write_number(path, n):
    with open(path + ".new", "w") as f:
        f.write(str(n))
    os.replace(path + ".new", path)


def read_number(path):
    try:
        with open(path) as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def one_round(port, n, folder, hold):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(1)
    write_number(os.path.join(folder, "ready"), n)
    listener.settimeout(60)
    try:
        conn, _ = listener.accept()
    except socket.timeout:
        os._exit(2)
    conn.settimeout(None)
    time.sleep(hold)
    reader = threading.Thread(target=lambda: conn.recv(1), daemon=True)
    reader.start()
    # The descriptor goes; the connection stays while the reader is inside its receive,
    # until the process ends.
    os.close(conn.detach())
    os._exit(0)


def main():
    port, rounds, folder = int(sys.argv[1]), min(int(sys.argv[2]), 200), sys.argv[3]
    hold = min(float(sys.argv[4]), 10.0) if len(sys.argv) > 4 else 1.5
    for n in range(1, rounds + 1):
        pid = os.fork()
        if pid == 0:
            one_round(port, n, folder, hold)
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("peer: no connection within 60 s")
        deadline = time.monotonic() + 120
        while read_number(os.path.join(folder, "done")) < n:
            if time.monotonic() > deadline:
                sys.exit("peer: the probe's try %d did not end within 120 s" % n)
            time.sleep(0.05)


if __name__ == "__main__":
    main()
