// Large pastes into the send area, as a user makes them: the text put on the clipboard,
// Ctrl+V into the real window's send area, then keys typed after it (real key events) and
// 手动发送 clicked, each timed to a painted window. Three kinds of text at 1, 10 and
// 100 MiB: lines of words (text mode), rows of hex pairs and one hex line without a blank
// (both with 十六进制发送 ticked, as hex is pasted to be sent as hex). Against the same keys
// and the same click on the empty area of a fresh window in the same run, printing ratios,
// and beside the same paste and keys in a bare QPlainTextEdit of the send area's size (what
// the widget itself costs).
// The window is a TCP client of a loopback sink that reads what arrives.
// BRISKLANE_PASTE_MIB="10,100" and BRISKLANE_PASTE_KINDS="lines,rows,line" choose sizes and
// kinds (for profiling one of them); all by default.
#include "Bench.h"
#include "BenchLink.h"

#include "platform/IpAddressEdit.h"
#include "platform/MsgBox.h"
#include "platform/TextBoxText.h"
#include "app/frmMain.h"
#include "net/Winsock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype MiB = 1 << 20;

// The keys typed after a paste: hex digits, so that no kind of text gains a blank.
const char TypedKeys[] = "0A1B2C3D";

enum class Kind { TextLines, HexRows, LongLine };

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::TextLines: return "lines of words";
    case Kind::HexRows: return "hex rows";
    case Kind::LongLine: return "one hex line";
    }
    return "";
}

// `units` characters of the kind, lines ending in a line feed as the clipboard carries them.
QString sample(Kind kind, qsizetype units)
{
    QString s;
    s.reserve(units);
    if (kind == Kind::LongLine) {
        const char16_t digits[] = u"0123456789ABCDEF";
        s.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            s[i] = QChar(digits[(i * 7 + i / 16) % 16]);
        return s;
    }
    QString line;
    if (kind == Kind::TextLines) {
        line = QStringLiteral("lorem ipsum dolor sit amet 0123456789 consectetur adipiscing\n");
    } else {
        for (int i = 0; i < 16; ++i)
            line += QStringLiteral("%1 ").arg(i * 17, 2, 16, QChar(u'0')).toUpper();
        line.back() = u'\n';
    }
    while (s.size() < units)
        s += line;
    s.truncate(units);
    return s;
}

// Lets the window finish what the last event started: pending events and a full paint.
void settle(QPlainTextEdit *edit)
{
    QCoreApplication::processEvents();
    edit->viewport()->repaint();
    QCoreApplication::processEvents();
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct KeyFigures {
    double medianMs = 0;
    double maxMs = 0;
};

KeyFigures typeKeys(QPlainTextEdit *edit)
{
    std::vector<double> ms;
    for (const char *k = TypedKeys; *k; ++k) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(edit, *k);
        settle(edit);
        ms.push_back(msSince(t));
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// Seconds the paste holds a bare edit of the given size, and its keys. A line without a
// blank is laid out breaking anywhere, as the send area does (at word boundaries the bare
// edit lays it out in a time that grows with the square of its length).
std::pair<double, KeyFigures> bareEdit(const QSize &size, const QString &text, bool anywhere)
{
    QPlainTextEdit edit;
    edit.resize(size);
    if (anywhere)
        edit.setWordWrapMode(QTextOption::WrapAnywhere);
    edit.show();
    edit.setFocus();
    QGuiApplication::clipboard()->setText(text);
    settle(&edit);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    settle(&edit);
    const double paste = msSince(t) / 1000;
    return {paste, typeKeys(&edit)};
}

// The time from the click on 手动发送 to a painted window, and what the window answered.
double clickSend(Link &win, QString &answer)
{
    QStringList told;
    setMsgBoxHook([&](const QString &t) { told << t; });
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(win.w.ui().CmdSend, Qt::LeftButton);
    settle(win.w.ui().TxtSend);
    const double ms = msSince(t);
    setMsgBoxHook([](const QString &m) { std::printf("  [message] %s\n", qPrintable(m)); });
    answer = told.isEmpty() ? QStringLiteral("(sent, no message)") : told.join(QStringLiteral(" | "));
    return ms;
}

// The sizes and kinds chosen in the environment, or all of them.
std::vector<qsizetype> chosenSizes()
{
    std::vector<qsizetype> sizes;
    for (const QString &n : qEnvironmentVariable("BRISKLANE_PASTE_MIB").split(u',', Qt::SkipEmptyParts))
        sizes.push_back(n.toLongLong());
    if (sizes.empty())
        sizes = {1, 10, 100};
    return sizes;
}

std::vector<Kind> chosenKinds()
{
    const QStringList names = qEnvironmentVariable("BRISKLANE_PASTE_KINDS").split(u',', Qt::SkipEmptyParts);
    std::vector<Kind> kinds;
    for (const auto &[name, kind] : {std::pair{"lines", Kind::TextLines}, {"rows", Kind::HexRows}, {"line", Kind::LongLine}}) {
        if (names.isEmpty() || names.contains(QLatin1String(name)))
            kinds.push_back(kind);
    }
    return kinds;
}

void run()
{
    std::printf("  keys: \"%s\" typed one by one after the paste; per key from the key event to the painted "
                "window, median and slowest, ratio of the median to the same keys on an empty area\n",
                TypedKeys);
    std::printf("  paste: from Ctrl+V to the painted window; memory: the peak during the paste and what stays "
                "after it, over the resident memory before it\n");
    for (Kind kind : chosenKinds()) {
        const bool hex = kind != Kind::TextLines;
        KeyFigures empty;
        double emptySend = 0;
        QString emptyAnswer;
        {
            Link win;
            if (!win.open()) {
                std::printf("  (no loopback link)\n");
                return;
            }
            if (hex)
                win.w.ui().CheckSend->setChecked(true);
            win.w.ui().TxtSend->setFocus();
            empty = typeKeys(win.w.ui().TxtSend);
            win.w.ui().TxtSend->clear();
            settle(win.w.ui().TxtSend);
            emptySend = clickSend(win, emptyAnswer);
        }
        std::printf("  %s%s: empty area, key median %.2f ms, slowest %.2f ms; 手动发送 %.1f ms\n", kindName(kind),
                    hex ? " (hex send)" : "", empty.medianMs, empty.maxMs, emptySend);
        std::printf("  %8s %9s %9s %9s %9s %10s %10s %7s %10s %9s  %s\n", "size", "paste s", "bare s", "peak MiB",
                    "held MiB", "key med ms", "key max ms", "ratio", "bare key", "send ms", "answer");
        std::fflush(stdout);
        for (qsizetype mib : chosenSizes()) {
            const QString text = sample(kind, mib * MiB);
            double paste = 0, peak = 0, held = 0, send = 0;
            KeyFigures keys;
            QString answer;
            QSize areaSize;
            {
                Link win;
                if (!win.open())
                    return;
                if (hex)
                    win.w.ui().CheckSend->setChecked(true);
                QPlainTextEdit *area = win.w.ui().TxtSend;
                areaSize = area->size();
                area->setFocus();
                QGuiApplication::clipboard()->setText(text);
                settle(area);
                // What earlier runs freed goes back to the system first, so that the paste's
                // memory is not hidden in it.
                malloc_trim(0);
                const double before = residentMemoryMiB();
                startNewMemoryPeak();
                QElapsedTimer t;
                t.start();
                QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
                settle(area);
                paste = msSince(t) / 1000;
                peak = peakMemoryMiB() - before;
                held = residentMemoryMiB() - before;
                if (textBoxLength(area) != mib * MiB || textBoxRawText(area) != QString(text).replace(u'\n', QChar::ParagraphSeparator))
                    std::printf("  (the paste did not arrive whole)\n");
                keys = typeKeys(area);
                send = clickSend(win, answer);
                QGuiApplication::clipboard()->clear();
            }
            const auto [barePaste, bareKeys] = bareEdit(areaSize, text, kind == Kind::LongLine);
            QGuiApplication::clipboard()->clear();
            std::printf("  %5lld MiB %9.2f %9.2f %9.0f %9.0f %10.2f %10.2f %6.0fx %10.2f %9.1f  %s\n",
                        static_cast<long long>(mib), paste, barePaste, peak, held, keys.medianMs, keys.maxMs,
                        keys.medianMs / empty.medianMs, bareKeys.medianMs, send, qPrintable(answer));
            std::fflush(stdout);
        }
    }
}

const BenchRegistrar registrar("paste", run);

} // namespace
