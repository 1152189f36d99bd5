#include "net/WinsockErrors.h"

#include "codec/AppError.h"
#include "net/DatagramQueue.h"

#include <QCoreApplication>

using F = SocketFailure;
namespace E = WinsockErr;

// The table is built on the first call and lives until the program ends, so references into it,
// such as those entryOf returns, stay valid.
const QList<SocketFailureEntry> &socketFailureTable()
{
    // The position of a row matters only at the end, because entryOf falls back to the last one.
    // Failures can share a number, as AccessDenied and PortReserved do, so a number does not lead
    // back to its failure. Values are positional: PortOutOfRange takes the kind of port first and
    // the rejected number second.
    static const QList<SocketFailureEntry> table {
        {F::ConnectionRefused, E::ConnectionRefused, "连接被拒绝（%1 没有程序在监听此端口）"},
        {F::ConnectionReset, E::ConnectionReset, "连接被对方（%1）重置"},
        {F::HostNotFound, E::HostNotFound, "找不到主机“%1”：无法解析这个名称，请检查名称或直接输入IP地址"},
        {F::TimedOut, E::TimedOut, "连接 %1 超时：对方主机没有应答，请检查地址和网络"},
        {F::AccessDenied, E::AccessDenied, "系统不允许这个操作（权限不足）"},
        {F::OutOfResources, E::NoBufferSpace,
         "系统网络资源不足（打开的连接太多或缓冲区已满），请关闭其他连接后再试"},
        {F::DatagramRefused, E::MessageTooLong, "数据报太大（最大%1字节）"},
        {F::AddressInUse, E::AddressInUse, "地址已被占用"},
        {F::AddressNotAvailable, E::AddressNotAvailable, "本机没有这个地址"},
        {F::NetworkUnreachable, E::NetworkUnreachable, "网络不可达：没有通往 %1 的路由，请检查网络设置"},
        {F::HostUnreachable, E::HostUnreachable, "无法到达主机 %1，请检查地址和网线"},
        {F::ConnectionAborted, E::ConnectionAborted, "与 %1 的连接因网络错误而中断"},
        {F::LoopbackOnly, E::HostUnreachable, "主机 %1 不是本机回环地址，本次运行只允许回环地址"},

        {F::PortInUse, E::AddressInUse, "本地端口 %1 已被占用，请换一个端口，或关闭正在使用它的程序"},
        {F::PortReserved, E::AccessDenied,
         "本地端口 %1 由系统保留（1024以下的端口需要管理员权限），请选择1024以上的端口"},
        {F::PortNotBindable, E::AddressNotAvailable, "本机无法使用本地端口 %1"},
        {F::PortNotOpened, E::AddressNotAvailable, "无法打开本地端口 %1"},
        {F::NotAPort, E::InvalidArg, "“%1”不是端口号，请输入0到65535之间的整数"},
        {F::PortOutOfRange, E::InvalidArg, "%1端口 %2 超出范围，请输入0到65535之间的整数"},

        {F::ProtocolWhileOpen, E::WrongState, "只有在关闭网络后才能更换协议（当前状态为 %1）"},
        {F::UnknownProtocol, E::InvalidProtocol, "未知的协议 %1：0 表示TCP，1 表示UDP"},
        {F::ConnectWhileOpen, E::WrongState, "网络尚未关闭，请先关闭再连接（当前状态为 %1）"},
        {F::ConnectOverUdp, E::WrongState, "UDP方式不建立连接，请绑定本地端口后直接发送"},
        {F::NoRemoteHost, E::InvalidArg, "没有填写远程主机，请输入要连接的地址"},
        {F::ConnectToPortZero, E::InvalidArg, "不能连接到端口0，请输入1到65535之间的远程端口"},
        {F::BindWhileOpen, E::WrongState, "网络尚未关闭，请先关闭再绑定本地端口（当前状态为 %1）"},
        {F::ListenUnbound, E::WrongState, "监听之前要先绑定TCP本地端口（当前状态为 %1）"},
        {F::AcceptWhileOpen, E::WrongState, "网络尚未关闭，不能接受新的连接（当前状态为 %1）"},
        {F::NoSuchRequest, E::InvalidArg, "没有编号为 %1 的连接请求在等待接受"},
        {F::ClientLeftBeforeAccept, E::ConnectionAborted, "客户端 %1 在连接被接受之前已断开"},

        {F::NotConnected, E::NotConnected, "网络没有连接，请先连接再发送"},
        {F::FileOverUdp, E::NotConnected, "文件只能通过TCP连接发送"},
        {F::SendQueueFull, E::NoBufferSpace,
         "对方没有接收数据：还有 %1 字节等待发送，这些数据发出之前不再发送新的数据"},
        {F::LinkEnded, E::Shutdown, "连接已经结束，不能再发送"},
        {F::UdpNotOpen, E::NotConnected, "UDP端口没有打开，请先打开再发送"},
        {F::RemoteHostNotAddress, E::AddressNotAvailable,
         "远程主机“%1”不是IP地址，请输入点分格式的地址，例如127.0.0.1"},
        {F::RemoteHostIPv6, E::AddressNotAvailable, "远程主机 %1 是IPv6地址，UDP只能发往IPv4地址"},
        {F::SendToPortZero, E::AddressNotAvailable, "不能发送到端口0，请输入1到65535之间的远程端口"},
        {F::DatagramTooLong, E::MessageTooLong, "数据报太大（%1字节，最大%2字节）"},
    };
    return table;
}

static const SocketFailureEntry &entryOf(SocketFailure failure)
{
    for (const SocketFailureEntry &e : socketFailureTable()) {
        if (e.failure == failure)
            return e;
    }
    // A new failure needs its row in the table: a build with assertions stops here, while one
    // without them goes on with the last row's number and text.
    Q_ASSERT_X(false, "entryOf", "a failure without a row in the table");
    return socketFailureTable().constLast();
}

int socketFailureNumber(SocketFailure failure)
{
    return entryOf(failure).number;
}

QString socketFailureText(SocketFailure failure, const QStringList &values)
{
    const QString pattern = QString::fromUtf8(entryOf(failure).text);
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A placeholder is '%' and exactly one digit from 1 to 9, so "%10" reads as %1 followed by
        // a 0. A '%' at the end or before another character is copied as it stands.
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1) >= u'1' && pattern.at(i + 1) <= u'9') {
            // The digit's distance from '1' is the index, so %2 takes the second value. When the
            // list is too short, value() gives an empty string and the placeholder simply
            // disappears.
            text += values.value(pattern.at(i + 1).unicode() - u'1');
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

Failure failure(SocketFailure f, const QStringList &values)
{
    return {socketFailureNumber(f), socketFailureText(f, values)};
}

void throwFailure(const Failure &f)
{
    throw AppError(f.number, f.description);
}

void throwFailure(SocketFailure f, const QStringList &values)
{
    throwFailure(failure(f, values));
}

QString endpointText(const QString &host, qint32 port)
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

namespace {

// Qt's text of an error, untranslated or in the translation Qt may have loaded.
bool sameText(const QString &qtText, const char *english)
{
    return qtText == QLatin1String(english)
        || qtText == QCoreApplication::translate("QNativeSocketEngine", english);
}

} // namespace

Failure describe(QAbstractSocket::SocketError e, const QString &qtText, const QString &host, qint32 port)
{
    const QString peer = endpointText(host, port);
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return failure(F::ConnectionRefused, {peer});
    case QAbstractSocket::RemoteHostClosedError:
        return failure(F::ConnectionReset, {peer});
    case QAbstractSocket::HostNotFoundError:
        return failure(F::HostNotFound, {host});
    case QAbstractSocket::SocketTimeoutError:
        return failure(F::TimedOut, {peer});
    case QAbstractSocket::SocketAccessError:
        return failure(F::AccessDenied);
    case QAbstractSocket::SocketResourceError:
        return failure(F::OutOfResources);
    case QAbstractSocket::DatagramTooLargeError:
        return failure(F::DatagramRefused, {QString::number(DatagramQueue::kMaxDatagram)});
    case QAbstractSocket::AddressInUseError:
        return failure(F::AddressInUse);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return failure(F::AddressNotAvailable);
    case QAbstractSocket::NetworkError:
        // Qt reports these three as one error and tells them apart only in its text.
        if (sameText(qtText, "Network unreachable"))
            return failure(F::NetworkUnreachable, {host});
        if (sameText(qtText, "Host unreachable"))
            return failure(F::HostUnreachable, {host});
        if (sameText(qtText, "Connection timed out"))
            return failure(F::TimedOut, {peer});
        break;
    default:
        break;
    }
    return failure(F::ConnectionAborted, {peer});
}

Failure describeBind(QAbstractSocket::SocketError e, quint16 port)
{
    const QString p = QString::number(port);
    switch (e) {
    case QAbstractSocket::AddressInUseError:
        return failure(F::PortInUse, {p});
    case QAbstractSocket::SocketAccessError:
        return failure(F::PortReserved, {p});
    case QAbstractSocket::SocketAddressNotAvailableError:
        return failure(F::PortNotBindable, {p});
    default:
        return failure(F::PortNotOpened, {p});
    }
}
