#pragma once
// The socket component's error numbers, and what it says when something fails: each
// failure has its error number and a description in plain Chinese that tells the user
// what went wrong and what to do; and which failure stands for each error the network
// reports. A call that cannot be carried out throws AppError with a row of this table;
// a failure found later reaches the window as the Error event with one.
// A description holds %1, %2 ... for the host, the port or a count.
#include <QAbstractSocket>
#include <QList>
#include <QString>
#include <QStringList>

// Winsock-style error numbers used by the component.
namespace WinsockErr {
inline constexpr int InvalidArg = 10022;       // WSAEINVAL
inline constexpr int WrongState = 40006;       // operation not allowed in this state
inline constexpr int InvalidProtocol = 40003;
inline constexpr int AddressInUse = 10048;
inline constexpr int AddressNotAvailable = 10049;
inline constexpr int NetworkUnreachable = 10051;
inline constexpr int ConnectionAborted = 10053;
inline constexpr int ConnectionReset = 10054;
inline constexpr int NoBufferSpace = 10055;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int HostUnreachable = 10065;
inline constexpr int HostNotFound = 11001;
inline constexpr int MessageTooLong = 10040;
inline constexpr int AccessDenied = 10013;
inline constexpr int NotConnected = 10057;     // WSAENOTCONN
inline constexpr int Shutdown = 10058;         // the link has just ended; its event follows
}

enum class SocketFailure {
    // Failures the network reports
    ConnectionRefused,
    ConnectionReset,
    HostNotFound,
    TimedOut,
    AccessDenied,
    OutOfResources,
    DatagramRefused,
    AddressInUse,
    AddressNotAvailable,
    NetworkUnreachable,
    HostUnreachable,
    ConnectionAborted,
    LoopbackOnly,
    // Binding a local port
    PortInUse,
    PortReserved,
    PortNotBindable,
    PortNotOpened,
    NotAPort,
    PortOutOfRange,
    // Calls made in the wrong state or with the wrong values
    ProtocolWhileOpen,
    UnknownProtocol,
    ConnectWhileOpen,
    ConnectOverUdp,
    NoRemoteHost,
    ConnectToPortZero,
    BindWhileOpen,
    ListenUnbound,
    AcceptWhileOpen,
    NoSuchRequest,
    ClientLeftBeforeAccept,
    // Sending
    NotConnected,
    LinkEnded, // the link has just ended; its Closed or Error event follows
    FileOverUdp,
    SendQueueFull,
    UdpNotOpen,
    RemoteHostNotAddress,
    RemoteHostIPv6,
    SendToPortZero,
    DatagramTooLong,
};

struct SocketFailureEntry {
    SocketFailure failure;
    int number;       // the events carry it as 16 bits; the state errors above 32767 are thrown only
    const char *text; // UTF-8, with %1, %2 ... for the values filled in
};

// Every failure, one row each.
const QList<SocketFailureEntry> &socketFailureTable();

int socketFailureNumber(SocketFailure failure);
// The description with its values filled in, in one pass (a value is never read as %n).
QString socketFailureText(SocketFailure failure, const QStringList &values = {});

// A failure's number and description, as AppError carries them (an Error event carries the
// number as 16 bits: only the state errors above 32767 never go there).
struct Failure {
    int number;
    QString description;
};

Failure failure(SocketFailure failure, const QStringList &values = {});

// The failure the network reported (`e`, with Qt's text of it), for the link to host:port.
Failure describe(QAbstractSocket::SocketError e, const QString &qtText, const QString &host, qint32 port);
// The failure of binding local port `port`.
Failure describeBind(QAbstractSocket::SocketError e, quint16 port);

// Throws the failure as AppError.
[[noreturn]] void throwFailure(const Failure &f);
[[noreturn]] void throwFailure(SocketFailure f, const QStringList &values = {});

// host:port as the descriptions name a peer.
QString endpointText(const QString &host, qint32 port);
