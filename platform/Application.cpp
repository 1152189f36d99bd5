#include "platform/Application.h"

#include "codec/AppError.h"
#include "platform/DesignLook.h"
#include "platform/Lamps.h"
#include "platform/QtTranslations.h"
#include "platform/SystemLook.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Brisklane"));
    setApplicationVersion(QStringLiteral("1.9"));
    // Window managers match the window to the installed desktop entry and its icon by this.
    setDesktopFileName(QStringLiteral(BRISKLANE_APP_ID));
    // The standard controls of the system (SystemLook.h), in the design colours.
    if (QStyle *s = newSystemStyle())
        setStyle(s);
    applyDesignLook();
    loadQtTranslations();
    setWindowIcon(appIcon());
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool done = false;
    resumeNext([&] { done = QApplication::notify(receiver, event); });
    return done;
}
