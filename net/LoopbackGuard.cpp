#include "net/LoopbackGuard.h"

#include "net/WinsockErrors.h"

#include <QHostAddress>

namespace {

bool g_on = false;

} // namespace

namespace LoopbackGuard {

void setOn(bool on) { g_on = on; }

bool isOn() { return g_on; }

void check(const QString &host)
{
    if (!g_on)
        return;
    const QString h = host.trimmed();
    if (QHostAddress(h).isLoopback() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return;
    throwFailure(SocketFailure::LoopbackOnly, {host});
}

} // namespace LoopbackGuard
