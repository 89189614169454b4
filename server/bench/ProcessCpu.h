#pragma once

#include <sys/types.h>
#include <vector>

namespace bench {

// What a group of processes has used so far, from /proc: CPU time (user and system) and the time
// their threads were ready to run but waited for a core, in seconds. Differences of two readings
// show what a run kept busy, and whether it was short of cores.
struct CpuUse {
    double running = 0;
    double waiting = 0;

    CpuUse operator-(const CpuUse& earlier) const {
        return {running - earlier.running, waiting - earlier.waiting};
    }
};

// The processes and their live children (a PostgreSQL's backends are the postmaster's).
std::vector<pid_t> withChildren(const std::vector<pid_t>& pids);

// Every thread of each process in `pids`.
CpuUse cpuUse(const std::vector<pid_t>& pids);

} // namespace bench
