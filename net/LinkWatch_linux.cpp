#include "net/LinkWatch.h"

#include <QFile>

#include <cerrno>
#include <linux/sockios.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// A duplicated descriptor. The reset's error is handed to the one read that meets it, so
// the watch looks at the connection's state instead: a peer's orderly close leaves it half
// open (this end has not closed yet), a reset leaves it closed.
LinkWatch::LinkWatch(qintptr descriptor)
{
    if (descriptor >= 0)
        m_watch = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
}

bool LinkWatch::showsReset() const
{
    if (m_watch == -1)
        return false;
    tcp_info info{};
    socklen_t len = sizeof info;
    return ::getsockopt(int(m_watch), IPPROTO_TCP, TCP_INFO, &info, &len) == 0
        && info.tcpi_state == TCP_CLOSE;
}

bool LinkWatch::showsEnded() const
{
    if (m_watch == -1)
        return false;
    tcp_info info{};
    socklen_t len = sizeof info;
    int unread = 0;
    return ::getsockopt(int(m_watch), IPPROTO_TCP, TCP_INFO, &info, &len) == 0
        && (info.tcpi_state == TCP_CLOSE || info.tcpi_state == TCP_CLOSE_WAIT)
        && ::ioctl(int(m_watch), SIOCINQ, &unread) == 0 && unread == 0;
}

qint64 LinkWatch::write(const char *data, qint64 size)
{
    if (m_watch == -1)
        return -1;
    for (;;) {
        const ssize_t n = ::send(int(m_watch), data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

void LinkWatch::close()
{
    if (m_watch != -1)
        ::close(int(m_watch));
    m_watch = -1;
}

// The connect's first try and tcp_syn_retries more, each waiting twice as long as the one
// before, from one second: 127 s with the usual 6.
int LinkWatch::connectAnswerBoundMs()
{
    QFile f(QStringLiteral("/proc/sys/net/ipv4/tcp_syn_retries"));
    const int retries = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 6;
    return ((1 << (qBound(1, retries, 10) + 1)) - 1) * 1000 + 5000;
}
