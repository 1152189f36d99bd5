/*
 * Builds the main window after the application object, which widgets need, and returns the event
 * loop's exit code.
 */
#include "platform/Application.h"
#include "app/frmMain.h"

#include <QScreen>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    frmMain w;
    // First shown centred on the screen.
    if (QScreen *s = w.screen()) {
        QRect frame = w.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        w.move(frame.topLeft());
    }
    w.show();
    return app.exec();
}
