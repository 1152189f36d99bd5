#include "net/LinkWatch.h"

#include <winsock2.h>
#include <windows.h>

// A duplicate of the socket made for this process (WSADuplicateSocket): the connection
// stays open until both are closed. Once the peer has ended the connection, a receive on
// the duplicate returns 0 after an orderly close and fails with WSAECONNRESET after a
// reset, as Winsock documents; the duplicate is non-blocking, so neither the receive nor a
// send on it ever waits.
LinkWatch::LinkWatch(qintptr descriptor)
{
    if (descriptor == -1 || SOCKET(descriptor) == INVALID_SOCKET)
        return;
    WSAPROTOCOL_INFOW info{};
    if (::WSADuplicateSocketW(SOCKET(descriptor), ::GetCurrentProcessId(), &info) != 0)
        return;
    const SOCKET s = ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO,
                                  &info, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return;
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        ::closesocket(s);
        return;
    }
    m_watch = qintptr(s);
}

bool LinkWatch::showsReset() const
{
    if (m_watch == -1)
        return false;
    char byte = 0;
    return ::recv(SOCKET(m_watch), &byte, 1, MSG_PEEK) == SOCKET_ERROR
        && ::WSAGetLastError() == WSAECONNRESET;
}

bool LinkWatch::showsEnded() const
{
    if (m_watch == -1)
        return false;
    char byte = 0;
    const int n = ::recv(SOCKET(m_watch), &byte, 1, MSG_PEEK);
    return n == 0 || (n == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK);
}

qint64 LinkWatch::write(const char *data, qint64 size)
{
    if (m_watch == -1)
        return -1;
    // One send takes an int's worth at the most.
    const int n = ::send(SOCKET(m_watch), data, int(qMin<qint64>(size, 1 << 30)), 0);
    if (n != SOCKET_ERROR)
        return n;
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

void LinkWatch::close()
{
    if (m_watch != -1)
        ::closesocket(SOCKET(m_watch));
    m_watch = -1;
}

// Windows gives up a connect that hears nothing back after about 21 s (two retries).
int LinkWatch::connectAnswerBoundMs()
{
    return 30000;
}
