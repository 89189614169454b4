#include "server/bench/ProcessCpu.h"

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace bench {

namespace {

// The numeric entries of a /proc folder: process ids, or a process's thread ids.
std::vector<pid_t> numbered(const std::string& folder) {
    std::vector<pid_t> ids;
    if (DIR* entries = opendir(folder.c_str())) {
        while (dirent* entry = readdir(entries))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                ids.push_back(static_cast<pid_t>(std::stol(entry->d_name)));
        closedir(entries);
    }
    return ids;
}

// Fields after the command in /proc/.../stat: the command may hold spaces, its ')' ends it.
std::vector<std::string> statFields(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> fields;
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close + 2));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

void addProcess(pid_t pid, CpuUse& use) {
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const std::string folder = "/proc/" + std::to_string(pid);
    // utime and stime (fields 14 and 15 of stat, 12 and 13 after the command) cover every thread.
    auto fields = statFields(folder + "/stat");
    if (fields.size() > 12)
        use.running += (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
    // schedstat's second number: nanoseconds a thread waited on a run queue.
    for (pid_t thread : numbered(folder + "/task")) {
        std::ifstream schedstat(folder + "/task/" + std::to_string(thread) + "/schedstat");
        double ran = 0;
        double waited = 0;
        if (schedstat >> ran >> waited)
            use.waiting += waited / 1e9;
    }
}

} // namespace

std::vector<pid_t> withChildren(const std::vector<pid_t>& pids) {
    const std::set<pid_t> parents(pids.begin(), pids.end());
    std::vector<pid_t> group = pids;
    for (pid_t pid : numbered("/proc")) {
        auto fields = statFields("/proc/" + std::to_string(pid) + "/stat");
        // ppid: field 4 of stat, 2 after the command.
        if (fields.size() > 1 && parents.count(static_cast<pid_t>(std::stol(fields[1]))))
            group.push_back(pid);
    }
    return group;
}

CpuUse cpuUse(const std::vector<pid_t>& pids) {
    CpuUse use;
    for (pid_t pid : pids)
        if (pid > 0)
            addProcess(pid, use);
    return use;
}

} // namespace bench
