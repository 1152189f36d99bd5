// The socket component's failures: their numbers and Chinese descriptions.
#include "support/CoreSupport.h"

#include "net/Winsock.h"
#include "net/WinsockErrors.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using F = SocketFailure;
// Makes the enum usable as the type of a test data column, for addColumn() here and QFETCH below.
// The macro has to stand at global scope, outside the test class.
Q_DECLARE_METATYPE(SocketFailure)

class tst_WinsockErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before numberAndText() and then runs that method once for each row.
    void numberAndText_data()
    {
        QTest::addColumn<SocketFailure>("failure");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The values are streamed in the order of the addColumn() calls above. Both descriptions
        // and place names hold non-ASCII text, hence fromUtf8() for the plain literals.
        auto row = [](const char *name, F f, const QStringList &values, int number, const char *text) {
            QTest::newRow(name) << f << values << number << QString::fromUtf8(text);
        };
        const QStringList peer{QStringLiteral("127.0.0.1:36649")};
        row("refused", F::ConnectionRefused, peer, 10061, "连接被拒绝（127.0.0.1:36649 没有程序在监听此端口）");
        row("reset", F::ConnectionReset, peer, 10054, "连接被对方（127.0.0.1:36649）重置");
        row("timed out", F::TimedOut, peer, 10060, "连接 127.0.0.1:36649 超时：对方主机没有应答，请检查地址和网络");
        row("host not found", F::HostNotFound, {QStringLiteral("nohost")}, 11001,
            "找不到主机“nohost”：无法解析这个名称，请检查名称或直接输入IP地址");
        row("aborted", F::ConnectionAborted, peer, 10053, "与 127.0.0.1:36649 的连接因网络错误而中断");
        row("host unreachable", F::HostUnreachable, {QStringLiteral("127.0.0.1")}, 10065,
            "无法到达主机 127.0.0.1，请检查地址和网线");
        row("network unreachable", F::NetworkUnreachable, {QStringLiteral("127.0.0.1")}, 10051,
            "网络不可达：没有通往 127.0.0.1 的路由，请检查网络设置");
        row("out of resources", F::OutOfResources, {}, 10055,
            "系统网络资源不足（打开的连接太多或缓冲区已满），请关闭其他连接后再试");
        row("port in use", F::PortInUse, {QStringLiteral("1000")}, 10048,
            "本地端口 1000 已被占用，请换一个端口，或关闭正在使用它的程序");
        row("port reserved", F::PortReserved, {QStringLiteral("80")}, 10013,
            "本地端口 80 由系统保留（1024以下的端口需要管理员权限），请选择1024以上的端口");
        row("not a port", F::NotAPort, {QStringLiteral("12a")}, 10022, "“12a”不是端口号，请输入0到65535之间的整数");
        // Two values, used in order: the word for the side, then the port, giving “远程端口 70000”.
        // The number 10022 is shared with the row above, so only the text tells these two failures
        // apart.
        row("port out of range", F::PortOutOfRange, {QStringLiteral("远程"), QStringLiteral("70000")}, 10022,
            "远程端口 70000 超出范围，请输入0到65535之间的整数");
        row("connect while open", F::ConnectWhileOpen, {QStringLiteral("7")}, 40006,
            "网络尚未关闭，请先关闭再连接（当前状态为 7）");
        row("not connected", F::NotConnected, {}, 10057, "网络没有连接，请先连接再发送");
        row("link ended", F::LinkEnded, {}, 10058, "连接已经结束，不能再发送");
        // 67108864 is 64 * 1024 * 1024 bytes. The number equals that of "out of resources", but
        // the text differs.
        row("send queue full", F::SendQueueFull, {QStringLiteral("67108864")}, 10055,
            "对方没有接收数据：还有 67108864 字节等待发送，这些数据发出之前不再发送新的数据");
        row("not an address", F::RemoteHostNotAddress, {QStringLiteral("localhost")}, 10049,
            "远程主机“localhost”不是IP地址，请输入点分格式的地址，例如127.0.0.1");
        // 65507 is the largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of
        // UDP header. 65508 is therefore the first length that is too long.
        row("datagram too long", F::DatagramTooLong, {QStringLiteral("65508"), QStringLiteral("65507")}, 10040,
            "数据报太大（65508字节，最大65507字节）");
        // A value is put in as it is, even when it looks like a place holder.
        row("value with %2", F::DatagramTooLong, {QStringLiteral("%2"), QStringLiteral("9")}, 10040,
            "数据报太大（%2字节，最大9字节）");
    }

    void numberAndText()
    {
        QFETCH(SocketFailure, failure);
        QFETCH(QStringList, values);
        QTEST(socketFailureNumber(failure), "number");
        // Putting the values in one after another would fail the "%2" row: the second value, 9,
        // would also replace the "%2" brought in by the first.
        QTEST(socketFailureText(failure, values), "text");
    }

    // Every failure has one row, and its text is plain Chinese: no English words, only
    // the names of the protocols and address kinds.
    void everyTextIsChinese()
    {
        const auto &table = socketFailureTable();
        QSet<int> seen;
        for (const SocketFailureEntry &e : table)
            seen << int(e.failure);
        // A failure listed twice would leave the set smaller than the table.
        QCOMPARE(seen.size(), table.size());
        // Together with the check above this shows that no failure is left out. It holds only
        // while the enumerators count up from 0 without gaps and DatagramTooLong is the last; one
        // added after it must take its place here.
        QCOMPARE(table.size(), int(F::DatagramTooLong) + 1);

        static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
        // A match ends at the first character that is not a letter, so "IPv4" is found as "IPv".
        static const QSet<QString> allowed{QStringLiteral("TCP"), QStringLiteral("UDP"), QStringLiteral("IP"),
                                           QStringLiteral("IPv")};
        for (const SocketFailureEntry &e : table) {
            // The table's text is checked before values are put in, so a host name such as
            // "localhost" cannot trip the word check.
            const QString text = QString::fromUtf8(e.text);
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), e.text);
            for (const QRegularExpressionMatch &m : word.globalMatch(text))
                QVERIFY2(allowed.contains(m.captured()), e.text);
            QVERIFY2(e.number > 0, e.text);
        }
    }
};

// No GUI application object is created, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_WinsockErrors)
#include "tst_winsockerrors.moc"
