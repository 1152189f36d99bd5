#pragma once
// Shared test helpers that need no platform plugin: bounded waits, link resets and bytes to
// send.
#include "codec/Encoding.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

// Processes events until pred() holds or timeoutMs passes; returns pred().
template <class P>
bool waitFor(P pred, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

// Ends a TCP link with a reset rather than an orderly close: with no lingering, closing the
// socket sends RST.
inline void resetLink(QTcpSocket *s)
{
    const linger noLinger{1, 0};
#ifdef Q_OS_WIN
    ::setsockopt(SOCKET(s->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                 reinterpret_cast<const char *>(&noLinger), sizeof noLinger);
#else
    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
#endif
    s->abort();
}

// Sets the system receive buffer of a socket (a listening one hands it on to the connections
// it accepts), so that what a peer does not read soon backs up into the sender.
inline bool setReceiveBuffer(qintptr descriptor, int bytes)
{
#ifdef Q_OS_WIN
    return ::setsockopt(SOCKET(descriptor), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&bytes),
                        sizeof bytes) == 0;
#else
    return ::setsockopt(int(descriptor), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
#endif
}

// Writes `bytes` into the file `name` of `dir`; its path, or empty when writing failed.
inline QString writeFileIn(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Bytes of every value, zero included, in no simple order.
inline QByteArray noise(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    g.fillRange(reinterpret_cast<quint32 *>(b.data()), n / 4);
    for (qsizetype i = n / 4 * 4; i < n; ++i)
        b[i] = char(g.generate());
    return b;
}

// Whether this system tells a peer's reset as Winsock documents it: a receive on the
// connection fails with WSAECONNRESET. Wine 8 does so only for a receive already waiting
// when the reset comes; a later one returns 0, as after an orderly close, and the program
// cannot tell the two apart there. Tried once on a loopback pair.
#ifdef Q_OS_WIN
inline bool systemTellsResets()
{
    static const bool tells = [] {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof a;
        const SOCKET l = ::socket(AF_INET, SOCK_STREAM, 0);
        const SOCKET c = ::socket(AF_INET, SOCK_STREAM, 0);
        SOCKET s = INVALID_SOCKET;
        bool told = false;
        if (::bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(l, 1) == 0
            && ::getsockname(l, reinterpret_cast<sockaddr *>(&a), &len) == 0
            && ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && (s = ::accept(l, nullptr, nullptr)) != INVALID_SOCKET) {
            const linger noLinger{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&noLinger), sizeof noLinger);
            ::closesocket(c);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(s, &readable);
            timeval wait{2, 0};
            char byte;
            told = ::select(0, &readable, nullptr, nullptr, &wait) == 1
                && ::recv(s, &byte, 1, 0) == SOCKET_ERROR && ::WSAGetLastError() == WSAECONNRESET;
            ::closesocket(s);
        } else {
            ::closesocket(c);
        }
        ::closesocket(l);
        return told;
    }();
    return tells;
}
#else
inline bool systemTellsResets() { return true; }
#endif
#define SKIP_UNLESS_RESETS_TOLD()                                                           \
    do {                                                                                    \
        if (!systemTellsResets())                                                           \
            QSKIP("this system reads a peer's reset as an orderly close");                  \
    } while (false)

// Ends the sending half of a TCP link (an orderly close that goes on reading).
inline bool stopSending(QTcpSocket *s)
{
#ifdef Q_OS_WIN
    return ::shutdown(SOCKET(s->socketDescriptor()), SD_SEND) == 0;
#else
    return ::shutdown(int(s->socketDescriptor()), SHUT_WR) == 0;
#endif
}

// Whether this system's GB converter has every character of `text` (U+FFFD, which stands
// for broken input, aside). Only where code page 54936 is missing (Wine 8) does it not: the
// Chinese code page 936 stands in there, which has none of GB18030's four-byte sequences.
inline bool gbWrites(QString text)
{
    text.remove(QChar(QChar::ReplacementCharacter));
    return Encoding::toAnsi(text).count('?') == text.count(QLatin1Char('?'));
}
#define SKIP_UNLESS_GB_WRITES(text)                                                         \
    do {                                                                                    \
        if (!gbWrites(text))                                                                \
            QSKIP("GB18030's four-byte sequences are missing here (no code page 54936)");  \
    } while (false)
