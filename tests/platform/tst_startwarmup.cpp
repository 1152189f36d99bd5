// The start's warm-up thread: whatever the order of the calls the program and its error
// paths make (the application object made or not, finish() called or left to the
// destructor, called twice), the thread ends and nothing hangs. main() runs it as the
// program does, around the application object.
#include "platform/StartWarmUp.h"

#include <QApplication>
#include <QtTest>

class tst_StartWarmUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callOrders_data()
    {
        // r = applicationReady(), f = finish(); the destructor follows.
        QTest::addColumn<QString>("calls");
        QTest::newRow("ready, finish") << "rf";
        QTest::newRow("ready only") << "r";
        QTest::newRow("finish only") << "f";
        QTest::newRow("nothing") << "";
        QTest::newRow("finish, ready, finish") << "frf";
        QTest::newRow("ready twice, finish twice") << "rrff";
    }

    void callOrders()
    {
        QFETCH(QString, calls);
        StartWarmUp warmUp;
        for (const QChar c : calls) {
            if (c == u'r')
                warmUp.applicationReady();
            else
                warmUp.finish();
        }
    }
};

int main(int argc, char **argv)
{
    StartWarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.applicationReady();
    warmUp.finish();
    tst_StartWarmUp t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startwarmup.moc"
