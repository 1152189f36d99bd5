#include "platform/StartWarmUp.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <system_error>

StartWarmUp::StartWarmUp()
{
    // Without a thread the work is simply left to Qt.
    if (!hasWork())
        return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
    }
}

void StartWarmUp::applicationReady()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ready = true;
    m_wake.notify_one();
}

void StartWarmUp::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void StartWarmUp::run()
{
    // Nothing may leave the thread: what failed here is done by Qt at its first use.
    try {
        loadSystemFonts();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ready || m_stop; });
            if (!m_ready)
                return;
        }
        fillFontDatabase();
        // Asking for the format of data no built-in reader claims by its name has Qt load
        // each image format plugin and ask it (Qt keeps them loaded, and the reading is
        // thread-safe).
        QByteArray nothing;
        QBuffer device(&nothing);
        device.open(QIODevice::ReadOnly);
        QImageReader::imageFormat(&device);
    } catch (...) {
    }
}
