#pragma once
// The cyclic file sender: reads the chosen file once at the start, then sends its bytes
// unchanged a given number of times, one send per tick of its own Timer1, through the main
// window's socket, and shows progress.
#include "platform/CommonDialog.h"
#include "dialogs/RepeatDialog.h"
#include "net/PendingSends.h"

#include <QByteArray>

class RepeatLink;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct SendCut;

class frmCycFile : public RepeatDialog {
    Q_OBJECT
public:
    frmCycFile(QWidget *owner, RepeatLink &link);

    // --- Controls (objectName = the name here) ---
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TxtInterval = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtCount = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *TxtFilePath = nullptr;   // shows the chosen path; typed text is never read
    QPushButton *CmdBrowse = nullptr;
    QPushButton *CmdStartFile = nullptr;
    QPushButton *CmdCancel = nullptr;
    // ProgressBar1, LblStatus and Timer1 come with RepeatDialog.

    // The dialog's own file dialog (no title of its own); its FileName is the file sent.
    CommonDialog CommonDialog1;
    // The whole file, read at the start of a run.
    QByteArray FileData;

    // --- Handlers ---
    void CmdBrowse_Click();
    void CmdStartFile_Click();
    void Timer1_Timer();
    void CmdCancel_Click();

protected:
    void setDesignValues() override;

private:
    void buildUi();
    void onSendCut(const SendCut &cut);

    // The name of the file read at the start, as messages give it.
    QString m_fileName;
    // The sends of the file over TCP whose end is not yet known.
    PendingSends m_sends;
};
