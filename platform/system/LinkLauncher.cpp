#include "platform/system/LinkLauncher.h"

#include "platform/log/Log.h"

#include <array>
#include <cstring>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {

bool launchLink(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    std::array<char*, 3> arguments{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
    if (failure != 0) {
        Log::error(fmt::format("Cannot start xdg-open for {}: {}", url, std::strerror(failure)));
        return false;
    }
    // xdg-open hands the link to the browser and exits; reaping it off the main thread keeps it
    // from lingering as a zombie without making the game wait.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace engine
