// The send and receive areas break lines anywhere only while they hold a very long run
// without a blank, and at word boundaries otherwise.
#include "support/TestSupport.h"

#include "platform/IpAddressEdit.h"
#include "platform/LongLineWrap.h"
#include "app/frmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QtTest>

class tst_LongLineWrap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasLongRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longRun");
        const qsizetype n = LongLineWrap::LongRun;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("just the limit") << QString(n, u'x') << false;
        QTest::newRow("one past the limit") << QString(n + 1, u'x') << true;
        QTest::newRow("blank in the middle") << QString(n, u'x') + u' ' + QString(n, u'x') << false;
        QTest::newRow("line break in the middle") << QString(n, u'x') + u'\n' + QString(n, u'x') << false;
        QTest::newRow("long run after words") << QStringLiteral("a b c ") + QString(n + 1, u'5') << true;
    }
    void hasLongRun()
    {
        QFETCH(QString, text);
        QTEST(LongLineWrap::hasLongRun(text), "longRun");
    }

    // Pasted as a user would, removed by deleting a character, then by breaking the run.
    void areasFollowWhatTheyHold()
    {
        MsgRecorder rec;
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        for (QPlainTextEdit *area : {w.ui().TxtSend, w.ui().TxtRecv}) {
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            area->setFocus();
            QGuiApplication::clipboard()->setText(QStringLiteral("ab ") + QString(LongLineWrap::LongRun + 1, u'5'));
            QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAnywhere);
            QTest::keyClick(area, Qt::Key_Backspace);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            QTest::keyClick(area, Qt::Key_5);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAnywhere);
            QTest::keyClick(area, Qt::Key_Left);
            QTest::keyClick(area, Qt::Key_Left);
            QTest::keyClick(area, Qt::Key_Space);
            QCOMPARE(area->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
    }
};

QTEST_MAIN(tst_LongLineWrap)
#include "tst_longlinewrap.moc"
