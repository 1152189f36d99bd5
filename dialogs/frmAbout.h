#pragma once
// The About box: program name and version, the owner notice up to the current year, the
// maker's name and web address, and the logo. Clicking the logo or the address asks the
// desktop to open the address; the box stays open.
#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);

    // --- Controls (objectName = the name here) ---
    QLabel *picIcon = nullptr;      // the logo, 64x64
    QLabel *Label1 = nullptr;       // program name and version
    QLabel *Label2 = nullptr;       // owner notice, the current year appended at load
    QLabel *Label3 = nullptr;       // company name
    QLabel *Label4 = nullptr;       // web address
    QPushButton *CmdOK = nullptr;
    QWidget *Line1 = nullptr;       // the etched separator (white line behind a grey one)

    // --- Handlers ---
    void Form_Load();
    void CmdOK_Click();
    void picIcon_Click();
    void Label4_Click();

    // The maker's web address (a build setting).
    static QString webAddress();
    // The owner notice as designed, before the current year is appended.
    static QString noticeDesign();
    // The logo shown by picIcon: 64x64, opaque 24-bit colour.
    static QImage logo();

    // Frame top-left for a box of outer size `box` centred on a window whose outer
    // rectangle (screen coordinates, pixels) is `owner`; worked in twips like the rest of
    // the design, with no adjustment for the edges of the screen.
    static QPoint centredOn(const QRect &owner, const QSize &box);

private:
    // Seams, set by the tests (tests/support/AboutSeams.h). The desktop's open action on the
    // address, whose outcome is never examined: tests replace it so that no browser starts.
    // The current year of the system date: tests give a fixed one. Empty: the real ones.
    using OpenHook = std::function<void(const QString &address)>;
    using YearHook = std::function<int()>;
    static OpenHook &openHook();
    static YearHook &yearHook();
    friend struct AboutSeams;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void openWebAddress();
    QWidget *m_owner;
};
