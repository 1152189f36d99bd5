#include "platform/IpAddressEdit.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class tst_IpAddressEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setTextText_data();
    void setTextText();
    void typing_data();
    void typing();
    void wholeAddress_data();
    void wholeAddress();
    void wholeAddressKeptForRightClick();
    void backspaceAndArrowsCrossFields();
    void textChangedOncePerChange();
    void enabledAndAccessible();
};

// The control on a plain host window at its size in the main window, as it is used there,
// after a box that Tab leaves for it.
struct Shown {
    QWidget host;
    QLineEdit before {&host};
    IpAddressEdit e {&host};
    Shown()
    {
        before.setGeometry(7, 4, 108, 20);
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
void tst_IpAddressEdit::setTextText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("design") << "192.168.1.24" << "192.168.1.24" << "192|168|1|24";
    QTest::newRow("zeros") << "0.0.0.0" << "0.0.0.0" << "0|0|0|0";
    QTest::newRow("max") << "255.255.255.255" << "255.255.255.255" << "255|255|255|255";
    QTest::newRow("empty") << "" << "..." << "|||";
    QTest::newRow("three parts") << "1.2.3" << "1.2.3." << "1|2|3|";
    QTest::newRow("too many parts") << "1.2.3.4.5" << "1.2.3.4" << "1|2|3|4";
    QTest::newRow("256") << "256.1.2.3" << ".1.2.3" << "|1|2|3";
    QTest::newRow("four digits") << "1000.1.1.1" << ".1.1.1" << "|1|1|1";
    QTest::newRow("negative") << "-1.2.3.4" << ".2.3.4" << "|2|3|4";
    QTest::newRow("letters") << "a.b.c.d" << "..." << "|||";
    QTest::newRow("mixed") << "127.x1.0.1" << "127..0.1" << "127||0|1";
    QTest::newRow("leading zeros") << "127.000.0.01" << "127.0.0.1" << "127|0|0|1";
    QTest::newRow("blanks") << " 127 . 0 . 0 . 1 " << "127.0.0.1" << "127|0|0|1";
    QTest::newRow("host name") << "localhost" << "..." << "|||";
}

void tst_IpAddressEdit::setTextText()
{
    QFETCH(QString, in);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    IpAddressEdit e;
    e.setText(QStringLiteral("9.9.9.9"));
    e.setText(in);
    QCOMPARE(e.Text(), text);
    QCOMPARE(shownFields(e), shown);
}

// Keys typed into `target`, or each to where the focus is then (as the user types) when
// `target` is null: plain characters one by one, and the single keys {CtrlA}, {Menu} (the
// context menu's select all), {Copy}, {Paste}, {BS}, {Del}, {Left}, {Right} and {End}.
static void typeKeys(QWidget *target, const QString &keys)
{
    static const QRegularExpression token(QStringLiteral("\\{(\\w+)\\}"));
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> named {
        {QStringLiteral("CtrlA"), {Qt::Key_A, Qt::ControlModifier}},
        {QStringLiteral("Copy"), {Qt::Key_C, Qt::ControlModifier}},
        {QStringLiteral("Paste"), {Qt::Key_V, Qt::ControlModifier}},
        {QStringLiteral("BS"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("Del"), {Qt::Key_Delete, Qt::NoModifier}},
        {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
    };
    const auto to = [target] { return target ? target : QApplication::focusWidget(); };
    const auto plain = [&](const QString &text) {
        for (QChar c : text)
            QTest::keyClicks(to(), QString(c));
    };
    qsizetype at = 0;
    for (const QRegularExpressionMatch &m : token.globalMatch(keys)) {
        plain(keys.mid(at, m.capturedStart() - at));
        at = m.capturedEnd();
        if (m.captured(1) == QLatin1String("Menu")) {
            QVERIFY(clickContextMenuEntry(QApplication::focusWidget(), QStringLiteral("select-all")));
            continue;
        }
        QVERIFY2(named.contains(m.captured(1)), qPrintable(m.captured(0)));
        const auto key = named.value(m.captured(1));
        QTest::keyClick(to(), key.first, key.second);
    }
    plain(keys.mid(at));
}

// Keys typed into the entry as it is at start (192.168.1.24), reached by Tab, so that its
// first field is selected. Plain characters are typed one by one; {BS}, {Left}, {Right},
// {End} and {Paste} (Ctrl+V with the clipboard column) are single keys. The addresses are
// only typed and read back; nothing is opened.
void tst_IpAddressEdit::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::newRow("loopback") << "127.0.0.1" << "" << "127.0.0.1";
    QTest::newRow("one digit fields") << "127.1.2.3" << "" << "127.1.2.3";
    QTest::newRow("design address") << "192.168.1.24" << "" << "192.168.1.24";
    QTest::newRow("three digits move on") << "192168001024" << "" << "192.168.1.24";
    QTest::newRow("no dots after three digits") << "127000000001" << "" << "127.0.0.1";
    QTest::newRow("typed over the selection") << "8" << "" << "8.168.1.24";
    QTest::newRow("dot moves on, selecting") << "10.5" << "" << "10.5.1.24";
    QTest::newRow("dot in empty field") << "1.{BS}..2" << "" << "1.2.1.24";
    QTest::newRow("backspace back to previous field") << "12.{BS}{BS}3" << "" << "123..1.24";
    QTest::newRow("backspace then retype") << "127.0.0.2{BS}1" << "" << "127.0.0.1";
    QTest::newRow("clamped at once") << "300.5" << "" << "255.5.1.24";
    QTest::newRow("last field clamped") << "1.2.3.300" << "" << "1.2.3.255";
    QTest::newRow("no leading zeros") << "010.00.0.1" << "" << "10.0.0.1";
    QTest::newRow("letters refused") << "12a.3" << "" << "12.3.1.24";
    QTest::newRow("dot in last field") << "1.2.3.4.5" << "" << "1.2.3.45";
    QTest::newRow("digit after a full field") << "{End}7" << "" << "192.7.1.24";
    QTest::newRow("arrows cross fields") << "{Right}{Right}{BS}7" << "" << "192.7.1.24";
    QTest::newRow("paste") << "{Paste}" << "127.0.0.2" << "127.0.0.2";
    QTest::newRow("paste with blanks") << "{Paste}" << " 127.0.0.2 \n" << "127.0.0.2";
    QTest::newRow("paste then type") << "{Paste}{BS}3" << "127.0.0.2" << "127.0.0.3";
    QTest::newRow("paste three parts") << "{Paste}" << "127.0.0" << "192.168.1.24";
    QTest::newRow("paste five parts") << "{Paste}" << "127.0.0.1.1" << "192.168.1.24";
    QTest::newRow("paste 256") << "{Paste}" << "127.0.0.256" << "192.168.1.24";
    QTest::newRow("paste name") << "{Paste}" << "localhost" << "192.168.1.24";
    QTest::newRow("paste digits") << "{Paste}" << "12" << "192.168.1.24";
    QTest::newRow("paste inner blanks") << "{Paste}" << "127. 0.0.2" << "192.168.1.24";
}

void tst_IpAddressEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    Shown s;
    IpAddressEdit &e = s.e;
    e.setText(QStringLiteral("192.168.1.24"));
    QApplication::clipboard()->setText(clipboard);
    QVERIFY(QTest::qWaitForWindowActive(&s.host));
    s.before.setFocus();
    QTest::keyClick(&s.before, Qt::Key_Tab);
    QVERIFY(e.field(0)->hasFocus());
    QVERIFY(e.field(0)->hasSelectedText());

    typeKeys(&e, keys);
    QCOMPARE(e.Text(), text);
    QCOMPARE(shownFields(e).replace(QLatin1Char('|'), QLatin1Char('.')), e.Text());
}

// Select all in any field takes the whole address (192.168.1.24 here), and a whole
// address typed in a row fills the entry from wherever it is typed. The caret is put into
// `field` by a click. The addresses are only typed and read back; nothing is opened.
void tst_IpAddressEdit::wholeAddress_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allSelected");
    QTest::addColumn<QString>("copied");
    const QString design = QStringLiteral("192.168.1.24");
    for (int f = 0; f < 4; ++f) {
        QTest::addRow("Ctrl+A in field %d, typed over", f + 1)
            << f << "{CtrlA}127.0.0.1" << "" << "127.0.0.1" << false << "";
        QTest::addRow("Ctrl+A in field %d selects every field", f + 1) << f << "{CtrlA}" << "" << design << true << "";
    }
    QTest::newRow("menu select all in field 2, typed over") << 1 << "{Menu}127.0.0.1" << "" << "127.0.0.1" << false << "";
    QTest::newRow("menu select all in field 4, typed over") << 3 << "{Menu}127.0.0.1" << "" << "127.0.0.1" << false << "";
    QTest::newRow("menu select all selects every field") << 2 << "{Menu}" << "" << design << true << "";
    QTest::newRow("Ctrl+A, Delete") << 2 << "{CtrlA}{Del}" << "" << "..." << false << "";
    QTest::newRow("Ctrl+A, BackSpace") << 3 << "{CtrlA}{BS}" << "" << "..." << false << "";
    QTest::newRow("Ctrl+A, BackSpace, typed") << 3 << "{CtrlA}{BS}10.0.0.1" << "" << "10.0.0.1" << false << "";
    QTest::newRow("Ctrl+A, one digit") << 3 << "{CtrlA}7" << "" << "7..." << false << "";
    QTest::newRow("Ctrl+A, three digits move on") << 1 << "{CtrlA}1270" << "" << "127.0.." << false << "";
    QTest::newRow("Ctrl+A, dot") << 1 << "{CtrlA}.5" << "" << "5..." << false << "";
    QTest::newRow("Ctrl+A, letter") << 1 << "{CtrlA}x" << "" << design << true << "";
    QTest::newRow("Ctrl+A, paste an address") << 2 << "{CtrlA}{Paste}" << "127.0.0.2" << "127.0.0.2" << false << "";
    QTest::newRow("Ctrl+A, paste no address") << 2 << "{CtrlA}{Paste}" << "12" << design << true << "";
    QTest::newRow("Ctrl+A, copy") << 1 << "{CtrlA}{Copy}" << "" << design << true << design;
    QTest::newRow("Ctrl+A, End leaves the whole") << 3 << "{CtrlA}{End}5" << "" << "192.168.1.245" << false << "";
    QTest::newRow("paste in field 3") << 2 << "{Paste}" << "127.0.0.2" << "127.0.0.2" << false << "";
    for (int f = 1; f < 4; ++f) {
        QTest::addRow("typed after the digits of field %d", f + 1)
            << f << "{End}127.0.0.1" << "" << "127.0.0.1" << false << "";
    }
    QTest::newRow("typed over the selected field 3") << 1 << "{End}.127.0.0.1" << "" << "127.0.0.1" << false << "";
    QTest::newRow("digits before the caret begin it") << 1 << "{End}{BS}8.0.0.1" << "" << "168.0.0.1" << false << "";
    QTest::newRow("three parts from field 2 stay in it") << 1 << "{End}{BS}{BS}{BS}10.20.30" << ""
                                                          << "192.10.20.30" << false << "";
}

void tst_IpAddressEdit::wholeAddress()
{
    QFETCH(int, field);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(bool, allSelected);
    QFETCH(QString, copied);
    Shown s;
    IpAddressEdit &e = s.e;
    e.setText(QStringLiteral("192.168.1.24"));
    QApplication::clipboard()->setText(clipboard);
    QVERIFY(QTest::qWaitForWindowActive(&s.host));
    QTest::mouseClick(e.field(field), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), e.field(field));
    typeKeys(nullptr, keys);
    QCOMPARE(e.Text(), text);
    QCOMPARE(shownFields(e).replace(QLatin1Char('|'), QLatin1Char('.')), e.Text());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(e.field(i)->hasSelectedText() && e.field(i)->selectedText() == e.field(i)->text(), allSelected);
    if (!copied.isEmpty())
        QCOMPARE(QApplication::clipboard()->text(), copied);
}

// A right click into another field keeps the whole address selected for the context
// menu, whose copy and delete take all of it. Nothing is opened.
void tst_IpAddressEdit::wholeAddressKeptForRightClick()
{
    Shown s;
    IpAddressEdit &e = s.e;
    e.setText(QStringLiteral("192.168.1.24"));
    QApplication::clipboard()->clear();
    QVERIFY(QTest::qWaitForWindowActive(&s.host));
    QTest::mouseClick(e.field(1), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(e.field(3), Qt::RightButton);
    QVERIFY(clickContextMenuEntry(e.field(3), QStringLiteral("edit-copy")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("192.168.1.24"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(e.field(i)->selectedText(), e.field(i)->text());
    QVERIFY(clickContextMenuEntry(e.field(3), QStringLiteral("edit-delete")));
    QCOMPARE(e.Text(), QStringLiteral("..."));
    QCOMPARE(QApplication::focusWidget(), e.field(0));
}

// Typed into the entry only; nothing is opened.
void tst_IpAddressEdit::backspaceAndArrowsCrossFields()
{
    Shown s;
    IpAddressEdit &e = s.e;
    QTest::keyClicks(&e, QStringLiteral("1.2"));
    QTest::keyClick(&e, Qt::Key_Backspace); // deletes the 2
    QTest::keyClick(&e, Qt::Key_Backspace); // empty field: back to the end of the first
    QTest::keyClicks(&e, QStringLiteral("0"));
    QCOMPARE(e.Text(), QStringLiteral("10..."));

    QTest::keyClick(&e, Qt::Key_Right);     // at the end: into the second field, at its start
    QTest::keyClicks(&e, QStringLiteral("9"));
    QCOMPARE(e.Text(), QStringLiteral("10.9.."));
    QTest::keyClick(&e, Qt::Key_Left);      // inside the field: just the caret
    QTest::keyClick(&e, Qt::Key_Left);      // at the start: back to the end of the first
    QTest::keyClicks(&e, QStringLiteral("5"));
    QCOMPARE(e.Text(), QStringLiteral("105.9.."));
}

void tst_IpAddressEdit::textChangedOncePerChange()
{
    IpAddressEdit e;
    QSignalSpy spy(&e, &IpAddressEdit::textChanged);
    e.setText(QStringLiteral("192.168.1.24"));
    QCOMPARE(spy.count(), 1);
    e.setText(QStringLiteral("192.168.1.24"));
    QCOMPARE(spy.count(), 1); // same address: no change
    e.setText(QStringLiteral("0.0.0.0"));
    QCOMPARE(spy.count(), 2);
    e.setText(QString()); // empty fields are not zeros
    QCOMPARE(spy.count(), 3);
    QTest::keyClicks(&e, QStringLiteral("7"));
    QCOMPARE(spy.count(), 4);
}

void tst_IpAddressEdit::enabledAndAccessible()
{
    IpAddressEdit e;
    e.setEnabled(false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!e.field(i)->isEnabled());
    e.setEnabled(true);
    for (int i = 0; i < 4; ++i)
        QVERIFY(e.field(i)->isEnabled());

    QVERIFY(!e.accessibleName().isEmpty());
    QSet<QString> names;
    for (int i = 0; i < 4; ++i)
        names << e.field(i)->accessibleName();
    QCOMPARE(names.size(), 4);
    QVERIFY(!names.contains(QString()));
}

QTEST_MAIN(tst_IpAddressEdit)
#include "tst_ipaddressedit.moc"
