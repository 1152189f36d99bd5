#pragma once
// The traffic totals: 32-bit signed counts of bytes received and sent, and the texts of
// the status panels that show them.
#include <QString>
#include <QtGlobal>

// Adds n to total. When the result would leave the 32-bit signed range the total keeps
// its value and AppError(Overflow) is thrown.
void addToTotal(qint32 &total, qint64 n);

inline QString recvPanelText(qint32 total) { return QStringLiteral("收到:") + QString::number(total); }
inline QString sendPanelText(qint32 total) { return QStringLiteral("发送:") + QString::number(total); }
