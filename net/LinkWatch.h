#pragma once
// A second descriptor of a connected TCP socket, which tells a peer's reset from its
// orderly close. The network layer reports both alike (the remote host closed) and then
// closes its own descriptor; the watch, taken while the link is up, keeps the way the
// connection ended readable. One source file per system: LinkWatch_linux.cpp,
// LinkWatch_win.cpp.
#include <QtGlobal>

class LinkWatch {
public:
    LinkWatch() = default;
    ~LinkWatch() { end(); }
    LinkWatch(const LinkWatch &) = delete;
    LinkWatch &operator=(const LinkWatch &) = delete;

    // Starts watching the connected socket `descriptor` (an earlier watch ends). Where the
    // system offers no second descriptor nothing is watched and showsReset() is false.
    void start(qintptr descriptor);
    bool watching() const { return m_watch != -1; }
    // Whether the connection, ended by the peer, was reset.
    bool showsReset() const;
    // Hands the descriptor on, to write the rest of a send through, where the system lets
    // it (Linux): the taker closes it. Elsewhere the watch ends here and -1 is handed on.
    int take();
    // Closes the watch. While it is open, closing the socket itself sends nothing.
    void end();

private:
    qintptr m_watch = -1;
};
