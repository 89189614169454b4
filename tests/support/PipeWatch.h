#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace testsupport {

// Runs `action` and fails the test when it is still running after `limit`, as an open that waits
// on the named pipe at `pipe` would be. The pipe is then opened for reading and writing and
// drained, which releases such an open, so that the test ends with a failure instead of hanging.
void expectNoWaitOnPipe(const std::filesystem::path& pipe, const std::function<void()>& action,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace testsupport
