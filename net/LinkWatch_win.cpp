#include "net/LinkWatch.h"

#include <winsock2.h>
#include <windows.h>

// A duplicate of the socket made for this process (WSADuplicateSocket): the connection
// stays open until both are closed. Once the peer has ended the connection, a receive on
// the duplicate returns 0 after an orderly close and fails with WSAECONNRESET after a
// reset, as Winsock documents; the duplicate is non-blocking, so the receive never waits.
void LinkWatch::start(qintptr descriptor)
{
    end();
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

// The send queue writes through POSIX descriptors only.
int LinkWatch::take()
{
    end();
    return -1;
}

void LinkWatch::end()
{
    if (m_watch != -1)
        ::closesocket(SOCKET(m_watch));
    m_watch = -1;
}
