#pragma once
// Messages of the send paths.
#include "net/PendingSends.h"

#include <QList>
#include <QString>

inline const QString MsgNotConnected = QStringLiteral("网络通信没有建立，因此不能操作！请检查网络是否通畅。");
inline const QString MsgNotConnectedRealtime = QStringLiteral("网络通信没有建立，无法发送数据！");
inline const QString MsgNoConnection = QStringLiteral("网络没有连接，因此不能操作！请检查网络是否通畅。");
// Our own wording, where the send would otherwise fail in silence.
inline const QString MsgTextTooLong = QStringLiteral("发送区的文字太长（超过32767字节），没有发送。请分段发送。");
inline const QString MsgBadInterval = QStringLiteral("自动发送的间隔必须是0到65535之间的整数（毫秒），请重新输入！");
inline const QString MsgFileUnreadable = QStringLiteral("文件无法打开或读取，没有发送。");
inline const QString MsgFileTooLong = QStringLiteral("文件太大（超过2147483647字节），没有发送。");
// Reading a file failed while it was being sent: the rest of it was not sent.
inline QString MsgFileReadFailed(qint64 sent)
{
    return QStringLiteral("读取文件时出错，文件发送已中止。已发送 %1 字节。").arg(sent);
}
// The link ended before the whole file had gone out: `sent` of its bytes did.
inline QString MsgFileCut(qint64 sent)
{
    return QStringLiteral("连接已断开，文件没有全部发出，文件发送已中止。已发送 %1 字节。").arg(sent);
}

// What the user is told when the socket refuses a send: the socket's reason, and that
// nothing was sent; for example "数据报太大（100000字节，最大65507字节），没有发送。".
inline QString MsgSendRefused(const QString &reason)
{
    QString r = reason.trimmed();
    while (!r.isEmpty() && QStringLiteral("。.！!；;，,").contains(r.back()))
        r.chop(1);
    return r + QStringLiteral("，没有发送。");
}

// A file the socket refused to take: why, and which file; for example
// "连接已经结束，不能再发送，文件“data.bin”没有发送。".
inline QString MsgFileRefused(const QString &name, const QString &reason)
{
    // The reason as the other refusals give it, then the file in place of their ending.
    const QString ending = QStringLiteral("，没有发送。");
    return MsgSendRefused(reason).chopped(ending.size()) + QStringLiteral("，文件“%1”没有发送。").arg(name);
}
// The same at a tick of the repeat-file dialog, whose run stops there.
inline QString MsgRepeatFileRefused(const QString &name, const QString &reason)
{
    return MsgFileRefused(name, reason).chopped(1) + QStringLiteral("，循环发送已停止。");
}

// One message for all the sends of files that the end of a link stopped short: one alone is
// told as before; of several, what went of each (at most the first few listed) and in all.
inline QString MsgFilesCut(const QList<PendingSends::Cut> &cuts)
{
    qint64 sends = 0, sent = 0, length = 0;
    for (const PendingSends::Cut &c : cuts) {
        sends += c.sends;
        sent += c.sent;
        length += c.length;
    }
    if (sends == 1)
        return MsgFileCut(sent);
    const auto of = [](qint64 went, qint64 all) {
        return QStringLiteral("已发送 %1 字节（共 %2 字节）").arg(went).arg(all);
    };
    if (cuts.size() == 1)
        return QStringLiteral("连接已断开，“%1”的 %2 次发送没有全部发出，文件发送已中止。")
                   .arg(cuts.first().name, QString::number(sends))
               + of(sent, length) + QStringLiteral("。");
    const auto named = [](const PendingSends::Cut &c) {
        return c.sends > 1 ? QStringLiteral("“%1”（%2次）").arg(c.name, QString::number(c.sends))
                           : QStringLiteral("“%1”").arg(c.name);
    };
    QString text = QStringLiteral("连接已断开，%1个文件没有全部发出，文件发送已中止：").arg(sends);
    constexpr qsizetype listed = 8;
    for (qsizetype i = 0; i < cuts.size() && i < listed; ++i)
        text += QLatin1Char('\n') + named(cuts[i]) + of(cuts[i].sent, cuts[i].length);
    if (cuts.size() > listed) {
        PendingSends::Cut rest;
        for (qsizetype i = listed; i < cuts.size(); ++i) {
            rest.sends += cuts[i].sends;
            rest.sent += cuts[i].sent;
            rest.length += cuts[i].length;
        }
        text += QStringLiteral("\n其余 %1 个文件").arg(rest.sends) + of(rest.sent, rest.length);
    }
    text += QStringLiteral("\n合计") + of(sent, length) + QStringLiteral("。");
    return text;
}
