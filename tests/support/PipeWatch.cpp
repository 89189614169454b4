/*
 * Runs the action on a second thread so that the caller can time it, and unblocks the pipe after a
 * time-out.
 */
#include "tests/support/PipeWatch.h"

#include <array>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

void expectNoWaitOnPipe(const std::filesystem::path& pipe, const std::function<void()>& action,
                        std::chrono::milliseconds limit) {
    // Without launch::async the call could be deferred and never become ready.
    std::future<void> done = std::async(std::launch::async, action);
    if (done.wait_for(limit) == std::future_status::ready) {
        // Rethrows what the action threw.
        done.get();
        return;
    }
    ADD_FAILURE() << "still waiting on the named pipe '" << pipe.string() << "' after " << limit.count()
                  << " ms";
    // Opening both ends lets a blocked open for reading or writing proceed; O_NONBLOCK ends the
    // drain once the pipe is empty.
    const int release = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    std::array<char, 4096> drained{};
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (release >= 0)
            while (::read(release, drained.data(), drained.size()) > 0) {
            }
    if (release >= 0)
        ::close(release);
    done.get();
}

} // namespace testsupport
