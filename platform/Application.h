#pragma once
// The application object. Its notify() is the last line of defence: handlers guard their
// own failures, but should one slip through, the program goes on instead of ending.
#include <QApplication>

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
