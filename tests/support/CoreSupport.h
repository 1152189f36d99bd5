#pragma once
// Shared test helpers that need no platform plugin: bounded waits, link resets and bytes to
// send.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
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
