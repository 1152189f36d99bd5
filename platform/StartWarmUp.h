#pragma once
// Work of the program's start that Qt would otherwise do on the user-interface thread at
// its first use, done ahead on a thread of its own while that thread makes the
// application object and builds the main window: the system's font set-up, while the
// application object is made; once it is made, Qt's font database filled in and the image
// format plugins loaded (the menu bar's first picture has Qt try each of them). Nothing
// the user sees depends on who did the work first. What differs between the systems is in
// StartWarmUp_linux.cpp and StartWarmUp_win.cpp; on Windows there is nothing worth a thread,
// and none is started.
#include <condition_variable>
#include <mutex>
#include <thread>

class StartWarmUp {
public:
    // Starts; made before the application object.
    StartWarmUp();
    // Waits for what was started.
    ~StartWarmUp() { finish(); }

    // The application object is made: the work that needs it may start.
    void applicationReady();
    // Waits until the work is done (or, before applicationReady(), stops it after the
    // font set-up): before the application object goes.
    void finish();

    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

private:
    void run();
    // Per system: whether there is work worth a thread; what can be loaded before the application object exists, and what the
    // font database needs once it does.
    static bool hasWork();
    static void loadSystemFonts();
    static void fillFontDatabase();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ready = false;
    bool m_stop = false;
    std::thread m_thread;
};
