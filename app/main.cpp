#include "platform/Application.h"
#include "platform/StartWarmUp.h"
#include "app/frmMain.h"

#include <QScreen>

int main(int argc, char **argv)
{
    // Part of the start's work goes on beside the window's building.
    StartWarmUp warmUp;
    Application app(argc, argv);
    warmUp.applicationReady();
    frmMain w;
    // First shown centred on the screen.
    if (QScreen *s = w.screen()) {
        QRect frame = w.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        w.move(frame.topLeft());
    }
    warmUp.finish();
    w.show();
    return app.exec();
}
