// Linked into every test program and fuzz target: the socket component is loopback-only
// from before main() runs, so no test, run by ctest or by hand, can reach another host.
#include "net/Winsock.h"

namespace {
const bool LoopbackOnlyInstalled = [] {
    Winsock::setLoopbackOnly(true);
    return true;
}();
} // namespace
