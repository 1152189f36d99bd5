// The file senders' own messages: a file the socket refused, and the one message that tells
// the sends of files a link's end stopped short.
#include "transfer/Messages.h"

#include <QtTest>

using Cut = PendingSends::Cut;

class tst_FileMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesCut_data()
    {
        QTest::addColumn<QList<Cut>>("cuts");
        QTest::addColumn<QString>("text");
        QTest::newRow("one send: the message of one file")
            << QList<Cut>{{QStringLiteral("a.bin"), 1, 100, 40}} << MsgFileCut(40);
        QTest::newRow("one file sent again and again")
            << QList<Cut>{{QStringLiteral("a.bin"), 3, 300, 40}}
            << QStringLiteral("连接已断开，“a.bin”的 3 次发送没有全部发出，文件发送已中止。已发送 40 字节（共 300 字节）。");
        QTest::newRow("a name that looks like a placeholder")
            << QList<Cut>{{QStringLiteral("%2%1.bin"), 3, 300, 0}, {QStringLiteral("%1.bin"), 2, 20, 0}}
            << QStringLiteral("连接已断开，5个文件没有全部发出，文件发送已中止：\n“%2%1.bin”（3次）已发送 0 字节（共 300 字节）\n"
                              "“%1.bin”（2次）已发送 0 字节（共 20 字节）\n合计已发送 0 字节（共 320 字节）。");
        QTest::newRow("several files, each listed")
            << QList<Cut>{{QStringLiteral("a.bin"), 1, 100, 40}, {QStringLiteral("b.bin"), 2, 20, 0}}
            << QStringLiteral("连接已断开，3个文件没有全部发出，文件发送已中止：\n"
                              "“a.bin”已发送 40 字节（共 100 字节）\n"
                              "“b.bin”（2次）已发送 0 字节（共 20 字节）\n"
                              "合计已发送 40 字节（共 120 字节）。");
        QList<Cut> many;
        QString listed;
        for (int i = 1; i <= 10; ++i) {
            many.append({QStringLiteral("f%1.bin").arg(i), 1, 10, i == 1 ? 5 : 0});
            if (i <= 8)
                listed += QStringLiteral("\n“f%1.bin”已发送 %2 字节（共 10 字节）").arg(i).arg(i == 1 ? 5 : 0);
        }
        QTest::newRow("more files than are listed: the rest in all")
            << many
            << QStringLiteral("连接已断开，10个文件没有全部发出，文件发送已中止：") + listed
                   + QStringLiteral("\n其余 2 个文件已发送 0 字节（共 20 字节）\n合计已发送 5 字节（共 100 字节）。");
    }

    void filesCut()
    {
        QFETCH(QList<Cut>, cuts);
        QFETCH(QString, text);
        QCOMPARE(MsgFilesCut(cuts), text);
    }

    // The refusals name the file after the socket's reason, as the other refusals give it.
    void refusals()
    {
        const QString reason = QStringLiteral("连接已经结束，不能再发送");
        QCOMPARE(MsgFileRefused(QStringLiteral("a.bin"), reason),
                 QStringLiteral("连接已经结束，不能再发送，文件“a.bin”没有发送。"));
        QCOMPARE(MsgRepeatFileRefused(QStringLiteral("a.bin"), reason + QStringLiteral("。")),
                 QStringLiteral("连接已经结束，不能再发送，文件“a.bin”没有发送，循环发送已停止。"));
    }
};

QTEST_GUILESS_MAIN(tst_FileMessages)
#include "tst_filemessages.moc"
