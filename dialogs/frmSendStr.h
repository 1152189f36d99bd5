#pragma once
#include <QDialog>

class frmMain;

class frmSendStr : public QDialog {
    Q_OBJECT
public:
    explicit frmSendStr(frmMain *owner);
};
