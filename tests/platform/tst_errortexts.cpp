// The descriptions of the program's errors are Chinese, whichever routine raises them and
// whichever way a handler hands them on: our own numbers, the socket's failures and
// running out of memory.
#include "support/TestSupport.h"

#include "codec/AppError.h"
#include "codec/ModPubFun.h"
#include "codec/PortText.h"
#include "net/Winsock.h"
#include "net/WinsockErrors.h"
#include "platform/CommonDialog.h"
#include "platform/IntervalTimer.h"
#include "platform/Lamps.h"
#include "transfer/Totals.h"

#include <QtTest>
#include <functional>

namespace {

// No Latin letter at all: the texts name no English word, not even a short one.
bool chinese(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return !text.trimmed().isEmpty() && !text.contains(latin);
}

} // namespace

class tst_ErrorTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every number of our own has a Chinese description of its own.
    void everyNumber()
    {
        QSet<QString> texts;
        for (int n : AppErr::Numbers) {
            const QString t = AppErr::text(n);
            QVERIFY2(chinese(t), qPrintable(QStringLiteral("%1: %2").arg(n).arg(t)));
            QVERIFY2(t != AppErr::text(-1), qPrintable(QString::number(n)));
            texts << t;
            QCOMPARE(AppError(n).Description, t);
            QCOMPARE(QString::fromStdString(AppError(n).what()), t);
        }
        QCOMPARE(texts.size(), qsizetype(std::size(AppErr::Numbers)));
        QVERIFY(chinese(AppErr::text(-1)));
    }

    // What each routine that fails raises, as a handler receives it.
    void raised_data()
    {
        QTest::addColumn<std::function<void()>>("routine");
        QTest::addColumn<int>("number");
        QTest::newRow("byte count past 32767") << std::function<void()>([] {
            ModPubFun::CountBytes(QString(40000, QLatin1Char('a')), 0);
        }) << AppErr::Overflow;
        QTest::newRow("hex pair not hex") << std::function<void()>([] {
            QString pair = QStringLiteral("G1");
            ModPubFun::HexPairToByte(pair);
        }) << AppErr::InvalidProcedureCall;
        QTest::newRow("port not a number") << std::function<void()>([] {
            portTextToLong(QStringLiteral("abc"));
        }) << AppErr::TypeMismatch;
        QTest::newRow("port past 32 bits") << std::function<void()>([] {
            portTextToLong(QStringLiteral("99999999999"));
        }) << AppErr::Overflow;
        QTest::newRow("total past 32 bits") << std::function<void()>([] {
            qint32 total = 2147483647;
            addToTotal(total, 1);
        }) << AppErr::Overflow;
        QTest::newRow("timer interval out of range") << std::function<void()>([] {
            IntervalTimer t;
            t.setInterval(65536);
        }) << AppErr::InvalidPropertyValue;
        QTest::newRow("lamp picture 3") << std::function<void()>([] { lampImage(3, 1.0); })
                                        << AppErr::IndexOutOfBounds;
        QTest::newRow("file dialog cancelled") << std::function<void()>([] {
            CommonDialog::setHook([](const CommonDialog &) { return QString(); });
            CommonDialog dlg;
            dlg.CancelError = true;
            struct Restore {
                ~Restore() { CommonDialog::setHook({}); }
            } restore;
            dlg.ShowOpen(nullptr);
        }) << AppErr::CancelSelected;
        QTest::newRow("socket: send while closed") << std::function<void()>([] {
            Winsock w;
            w.SendData(QByteArrayLiteral("x"));
        }) << socketFailureNumber(SocketFailure::NotConnected);
        QTest::newRow("socket: connect without a host") << std::function<void()>([] {
            Winsock w;
            w.setRemotePort(1);
            w.Connect();
        }) << socketFailureNumber(SocketFailure::NoRemoteHost);
    }

    void raised()
    {
        QFETCH(std::function<void()>, routine);
        QFETCH(int, number);
        bool threw = false;
        try {
            routine();
        } catch (const AppError &e) {
            threw = true;
            QCOMPARE(e.Number, number);
            QVERIFY2(chinese(e.Description), qPrintable(e.Description));
        }
        QVERIFY(threw);
    }

    // Running out of memory reaches a routine's failure handler as a Chinese text too.
    void outOfMemoryHandedOn()
    {
        int number = 0;
        QString text;
        guardRoutine([] { throw std::bad_alloc(); },
                     [&](int n, const QString &t) {
                         number = n;
                         text = t;
                     });
        QCOMPARE(number, AppErr::OutOfMemory);
        QCOMPARE(text, AppErr::text(AppErr::OutOfMemory));
    }
};

QTEST_MAIN(tst_ErrorTexts)
#include "tst_errortexts.moc"
