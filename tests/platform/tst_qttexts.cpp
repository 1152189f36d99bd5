// What Qt itself supplies to the windows: its dialogs' and menus' texts in Chinese, the
// light palette whatever the desktop's theme, and message boxes wide enough for their
// caption.
#include "support/LoopbackLink.h"
#include "support/TestSupport.h"

#include "platform/CommonDialog.h"
#include "platform/DesignLook.h"
#include "platform/IpAddressEdit.h"
#include "platform/MsgBox.h"
#include "platform/QtTranslations.h"
#include "platform/StatusBar.h"
#include "app/frmMain.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmCycFile.h"

#include <QCheckBox>
#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// A dark desktop theme as Qt hands it on: light text on dark grounds, for the application
// and for the kinds of controls a theme colours on their own.
void setDarkTheme()
{
    QPalette dark(Qt::white, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    for (const char *c : {"QMenu", "QMenuBar", "QLabel", "QGroupBox", "QAbstractButton", "QLineEdit"})
        QApplication::setPalette(dark, c);
}

// Texts with no English word left: letters only as access keys, "(&O)".
bool noEnglish(const QString &text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z]\\)")));
    return !t.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// The colour a control's style paints its text in: the control's palette in the group of
// its state, as the style is handed it.
QColor textColour(QWidget *w, QPalette::ColorRole role)
{
    QStyleOption opt;
    opt.initFrom(w);
    return opt.palette.color(role);
}

// The darkest pixel of the control as drawn, within `area`.
int darkestIn(QWidget *w, const QRect &area)
{
    const QImage img = w->grab().toImage();
    const qreal scale = img.devicePixelRatio();
    int darkest = 255;
    const QRect px(QPoint(qRound(area.left() * scale), qRound(area.top() * scale)), area.size() * scale);
    for (int y = qMax(0, px.top()); y <= qMin(img.height() - 1, px.bottom()); ++y) {
        for (int x = qMax(0, px.left()); x <= qMin(img.width() - 1, px.right()); ++x)
            darkest = qMin(darkest, QColor(img.pixel(x, y)).lightness());
    }
    return darkest;
}

// The area where a control draws its text.
QRect textArea(QWidget *w)
{
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    }
    if (auto *r = qobject_cast<QRadioButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(r);
        opt.text = r->text();
        return r->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, r);
    }
    return w->rect();
}

} // namespace

class tst_QtTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without the files nothing changes, and the program goes on with Qt's own texts.
        const QTemporaryDir empty;
        QVERIFY(!loadQtTranslations(empty.path()));
        QCOMPARE(QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Ok).button(QMessageBox::Ok)->text(),
                 QStringLiteral("OK"));
        QVERIFY2(loadQtTranslations(), "qtbase_zh_CN not found (package qt6-translations-l10n)");
    }

    void messageBoxButton()
    {
        auto box = newMsgBox(QStringLiteral("请选择文件路径！"), nullptr);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box->windowTitle(), AppTitle);
        QCOMPARE(box->textFormat(), Qt::PlainText);
    }

    // A short text still gives a box wide enough for the caption in the title bar.
    void messageBoxFitsTitle()
    {
        auto box = newMsgBox(QStringLiteral("OK"), nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(AppTitle) + 60,
                 qPrintable(QString::number(box->width())));
        box->close();
    }

    // The file repeater's own file dialog: title, labels and buttons.
    void fileDialogTexts()
    {
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        frmCycFile dlg(&w, w.repeatLink());
        std::unique_ptr<QFileDialog> fd(dlg.CommonDialog1.newDialog(&dlg));
        QCOMPARE(fd->windowTitle(), QStringLiteral("打开"));
        QCOMPARE(fd->labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
        QCOMPARE(fd->labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));
        QCOMPARE(fd->labelText(QFileDialog::FileType), QStringLiteral("文件类型："));
        QCOMPARE(fd->labelText(QFileDialog::Accept), QStringLiteral("打开(&O)"));
        QCOMPARE(fd->labelText(QFileDialog::Reject), QStringLiteral("取消"));
        auto *buttons = fd->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        for (QAbstractButton *b : buttons->buttons())
            QVERIFY2(noEnglish(b->text()), qPrintable(b->text()));
    }

    // The file dialog's list, as it shows a folder holding a folder: the type column names
    // the folder in Chinese, and so do the words for the other kinds of entries.
    void fileDialogTypeColumn()
    {
        const QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        frmCycFile dlg(&w, w.repeatLink());
        std::unique_ptr<QFileDialog> fd(dlg.CommonDialog1.newDialog(&dlg));
        fd->setDirectory(dir.path());
        fd->show();
        QVERIFY(QTest::qWaitForWindowExposed(fd.get()));
        auto *list = fd->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(list);
        QModelIndex sub;
        QVERIFY(waitFor([&] {
            const QAbstractItemModel *m = list->model();
            for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, list->rootIndex());
                if (i.data().toString() == QLatin1String("sub"))
                    sub = i;
            }
            return sub.isValid();
        }));
        QCOMPARE(sub.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
        QCOMPARE(fd->iconProvider()->type(QFileInfo(QDir::rootPath())), QStringLiteral("驱动器"));
        fd->close();
    }

    void textBoxContextMenu()
    {
        frmMain w;
        for (QPlainTextEdit *box : {w.ui().TxtRecv, w.ui().TxtSend}) {
            std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            QStringList texts;
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator())
                    texts << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
            }
            QVERIFY(!texts.isEmpty());
            for (const QString &t : texts)
                QVERIFY2(noEnglish(t), qPrintable(t));
            QVERIFY2(texts.contains(QStringLiteral("粘贴(&P)")), qPrintable(texts.join(u' ')));
        }
    }

    // The host entry's fields have a context menu of their own, in Chinese too.
    void hostEntryContextMenu()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *field = w.ui().ipHost->field(2);
        QTest::mouseClick(field, Qt::LeftButton);
        QContextMenuEvent open(QContextMenuEvent::Keyboard, field->rect().center(),
                               field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &open);
        QMenu *menu = nullptr;
        QVERIFY(waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));
        QStringList texts;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                texts << a->text().section(QLatin1Char('\t'), 0, 0);
        }
        menu->close();
        QVERIFY(!texts.isEmpty());
        for (const QString &t : texts)
            QVERIFY2(noEnglish(t), qPrintable(t));
        QVERIFY2(texts.contains(QStringLiteral("全选(&A)")), qPrintable(texts.join(u' ')));
    }

    // Under a dark theme the windows keep the light colours their design assumes.
    void lightPaletteUnderDarkTheme()
    {
        setDarkTheme();
        applyDesignLook();
        frmMain w;
        w.ui().ipHost->setText(QStringLiteral("127.0.0.1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QColor black(Qt::black);
        for (const char *name : {"Label1", "Label2", "OptionTCPC", "OptionUDP", "FrameMode", "Frame6", "Check1"}) {
            auto *c = w.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(c, name);
            QCOMPARE(c->palette().color(QPalette::WindowText), black);
        }
        QCOMPARE(w.menuBar()->palette().color(QPalette::ButtonText), black);
        QCOMPARE(w.menuBar()->palette().color(QPalette::WindowText), black);
        QVERIFY(w.menuBar()->palette().color(QPalette::Window).lightness() > 200);
        QCOMPARE(w.ui().file->palette().color(QPalette::WindowText), black);
        QVERIFY(w.ui().file->palette().color(QPalette::Window).lightness() > 200);
        QCOMPARE(w.statusBar()->palette().color(QPalette::WindowText), black);
        QCOMPARE(w.ui().StatusBar1->panel(1)->palette().color(QPalette::WindowText), black);
        QCOMPARE(w.ui().TxtInterval->palette().color(QPalette::Text), QColor(0x00, 0x00, 0xFF));
        QCOMPARE(w.ui().TxtInterval->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(w.ui().TxtSend->palette().color(QPalette::Text), black);
        QCOMPARE(w.ui().TxtSend->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(w.ui().CmdSend->palette().color(QPalette::ButtonText), black);

        frmAbout about(&w);
        QVERIFY(about.palette().color(QPalette::Window).lightness() > 200);
        QCOMPARE(about.Label4->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
        QCOMPARE(about.Label1->palette().color(QPalette::WindowText), black);

        auto box = newMsgBox(QStringLiteral("网络没有连接"), &w);
        QVERIFY(box->palette().color(QPalette::Window).lightness() > 200);
        QCOMPARE(box->palette().color(QPalette::WindowText), black);

        // A theme change puts the theme's palettes back; the design palette comes back too.
        setDarkTheme();
        QEvent themeChange(QEvent::ThemeChange);
        QApplication::sendEvent(w.windowHandle(), &themeChange);
        QCOMPARE(QApplication::palette(), designPalette());
        QCOMPARE(QApplication::palette("QMenu"), designPalette());
    }

    // A disabled control draws its text greyed, and an enabled one in its design colour,
    // whatever the desktop's theme: 手动发送 while 实时发送 is ticked, an option button while
    // a link is up (to a peer on 127.0.0.1) and the local port box of a TCP client.
    void disabledTextGreyed_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("design look") << 0;
        QTest::newRow("dark theme at start") << 1;
        QTest::newRow("dark theme while running") << 2;
    }

    void disabledTextGreyed()
    {
        QFETCH(int, theme);
        if (theme == 1)
            setDarkTheme();
        applyDesignLook();
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (theme == 2) {
            setDarkTheme();
            QEvent themeChange(QEvent::ThemeChange);
            QApplication::sendEvent(w.windowHandle(), &themeChange);
        }
        LoopbackLink link;
        QVERIFY(link.open(w, LoopbackLink::Tcp));
        QTest::mouseClick(w.ui().Check1, Qt::LeftButton);
        QVERIFY(w.ui().Check1->isChecked());

        struct Pair {
            QWidget *disabled;
            QWidget *enabled;
            QPalette::ColorRole role;
        };
        const Pair pairs[] = {
            {w.ui().CmdSend, w.ui().CmdClearS, QPalette::ButtonText},
            {w.ui().OptionUDP, w.ui().OptionTCPC, QPalette::WindowText},
            {w.ui().OptionTCPS, w.ui().OptionTCPC, QPalette::WindowText},
            {w.ui().ComboPortLocal->lineEdit(), w.ui().ComboPort->lineEdit(), QPalette::Text},
        };
        const QColor grey = designPalette().color(QPalette::Disabled, QPalette::WindowText);
        for (const Pair &p : pairs) {
            const QString name = p.disabled->objectName() + QLatin1Char('/') + p.disabled->parentWidget()->objectName();
            QVERIFY2(!p.disabled->isEnabled() && p.enabled->isEnabled(), qPrintable(name));
            QCOMPARE(textColour(p.enabled, p.role), QColor(Qt::black));
            QCOMPARE(textColour(p.disabled, p.role), grey);
            // As drawn: the darkest pixel of the greyed text is far lighter than black text.
            const int enabledInk = darkestIn(p.enabled, textArea(p.enabled));
            const int disabledInk = darkestIn(p.disabled, textArea(p.disabled));
            QVERIFY2(enabledInk < 0x40 && disabledInk >= grey.lightness() - 8,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(name).arg(enabledInk).arg(disabledInk)));
        }
        // The colours of the enabled controls are the design's.
        QCOMPARE(textColour(w.ui().CheckSend, QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(textColour(w.ui().TxtRecv, QPalette::Text), QColor(0x00, 0x00, 0xC0));
    }
};

QTEST_MAIN(tst_QtTexts)
#include "tst_qttexts.moc"
