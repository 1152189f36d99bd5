/*
 * Drives an entry for dotted addresses made of four line edits, first through setText() and
 * Text(), then through simulated keys. The table tests pair what goes in with what Text() reports
 * and, for setText(), with what the fields display, because an empty field reads as 0 but is not
 * shown as one. Keys are sent to the entry as a whole, so these tests also cover how it passes
 * them to the current field and moves between fields. The remaining tests cover clamping on focus
 * loss, change signals, the enabled state and accessible names.
 */
#include "app/IpAddressEdit.h"
#include "support/TestSupport.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TstIpAddressEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setTextText_data();
    void setTextText();
    void typing_data();
    void typing();
    void backspaceAndArrowsCrossFields();
    void clampOnLeavingLastField();
    void textChangedOncePerChange();
    void enabledAndAccessible();
};

// The control on a plain host window at its size in the main window, as it is used there.
struct Shown {
    // The host must stay declared before the entry. Members are destroyed in reverse order, so the
    // entry detaches from its parent first and the host does not try to delete a child that was
    // not made with new.
    QWidget host;
    IpAddressEdit e {&host};
    Shown()
    {
        e.setGeometry(7, 32, 108, 20);
        host.resize(200, 100);
        host.show();
    }
};

static QString shownFields(const IpAddressEdit &e)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << e.field(i)->text();
    return parts.join(QLatin1Char('|'));
}

// The addresses here are only written into the entry and read back; nothing is opened.
void TstIpAddressEdit::setTextText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("design") << "192.168.1.24" << "192.168.1.24" << "192|168|1|24";
    QTest::newRow("zeros") << "0.0.0.0" << "0.0.0.0" << "0|0|0|0";
    QTest::newRow("max") << "255.255.255.255" << "255.255.255.255" << "255|255|255|255";
    QTest::newRow("empty") << "" << "0.0.0.0" << "|||";
    QTest::newRow("three parts") << "1.2.3" << "1.2.3.0" << "1|2|3|";
    QTest::newRow("too many parts") << "1.2.3.4.5" << "1.2.3.4" << "1|2|3|4";
    // A part out of range is dropped when set from code, leaving its field empty; it is not
    // clamped to 255 as a typed one is.
    QTest::newRow("256") << "256.1.2.3" << "0.1.2.3" << "|1|2|3";
    QTest::newRow("four digits") << "1000.1.1.1" << "0.1.1.1" << "|1|1|1";
    QTest::newRow("negative") << "-1.2.3.4" << "0.2.3.4" << "|2|3|4";
    QTest::newRow("letters") << "a.b.c.d" << "0.0.0.0" << "|||";
    QTest::newRow("mixed") << "127.x1.0.1" << "127.0.0.1" << "127||0|1";
    QTest::newRow("leading zeros") << "127.000.0.01" << "127.0.0.1" << "127|0|0|1";
    QTest::newRow("blanks") << " 127 . 0 . 0 . 1 " << "127.0.0.1" << "127|0|0|1";
    QTest::newRow("host name") << "localhost" << "0.0.0.0" << "|||";
}

void TstIpAddressEdit::setTextText()
{
    QFETCH(QString, in);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    IpAddressEdit e;
    // A full address goes in first, so a field that setText() fails to clear shows up as a
    // leftover 9.
    e.setText(QStringLiteral("9.9.9.9"));
    e.setText(in);
    QCOMPARE(e.Text(), text);
    QCOMPARE(shownFields(e), shown);
}

void TstIpAddressEdit::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("loopback") << "127.0.0.1" << "127.0.0.1";
    // Every third digit fills a field, so the keys split as 192, 168, 001 and 024, and the last
    // two read back as 1 and 24.
    QTest::newRow("three digits move on") << "192168001024" << "192.168.1.24";
    // The first dot moves on to the second field; the second dot finds that field empty and must
    // not skip it, so the 2 lands there.
    QTest::newRow("dot in empty field") << "1..2" << "1.2.0.0";
    QTest::newRow("dot after three digits") << "192.168.1.24" << "192.168.1.24";
    QTest::newRow("clamped on moving on") << "300.5" << "255.5.0.0";
    QTest::newRow("letters refused") << "12a.3" << "12.3.0.0";
    // There is no field to move on to, so the dot is ignored and the 5 joins the 4 as 45.
    QTest::newRow("dot in last field") << "1.2.3.4.5" << "1.2.3.45";
}

void TstIpAddressEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Shown s;
    IpAddressEdit &e = s.e;
    QTest::keyClicks(&e, keys);
    QCOMPARE(e.Text(), text);
}

// Typed into the entry only; nothing is opened.
void TstIpAddressEdit::backspaceAndArrowsCrossFields()
{
    Shown s;
    IpAddressEdit &e = s.e;
    QTest::keyClicks(&e, QStringLiteral("1.2"));
    QTest::keyClick(&e, Qt::Key_Backspace); // deletes the 2
    QTest::keyClick(&e, Qt::Key_Backspace); // empty field: back to the end of the first
    QTest::keyClicks(&e, QStringLiteral("0"));
    QCOMPARE(e.Text(), QStringLiteral("10.0.0.0"));

    QTest::keyClick(&e, Qt::Key_Right);     // at the end: into the second field, at its start
    QTest::keyClicks(&e, QStringLiteral("9"));
    QCOMPARE(e.Text(), QStringLiteral("10.9.0.0"));
    QTest::keyClick(&e, Qt::Key_Left);      // inside the field: just the caret
    QTest::keyClick(&e, Qt::Key_Left);      // at the start: back to the end of the first
    // A caret at the start of the field would give 510 here instead of 105.
    QTest::keyClicks(&e, QStringLiteral("5"));
    QCOMPARE(e.Text(), QStringLiteral("105.9.0.0"));
}

void TstIpAddressEdit::clampOnLeavingLastField()
{
    Shown s;
    IpAddressEdit &e = s.e;
    QTest::keyClicks(&e, QStringLiteral("1.2.3.300"));
    QCOMPARE(e.field(3)->text(), QStringLiteral("300"));
    QCOMPARE(e.Text(), QStringLiteral("1.2.3.255")); // read as its clamped value meanwhile
    // The event is sent straight to the field, so the check does not depend on the window system
    // moving the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e.field(3), &out);
    QCOMPARE(e.field(3)->text(), QStringLiteral("255"));
}

void TstIpAddressEdit::textChangedOncePerChange()
{
    IpAddressEdit e;
    QSignalSpy spy(&e, &IpAddressEdit::textChanged);
    // Four fields change, but the address as a whole changes once, so one signal is expected.
    e.setText(QStringLiteral("192.168.1.24"));
    QCOMPARE(spy.count(), 1);
    e.setText(QStringLiteral("192.168.1.24"));
    QCOMPARE(spy.count(), 1); // same address: no change
    e.setText(QStringLiteral("0.0.0.0"));
    e.setText(QString()); // empty fields read as 0: still the same address
    QCOMPARE(spy.count(), 2);
    QTest::keyClicks(&e, QStringLiteral("7"));
    QCOMPARE(spy.count(), 3);
}

void TstIpAddressEdit::enabledAndAccessible()
{
    IpAddressEdit e;
    e.setEnabled(false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!e.field(i)->isEnabled());
    e.setEnabled(true);
    for (int i = 0; i < 4; ++i)
        QVERIFY(e.field(i)->isEnabled());

    QVERIFY(!e.accessibleName().isEmpty());
    // A set drops duplicates, so a size of 4 proves that each field has a name of its own.
    QSet<QString> names;
    for (int i = 0; i < 4; ++i)
        names << e.field(i)->accessibleName();
    QCOMPARE(names.size(), 4);
    QVERIFY(!names.contains(QString()));
}

QTEST_MAIN(TstIpAddressEdit)
#include "tst_ipaddressedit.moc"
