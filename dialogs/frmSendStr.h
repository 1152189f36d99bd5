#pragma once
// The cyclic string sender: sends the text of TxtCycStr a given number of times, one send
// per tick of its own Timer1, through the link the main window gives it (converted as the
// manual send converts), and shows progress.
#include "dialogs/RepeatDialog.h"

class RepeatLink;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmSendStr : public RepeatDialog {
    Q_OBJECT
public:
    frmSendStr(QWidget *owner, RepeatLink &link);

    // --- Controls (objectName = the name here) ---
    QGroupBox *Frame1 = nullptr;
    QPlainTextEdit *TxtCycStr = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TxtInterval = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TxtCount = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *CmdStartStr = nullptr;
    QPushButton *Command2 = nullptr;
    // ProgressBar1, LblStatus and Timer1 come with RepeatDialog.

    // --- Handlers ---
    void CmdStartStr_Click();
    void Timer1_Timer();
    void Command2_Click();

protected:
    void setDesignValues() override;

private:
    void buildUi();
};
