#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

// Programs the platform starts (the link opener, desktop notifications): started without a shell,
// so every argument reaches the program as it is, and reaped so that none lingers as a zombie.
namespace ChildProcess {

struct Started {
    pid_t id = 0;
    int error = 0; // the errno of a start that failed; 0 when it started
    bool ok() const { return error == 0; }
};

// How a reaped child ended. `waited` is false when it could not be waited for (already reaped).
struct Ended {
    bool waited = true;
    bool exitedNormally = false;
    int exitCode = -1;
    bool succeeded() const { return waited && exitedNormally && exitCode == 0; }
};

// Starts `arguments[0]`, looked up on PATH, with `arguments` as its argument list.
Started start(const std::vector<std::string>& arguments);
// Reaps `child` if it has ended, without waiting: none while it still runs.
std::optional<Ended> reapIfEnded(pid_t child);
// Reaps `child` off the main thread whenever it ends, for a program whose end nobody awaits.
void reapInBackground(pid_t child);

} // namespace ChildProcess
} // namespace engine
