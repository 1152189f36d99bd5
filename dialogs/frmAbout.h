#pragma once
#include <QDialog>

class frmMain;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(frmMain *owner);
};
