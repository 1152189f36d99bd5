#pragma once
// Messages of the send paths.
#include "codec/AppError.h"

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

// A send that the socket refused, told apart from a failure before any socket call (a text
// too long to count, say), which stays a plain AppError.
struct SendRefused : AppError {
    using AppError::AppError;
};

// What the user is told when the socket refuses a send: the socket's reason, and that
// nothing was sent; for example "数据报太大（100000字节，最大65507字节），没有发送。".
inline QString MsgSendRefused(const QString &reason)
{
    QString r = reason.trimmed();
    while (!r.isEmpty() && QStringLiteral("。.！!；;，,").contains(r.back()))
        r.chop(1);
    return r + QStringLiteral("，没有发送。");
}
