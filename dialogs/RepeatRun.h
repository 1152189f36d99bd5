#pragma once
// What the two repeat senders (string and file) have in common: their messages, reading
// the interval and count texts, the progress of one run and how a progress bar shows it,
// and the placement against the owner's right edge.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace RepeatRun {

// --- Messages of our own wording (the cases the dialogs would otherwise fail on) ---
inline const QString MsgBadInterval = QStringLiteral("时间间隔必须是0到32767之间的整数（毫秒），请重新输入！");
inline const QString MsgBadCount = QStringLiteral("发送次数必须是1到2147483647之间的整数，请重新输入！");
inline const QString MsgSendFailed = QStringLiteral("数据发送失败，循环发送已停止。");
inline const QString MsgTotalFull = QStringLiteral("发送计数已达上限，无法继续累计，循环发送已停止。请先将计数器清零。");
inline const QString MsgStringTooLong = QStringLiteral("循环发送的字符串太长（超过32767字节），没有发送，循环发送已停止。");
inline const QString MsgFileUnreadable = QStringLiteral("无法读取所选文件，请检查文件是否存在并且可以读取！");
inline const QString MsgFileEmpty = QStringLiteral("所选文件是空文件，没有可发送的数据！");

// --- Messages of the dialogs themselves ---
inline const QString MsgFinished = QStringLiteral("发送完毕！");
inline const QString MsgClosingDuringRun = QStringLiteral("当前正在传送数据，这将导致数据传输中止。");
inline const QString MsgChooseFile = QStringLiteral("请选择文件路径！");

// The interval in milliseconds: a 16-bit whole number, 0 to 32767 (0 is a run that never
// ticks).
std::optional<qint16> readInterval(const QString &text);
// The number of sends: a 32-bit whole number of at least 1.
std::optional<qint32> readCount(const QString &text);

// The state of one run: the sends still to do, and the bar's Max and Value, which are
// single-precision numbers as on the platform's progress bar.
struct Progress {
    qint32 RemainCount = 0;
    float Max = 100.0f;     // the bar's design values
    float Value = 0.0f;

    void start(qint32 count)
    {
        RemainCount = count;
        Max = float(count);
        Value = 0.0f;
    }
    // One send done: counts it and returns the "k/n" text for the status label, where k
    // is the value before this send plus one.
    QString sendDone();
};

// The integer range and position that show Max and Value on a QProgressBar. Counts up
// to BarSteps show exactly; larger ones are scaled to BarSteps steps.
inline constexpr int BarSteps = 100000;
struct BarSetting {
    int maximum;
    int value;
};
BarSetting mapToBar(float max, float value);

// The top-left corner of a dialog frame of the given outer width whose right edge lines
// up with the owner's outer right edge and whose top lines up with the owner's top.
QPoint placeAgainstRightEdge(const QRect &ownerFrame, int dialogFrameWidth);

} // namespace RepeatRun
