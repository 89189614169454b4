#pragma once

namespace testsupport {

// A loopback port that nothing listens on, nor on port + `alsoFreeAbove` when that is not 0
// (a Redis cluster node also binds its port + 10000). Random in 20000-54999, so that tests running
// at once rarely pick the same; binding both proves them free at the time of asking.
int freeLoopbackPort(int alsoFreeAbove = 0);

} // namespace testsupport
