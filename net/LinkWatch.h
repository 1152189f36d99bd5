#pragma once
// A second descriptor of a connected TCP socket, owned: it tells a peer's reset from its
// orderly close, and it writes the rest of what was taken to send after the network layer
// has given the connection up. The network layer reports a reset and a close alike (the
// remote host closed) and then closes its own descriptor; the watch, taken while the link
// is up, keeps the connection open and the way it ended readable. While the watch is open,
// closing the socket itself sends nothing. The watch also sees a connection that has ended
// where the network layer's notice of it was lost. One source file per system:
// LinkWatch_linux.cpp, LinkWatch_win.cpp, which also say how long the system may take to
// answer a connect.
#include <QtGlobal>

class LinkWatch {
public:
    LinkWatch() = default;
    // Duplicates the connected socket `descriptor`. Where the system offers no second
    // descriptor the watch stays closed: nothing is watched and showsReset() is false.
    explicit LinkWatch(qintptr descriptor);
    ~LinkWatch() { close(); }
    LinkWatch(LinkWatch &&other) noexcept : m_watch(other.m_watch) { other.m_watch = -1; }
    LinkWatch &operator=(LinkWatch &&other) noexcept
    {
        if (this != &other) {
            close();
            m_watch = other.m_watch;
            other.m_watch = -1;
        }
        return *this;
    }
    LinkWatch(const LinkWatch &) = delete;
    LinkWatch &operator=(const LinkWatch &) = delete;

    bool isOpen() const { return m_watch != -1; }
    // The descriptor, for a notifier of room to write; -1 when closed.
    qintptr descriptor() const { return m_watch; }
    // Whether the connection, ended by the peer, was reset.
    bool showsReset() const;
    // Whether the connection has ended (closed or reset by the peer, or gone) with nothing
    // left to read from it; false while the watch is closed.
    bool showsEnded() const;
    // Writes without waiting: the bytes written, 0 when there is no room now, -1 when the
    // connection is gone (or the watch is closed).
    qint64 write(const char *data, qint64 size);
    void close();

    // How long the system takes at the most to answer a connect that hears nothing back (it
    // then reports the connect timed out), with a margin.
    static int connectAnswerBoundMs();

private:
    qintptr m_watch = -1;
};
