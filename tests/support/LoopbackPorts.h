#pragma once

namespace testsupport {

// A loopback port that nothing listens on, nor on port + `alsoFreeAbove` when that is not 0
// (a Redis cluster node also binds its port + 10000). Random, so that tests running at once rarely
// pick the same; binding both proves them free at the time of asking. Both lie outside the
// kernel's range for outgoing connections' ports where it leaves room, so that a service stopped
// for a restart finds its port still free: no connection made meanwhile can have been given it.
int freeLoopbackPort(int alsoFreeAbove = 0);

// Whether nothing listens on `port` of 127.0.0.1 now.
bool loopbackPortFree(int port);

} // namespace testsupport
