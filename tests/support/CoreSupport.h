#pragma once
// Shared test helpers that need no platform plugin: bounded waits and link resets.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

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
    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    s->abort();
}
