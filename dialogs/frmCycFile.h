#pragma once
#include <QDialog>

class frmMain;

class frmCycFile : public QDialog {
    Q_OBJECT
public:
    explicit frmCycFile(frmMain *owner);
};
