#pragma once
// The main window: it builds the controls into its Ui struct, creates one object per
// subsystem with the controls that subsystem handles, reads or writes, and runs start-up
// (Form_Load), leaving, the dialog menus and resizing (Form_Resize). The handlers of the
// subsystems live in their classes:
//   transfer/StatusCounters  the totals and the status bar
//   transfer/Connection      connection control and the socket's events
//   transfer/EncodingMenu    the encoding mode and its menu
//   transfer/ManualSend      manual send
//   transfer/ReceiveDisplay, transfer/AutomaticSend, transfer/FileSend
#include "platform/CommonDialog.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class IpAddressEdit;
class StatusBar;
class IntervalTimer;
class Winsock;

// The subsystems (transfer/) and what the repeat dialogs send through (dialogs/).
class AutomaticSend;
class Connection;
class EncodingMenu;
class FileSend;
class ManualSend;
class ReceiveDisplay;
class RepeatLink;
class StatusCounters;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's controls, menus and components, built by the window; each subsystem is
    // given the ones it handles, reads or writes.
    struct Ui {
        // --- Controls (objectName = the name here) ---
        QGroupBox *Frame1 = nullptr;    // carries the decorative caption
        QFrame *Frame3 = nullptr;
        QFrame *FrameSend = nullptr;
        QFrame *Frame4 = nullptr;
        QCheckBox *CheckInterval = nullptr;
        QLineEdit *TxtInterval = nullptr;

        QGroupBox *FrameMode = nullptr;
        QGroupBox *Frame6 = nullptr;
        QLabel *PicState = nullptr;
        QPushButton *CmdOpenPort = nullptr;

        QRadioButton *OptionTCPC = nullptr;
        QRadioButton *OptionTCPS = nullptr;
        QRadioButton *OptionUDP = nullptr;

        QLabel *Label1 = nullptr;
        IpAddressEdit *ipHost = nullptr;
        QLabel *Label2 = nullptr;
        QComboBox *ComboPort = nullptr;
        QLabel *Label3 = nullptr;
        QComboBox *ComboPortLocal = nullptr;

        QPushButton *CmdClearR = nullptr;

        QGroupBox *Frame2 = nullptr;    // carries the decorative caption
        QFrame *Frame7 = nullptr;
        QPushButton *CmdExit = nullptr;
        QCheckBox *Check1 = nullptr;
        QPushButton *CmdSend = nullptr;
        QPushButton *CmdClearS = nullptr;

        QLabel *LabelR = nullptr;
        QCheckBox *CheckRecv = nullptr;
        QPlainTextEdit *TxtRecv = nullptr;
        QLabel *LabelS = nullptr;
        QCheckBox *CheckSend = nullptr;
        QPlainTextEdit *TxtSend = nullptr;

        // --- Menus ---
        QMenu *file = nullptr;
        QAction *exit = nullptr;
        QMenu *tool = nullptr;
        QAction *config = nullptr;
        QAction *sending = nullptr;
        QAction *repeatSend = nullptr;  // the submenu's action (enabled state)
        QMenu *repeatSendMenu = nullptr;
        QAction *strData = nullptr;
        QAction *fileData = nullptr;
        QMenu *CodeMode = nullptr;
        QAction *GBCode = nullptr;
        QAction *Unicode = nullptr;
        QAction *about = nullptr;

        // --- Components ---
        IntervalTimer *Timer1 = nullptr;
        IntervalTimer *Timer2 = nullptr;
        IntervalTimer *Timer3 = nullptr;
        StatusBar *StatusBar1 = nullptr;
        Winsock *Winsock1 = nullptr;
        CommonDialog CommonDialog1;
    };
    Ui &ui() { return m_ui; }
    const Ui &ui() const { return m_ui; }

    // The received and sent totals with their panels.
    StatusCounters &counters() { return *m_counters; }

    // Connection control and the socket's events; answers whether the link is ready.
    Connection &connection() { return *m_connection; }

    // --- Start-up and leaving (app/) ---
    void Form_Load();
    void CmdExit_Click();
    void exit_Click();
    void about_Click();
    void strData_Click();
    void fileData_Click();

    // --- Resizing (app/) ---
    void Form_Resize();

    // --- Send and receive (transfer/) ---
    // The encoding menu, which owns the encoding mode.
    EncodingMenu &encodingMenu() { return *m_encoding; }
    // Manual send.
    ManualSend &manualSend() { return *m_manualSend; }
    // Receive and display, which owns the receive area.
    ReceiveDisplay &receive() { return *m_receive; }

    // Automatic and real-time send, which owns LastSendLen and the real-time state.
    AutomaticSend &autoSend() { return *m_autoSend; }

    // The one-shot file send.
    FileSend &fileSend() { return *m_fileSend; }

    // What the repeat dialogs send through.
    RepeatLink &repeatLink() { return *m_repeatLink; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildUi();
    void buildMenus();
    // Connects the window's own handlers (leaving, the dialog menus); each subsystem
    // connects its own.
    void wireApp();

    Ui m_ui;
    StatusCounters *m_counters = nullptr;
    Connection *m_connection = nullptr;
    EncodingMenu *m_encoding = nullptr;
    ManualSend *m_manualSend = nullptr;
    ReceiveDisplay *m_receive = nullptr;
    AutomaticSend *m_autoSend = nullptr;
    FileSend *m_fileSend = nullptr;
    std::unique_ptr<RepeatLink> m_repeatLink;
    bool m_shownOnce = false;
};
