/*
 * Checks the file dialog wrapper on three levels: with a hook that answers in place of the dialog,
 * by the settings it works out for Qt's dialog and for the system's, and with a real dialog driven
 * from a timer. The filter string is split once into Qt's name filters and once into separate
 * labels and patterns, so the two tables run mostly the same inputs. The hook and the last chosen
 * folder outlive a single CommonDialog, which is why tests reset the first and check the second
 * across two dialogs. Expectations that differ by system go through onWindows().
 */
#include "platform/CommonDialog.h"
#include "codec/AppError.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Qt Test runs the private slots in the order declared, and a slot with a matching _data slot once
// for each row of its table.
class tst_CommonDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test and every data row, also after a failed one. The hook is shared by all
    // dialogs, and the lambdas set here capture locals by reference, so one left behind would
    // answer the next test's dialog from dead variables.
    void cleanup() { CommonDialog::setHook({}); }
    void hookGetsSettings();
    void cancel_data();
    void cancel();
    void nameFilters_data();
    void nameFilters();
    void systemSettings_data();
    void systemSettings();
    void startFolder_data();
    void startFolder();
    void reopensWhereTheLastChoiceWas();
    void displayPath();
    void realDialog();
};

// Windows' rules for the file dialogs rather than Linux's.
static bool onWindows() { return QDir::separator() == QLatin1Char('\\'); }

// Label and pattern alternate between bars, with a bar at the end. The second label has no blank
// before its parenthesis, and the expected texts keep it that way.
static const QString SendFilter = QStringLiteral("All Files (*.*)|*.*|Text Files(*.txt)|*.txt|");

void tst_CommonDialog::hookGetsSettings()
{
    CommonDialog seen;
    int calls = 0;
    // The settings are copied inside the hook, so they are the ones in force while ShowOpen()
    // runs. The returned path takes the place of the user's choice and ends up in FileName.
    CommonDialog::setHook([&](const CommonDialog &d) {
        ++calls;
        seen = d;
        return QStringLiteral("/tmp/payload.bin");
    });
    CommonDialog dlg;
    dlg.DialogTitle = QStringLiteral("请选择文件");
    dlg.CancelError = true;
    dlg.Flags = 4;
    dlg.Filter = SendFilter;
    dlg.FilterIndex = 2;
    dlg.ShowOpen(nullptr);
    QCOMPARE(calls, 1);
    QCOMPARE(seen.DialogTitle, QStringLiteral("请选择文件"));
    QCOMPARE(seen.Filter, SendFilter);
    QCOMPARE(seen.FilterIndex, 2);
    QCOMPARE(seen.Flags, 4);
    QVERIFY(seen.CancelError);
    QCOMPARE(dlg.FileName, QStringLiteral("/tmp/payload.bin"));
}

void tst_CommonDialog::cancel_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("fileAfter");
    // With CancelError the earlier choice stays in effect; without it the name is cleared.
    QTest::newRow("CancelError") << true << true << "/tmp/earlier.txt";
    QTest::newRow("no CancelError") << false << false << "";
}

// An empty path from the hook counts as a cancel. FileName is filled beforehand so that the two
// outcomes can be told apart: kept when the error is thrown, emptied when it is not.
void tst_CommonDialog::cancel()
{
    QFETCH(bool, cancelError);
    QFETCH(bool, throws);
    QFETCH(QString, fileAfter);
    CommonDialog::setHook([](const CommonDialog &) { return QString(); });
    CommonDialog dlg;
    dlg.FileName = QStringLiteral("/tmp/earlier.txt");
    dlg.CancelError = cancelError;
    // The checks in the catch block run only if something is thrown, so this flag is what catches
    // a missing error.
    bool threw = false;
    try {
        dlg.ShowOpen(nullptr);
    } catch (const AppError &e) {
        threw = true;
        QCOMPARE(e.Number, AppErr::CancelSelected);
        QCOMPARE(e.Description, QStringLiteral("已选择“取消”"));
    }
    QCOMPARE(threw, throws);
    QCOMPARE(dlg.FileName, fileAfter);
}

// Qt takes the patterns from the last parentheses of a name filter, so each entry becomes its
// label followed by its patterns in parentheses, even if the label already shows them. A lone
// "*.*" turns into "*", because as a wildcard "*.*" would miss names without a dot.
void tst_CommonDialog::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("selected");
    const QStringList send {QStringLiteral("All Files (*.*) (*)"), QStringLiteral("Text Files(*.txt) (*.txt)")};
    // FilterIndex counts from 1: index 2 selects send[1].
    QTest::newRow("file send") << SendFilter << 2 << send << send[1];
    QTest::newRow("file repeat")
        << "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|" << 2
        << QStringList {"All Files (*.*) (*)", "Text Files (*.txt) (*.txt)"} << "Text Files (*.txt) (*.txt)";
    QTest::newRow("no trailing bar") << "All Files (*.*)|*.*|Text Files(*.txt)|*.txt" << 1 << send << send[0];
    // An index outside 1 to the number of entries, here 0 and then 3 with two entries, falls back
    // to the first entry.
    QTest::newRow("index 0") << SendFilter << 0 << send << send[0];
    QTest::newRow("index too big") << SendFilter << 3 << send << send[0];
    // Windows separates patterns with semicolons, Qt with blanks.
    QTest::newRow("several patterns") << "Images|*.png;*.jpg|" << 1 << QStringList {"Images (*.png *.jpg)"}
                                      << "Images (*.png *.jpg)";
    QTest::newRow("star dot star among others") << "Mixed|*.txt;*.*|" << 1 << QStringList {"Mixed (*.txt *)"}
                                                << "Mixed (*.txt *)";
    // A label at the end with no pattern after it is dropped.
    QTest::newRow("label without pattern") << "Odd|*.a|Dangling" << 1 << QStringList {"Odd (*.a)"} << "Odd (*.a)";
    // An empty pattern drops its label too, so "None" disappears and "Bin" is the only entry left.
    QTest::newRow("empty pattern") << "None||Bin|*.bin|" << 1 << QStringList {"Bin (*.bin)"} << "Bin (*.bin)";
    // An entry without a label is shown by its pattern.
    QTest::newRow("empty label") << "|*.log|" << 1 << QStringList {"*.log (*.log)"} << "*.log (*.log)";
    // With no entries there is nothing to fall back to, so the selection is empty as well.
    QTest::newRow("no filter") << "" << 1 << QStringList {} << "";
}

void tst_CommonDialog::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(int, index);
    QFETCH(QStringList, filters);
    QFETCH(QString, selected);
    CommonDialog dlg;
    dlg.Filter = filter;
    dlg.FilterIndex = index;
    QCOMPARE(dlg.nameFilters(), filters);
    QCOMPARE(dlg.selectedNameFilter(), selected);
}

// What the system's Open dialog is given: each entry's label as shown, its patterns as
// Windows reads them ("*.*" every file), the entry selected first (0-based).
void tst_CommonDialog::systemSettings_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<int>("selected");
    const QStringList all {QStringLiteral("*.*"), QStringLiteral("*.txt")};
    // The 1-based FilterIndex 2 becomes the 0-based 1, and "*.*" stays as it is, unlike in
    // nameFilters().
    QTest::newRow("file send") << SendFilter << 2 << QStringList {"All Files (*.*)", "Text Files(*.txt)"} << all << 1;
    QTest::newRow("file repeat") << "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|" << 2
                                 << QStringList {"All Files (*.*)", "Text Files (*.txt)"} << all << 1;
    QTest::newRow("index 0") << SendFilter << 0 << QStringList {"All Files (*.*)", "Text Files(*.txt)"} << all << 0;
    QTest::newRow("index too big") << SendFilter << 3 << QStringList {"All Files (*.*)", "Text Files(*.txt)"} << all
                                   << 0;
    // The blank after the semicolon is removed, but the patterns stay joined by semicolons in one
    // string per entry.
    QTest::newRow("several patterns") << "Images|*.png; *.jpg|" << 1 << QStringList {"Images"}
                                      << QStringList {"*.png;*.jpg"} << 0;
    QTest::newRow("label without pattern") << "Odd|*.a|Dangling" << 1 << QStringList {"Odd"} << QStringList {"*.a"}
                                           << 0;
    QTest::newRow("empty label") << "|*.log|" << 1 << QStringList {"*.log"} << QStringList {"*.log"} << 0;
    // The selection is 0 here too, so a 0 does not prove that there is an entry to select.
    QTest::newRow("no filter") << "" << 1 << QStringList {} << QStringList {} << 0;
}

void tst_CommonDialog::systemSettings()
{
    QFETCH(QString, filter);
    QFETCH(int, index);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, patterns);
    QFETCH(int, selected);
    CommonDialog dlg;
    dlg.DialogTitle = QStringLiteral("请选择文件");
    dlg.Filter = filter;
    dlg.FilterIndex = index;
    const OpenDialog::Settings s = dlg.systemSettings();
    QCOMPARE(s.title, QStringLiteral("请选择文件"));
    QCOMPARE(s.labels, labels);
    QCOMPARE(s.patterns, patterns);
    QCOMPARE(s.selected, selected);
}

// The folder a dialog opens in. On Linux the dialog's own earlier choice (Qt's choice
// before there is one). On Windows the folder last chosen in any dialog of this run, else
// the user's Documents; nothing is kept between runs.
void tst_CommonDialog::startFolder_data()
{
    QTest::addColumn<QString>("ownFile");    // in folder "a"
    QTest::addColumn<QString>("lastChosen"); // a folder name under the fixture, or ""
    QTest::addColumn<QString>("linuxFolder");
    QTest::addColumn<QString>("windowsFolder"); // "documents": the user's Documents
    QTest::newRow("first dialog of the run") << "" << "" << "" << "documents";
    QTest::newRow("another dialog chose") << "" << "b" << "" << "b";
    // The one row where the systems disagree on two existing folders: Linux stays with the
    // dialog's own "a", Windows follows the later "b".
    QTest::newRow("own choice, another since") << "a/x.txt" << "b" << "a" << "b";
    QTest::newRow("own choice, the last") << "a/x.txt" << "a" << "a" << "a";
    // The test creates only "a" and "b", so this folder does not exist and Windows has to fall
    // back to Documents.
    QTest::newRow("last folder gone") << "" << "gone" << "" << "documents";
}

void tst_CommonDialog::startFolder()
{
    QFETCH(QString, ownFile);
    QFETCH(QString, lastChosen);
    QFETCH(QString, linuxFolder);
    QFETCH(QString, windowsFolder);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("b")));
    // An empty name must stay empty, meaning no choice yet; filePath() would turn it into the
    // fixture's root folder. The file x.txt is never created, as only its folder matters.
    auto under = [&](const QString &rel) { return rel.isEmpty() ? QString() : root.filePath(rel); };
    const QString expected = onWindows() ? windowsFolder : linuxFolder;
    const QString folder = expected == QLatin1String("documents")
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : under(expected);
    QCOMPARE(OpenDialog::startFolder(under(ownFile), under(lastChosen)), folder);
}

// A choice through the dialog is the run's last: the next dialog opens there, with the
// name in its name box when it is the dialog's own choice.
void tst_CommonDialog::reopensWhereTheLastChoiceWas()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("notes.txt"));
    CommonDialog::setHook([&](const CommonDialog &) { return chosen; });
    CommonDialog own;
    own.ShowOpen(nullptr);
    QCOMPARE(own.FileName, chosen);
    QCOMPARE(own.startFolder(), dir.path());
    QCOMPARE(own.startFileName(), QStringLiteral("notes.txt"));
    QCOMPARE(own.systemSettings().folder, dir.path());
    QCOMPARE(own.systemSettings().fileName, QStringLiteral("notes.txt"));
    // Built without a parent and never shown, so the test owns it and has to delete it.
    std::unique_ptr<QFileDialog> widget(own.newDialog(nullptr));
    QCOMPARE(widget->directory().absolutePath(), dir.path());

    // A dialog with no choice of its own: the last folder on Windows, Qt's choice on Linux.
    CommonDialog other;
    QCOMPARE(other.startFolder(), onWindows() ? dir.path() : QString());
    // Only the folder passes from one dialog to another; the name stays with the dialog that chose
    // it.
    QVERIFY(other.startFileName().isEmpty());
}

// A path reads with the system's separators.
void tst_CommonDialog::displayPath()
{
    // Only the text is converted, so the path need not exist, and on Linux the drive letter passes
    // through unchanged.
    const QString shown = CommonDialog::displayPath(QStringLiteral("C:/Users/tester/small.txt"));
    QCOMPARE(shown, onWindows() ? QStringLiteral("C:\\Users\\tester\\small.txt")
                                : QStringLiteral("C:/Users/tester/small.txt"));
}

// The real dialog, driven from a timer inside its own event loop and always closed.
void tst_CommonDialog::realDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "firmware" has no dot, so it is listed only if "*.*" really means every file.
    for (const char *name : {"firmware", "notes.txt", "image.bin"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    // Filled while the dialog is open and checked after ShowOpen() returns. A failing QCOMPARE
    // inside the timer's lambda would leave only the lambda, before accept(), and the dialog would
    // stay open.
    struct Seen {
        QString title;
        QStringList shownFilters;
        int shownIndex = -1;
        QStringList textFiles, allFiles;
    } seen;

    // Names the dialog's model currently shows for the fixture folder. QFileSystemModel loads in
    // the background, so callers poll this; the names are sorted to make the comparison
    // independent of the view's order.
    auto listed = [&](QFileDialog *d) {
        QStringList names;
        auto *model = d->findChild<QFileSystemModel *>();
        if (!model)
            return names;
        const QModelIndex root = model->index(dir.path());
        for (int r = 0; r < model->rowCount(root); ++r)
            names << model->index(r, 0, root).data().toString();
        names.sort();
        return names;
    };

    QTimer drive;
    drive.setInterval(20);
    QElapsedTimer since;
    since.start();
    // ShowOpen() blocks in its own event loop, so this runs from there, trying every 20 ms until a
    // file dialog is the active modal widget.
    connect(&drive, &QTimer::timeout, this, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the waits below, which process events and would otherwise let the timer
        // enter this lambda again.
        drive.stop();
        seen.title = d->windowTitle();
        // The object names are those of Qt's own widgets inside QFileDialog. If the box is not
        // found, shownIndex stays -1 and the check after the dialog fails.
        if (auto *combo = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < combo->count(); ++i)
                seen.shownFilters << combo->itemText(i);
            seen.shownIndex = combo->currentIndex();
        }
        // The text filter is already selected at this point, so this list must hold notes.txt
        // alone; the list after switching to the first filter must hold all three files.
        waitFor([&] { return listed(d).contains(QStringLiteral("notes.txt")); }, 3000);
        seen.textFiles = listed(d);
        d->selectNameFilter(d->nameFilters().value(0));
        waitFor([&] { return listed(d).contains(QStringLiteral("firmware")); }, 3000);
        seen.allFiles = listed(d);
        // The user types the name (selectFile() leaves a focused name box alone).
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("firmware"));
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so
        // QFileDialog's own version still runs.
        static_cast<QDialog *>(d)->accept(); // the Open button
    });
    drive.start();
    // Whatever happens above, no dialog stays open.
    QTimer::singleShot(15000, this, [] {
        // The cast is to QDialog, so a message box on top of the file dialog is closed as well.
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });

    // An earlier choice in that folder: the dialog opens there.
    CommonDialog dlg;
    // This first ShowOpen() shows nothing and only records the earlier choice. The hook must be
    // cleared before the second call, or it would answer instead of the real dialog.
    CommonDialog::setHook([&](const CommonDialog &) { return dir.filePath(QStringLiteral("notes.txt")); });
    dlg.ShowOpen(nullptr);
    CommonDialog::setHook({});
    dlg.DialogTitle = QStringLiteral("请选择文件");
    dlg.CancelError = true;
    dlg.Filter = SendFilter;
    dlg.FilterIndex = 2;
    dlg.ShowOpen(nullptr);

    QCOMPARE(seen.title, QStringLiteral("请选择文件"));
    // The box shows the labels without the patterns nameFilters() adds: "Text Files(*.txt)
    // (*.txt)" reads "Text Files(*.txt)".
    QCOMPARE(seen.shownFilters, (QStringList {"All Files (*.*)", "Text Files(*.txt)"}));
    QCOMPARE(seen.shownIndex, 1);
    QCOMPARE(seen.textFiles, QStringList {"notes.txt"});
    QCOMPARE(seen.allFiles, (QStringList {"firmware", "image.bin", "notes.txt"}));
    // The typed name is resolved against the folder the dialog opened in.
    QCOMPARE(dlg.FileName, dir.filePath(QStringLiteral("firmware")));
}

QTEST_MAIN(tst_CommonDialog)
#include "tst_commondialog.moc"
