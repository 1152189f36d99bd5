#pragma once
// Loopback only: once it is on, no connect is started and no datagram sent to a host other
// than this machine's loopback (127.0.0.1, ::1, localhost), before any socket is made for
// it. Off in the program; the tests and benchmarks turn it on (Winsock::setLoopbackOnly)
// before they open anything.
#include <QString>

namespace LoopbackGuard {

void setOn(bool on);
bool isOn();
// While on, throws AppError with the loopback-only failure for any `host` (blanks around it
// allowed) but the loopback.
void check(const QString &host);

} // namespace LoopbackGuard
