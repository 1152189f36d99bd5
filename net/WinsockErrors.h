#pragma once
// What the socket component says when something fails: each failure has its error number
// and a description in plain Chinese that tells the user what went wrong and what to do.
// A description holds %1, %2 ... for the host, the port or a count.
#include <QList>
#include <QString>
#include <QStringList>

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
