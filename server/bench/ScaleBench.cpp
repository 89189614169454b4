// The server at scale: the floor (a bare Boost.Beast server), then one instance and three
// instances behind haproxy, on SQLite and on PostgreSQL + Redis, each measured for verified
// submissions and GET top: the peak rate with p50/p99, and p99 at 70% of that peak. Every
// instance (and the floor) is pinned to two cores of its own where the machine has them, so that
// three instances have three times the cores of one, and PostgreSQL, which serves them all, to
// six cores past theirs. Beside the figures: what each process kept busy during the peak of
// submissions, the cores it used and the cores' worth of its threads that waited for one.
// Traffic goes to 127.0.0.1 only.
#include "server/bench/LoadDriver.h"
#include "server/bench/ProcessCpu.h"
#include "tests/cluster/PlayedRecordJson.h"
#include "tests/support/LocalBalancer.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/LocalRedis.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <utility>

extern char** environ;

using namespace std::chrono_literals;
using bench::LoadDriver;
using bench::LoadFigures;
using bench::WireRequest;

namespace {

constexpr int coresPerInstance = 2;
// Connections of the load per instance: a submission waits on PostgreSQL most of its time, so a
// deployment's peak is found with many in flight, as many players would have.
constexpr int connectionsPerInstance = 48;
constexpr auto peakRun = 3s;
constexpr auto steadyRun = 3s;

int cores() {
    return static_cast<int>(std::thread::hardware_concurrency());
}

// Three instances, the floor's turn and the engines with the load need this many.
bool canPin() {
    return cores() >= 4 * coresPerInstance;
}

// Pins every thread of `pid` (0: this process) to cores [first, first + count).
void pin(pid_t pid, int first, int count) {
    if (!canPin())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core = first; core < first + count && core < cores(); ++core)
        CPU_SET(core, &set);
    auto folder = pid == 0 ? std::string("/proc/self/task") : fmt::format("/proc/{}/task", pid);
    if (DIR* tasks = opendir(folder.c_str())) {
        while (dirent* task = readdir(tasks))
            if (task->d_name[0] != '.')
                sched_setaffinity(std::atoi(task->d_name), sizeof set, &set);
        closedir(tasks);
    }
}

// PostgreSQL gets cores of its own where the machine has them: three instances ask three times
// what one asks of it.
constexpr int postgresCores = 6;
bool postgresPinned() {
    return cores() >= 3 * coresPerInstance + postgresCores + 2;
}

// Instance `index` on cores 2*index, 2*index + 1; PostgreSQL on the six after the instances'; the
// load, the balancer and Redis on the rest.
void pinInstance(pid_t pid, int index) {
    pin(pid, index * coresPerInstance, coresPerInstance);
}
int firstSharedCore() {
    return 3 * coresPerInstance + (postgresPinned() ? postgresCores : 0);
}
// The postmaster and its backends; backends started later inherit its cores.
void pinPostgres(pid_t postmaster) {
    if (!postgresPinned())
        return;
    for (pid_t pid : bench::withChildren({postmaster}))
        pin(pid, 3 * coresPerInstance, postgresCores);
}

std::string loadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        return "load average unknown";
    return fmt::format("load average {:.1f} {:.1f} {:.1f}", load[0], load[1], load[2]);
}

// The floor program (bingo-server-floor THREADS PORT_FILE), stopped with the object.
class FloorProcess {
public:
    explicit FloorProcess(const std::filesystem::path& portFile) {
        std::string program = BINGO_SERVER_FLOOR;
        std::string threads = std::to_string(coresPerInstance);
        std::string file = portFile.string();
        char* argv[] = {program.data(), threads.data(), file.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start " + program);
        for (int tries = 0; tries < 500 && port_ <= 0; ++tries) {
            std::ifstream in(portFile);
            if (!(in >> port_))
                std::this_thread::sleep_for(10ms);
        }
        if (port_ <= 0)
            throw std::runtime_error("the floor server did not start");
    }
    ~FloorProcess() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    FloorProcess(const FloorProcess&) = delete;
    FloorProcess& operator=(const FloorProcess&) = delete;

    pid_t pid() const { return pid_; }
    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

// The processes of a deployment, read together: what the peak of submissions kept busy.
struct Processes {
    std::vector<pid_t> instances;
    pid_t postgres = 0;
    std::vector<pid_t> redis;
    pid_t balancer = 0;
};

struct Busy {
    std::vector<bench::CpuUse> instances;
    bench::CpuUse postgres;
    bench::CpuUse redis;
    bench::CpuUse balancer;
    bench::CpuUse load;
    double seconds = 0;
};

Busy readBusy(const Processes& processes) {
    Busy busy;
    for (pid_t pid : processes.instances)
        busy.instances.push_back(bench::cpuUse({pid}));
    if (processes.postgres)
        busy.postgres = bench::cpuUse(bench::withChildren({processes.postgres}));
    busy.redis = bench::cpuUse(processes.redis);
    if (processes.balancer)
        busy.balancer = bench::cpuUse({processes.balancer});
    busy.load = bench::cpuUse({getpid()});
    busy.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return busy;
}

Busy busySince(const Busy& before, const Processes& processes) {
    Busy after = readBusy(processes);
    for (std::size_t index = 0; index < after.instances.size(); ++index)
        after.instances[index] = after.instances[index] - before.instances[index];
    after.postgres = after.postgres - before.postgres;
    after.redis = after.redis - before.redis;
    after.balancer = after.balancer - before.balancer;
    after.load = after.load - before.load;
    after.seconds -= before.seconds;
    return after;
}

// "1.82 (+0.40 waiting)": cores used over the run, and cores' worth of threads waiting for one.
std::string coresText(const bench::CpuUse& use, double seconds) {
    return fmt::format("{:.2f} (+{:.2f} waiting)", use.running / seconds, use.waiting / seconds);
}

std::string busyText(const Busy& busy) {
    std::string text = "instances";
    for (const auto& instance : busy.instances)
        text += " " + coresText(instance, busy.seconds);
    if (busy.postgres.running > 0)
        text += ", PostgreSQL " + coresText(busy.postgres, busy.seconds);
    if (busy.redis.running > 0)
        text += ", Redis " + coresText(busy.redis, busy.seconds);
    if (busy.balancer.running > 0)
        text += ", haproxy " + coresText(busy.balancer, busy.seconds);
    return text + ", load " + coresText(busy.load, busy.seconds);
}

struct Measured {
    LoadFigures peak;
    LoadFigures steady; // at 70% of the peak rate
    Busy busy;          // during the peak
};

// The peak of `requests` (closed loop), then 70% of it (open loop) on what is left.
Measured measure(int port, int connections, int status, const std::vector<WireRequest>& requests, bool cycle,
                 const Processes& processes) {
    LoadDriver driver(port, connections);
    std::atomic<std::int64_t> offset{0};
    auto next = [&](std::int64_t index) -> const WireRequest* {
        auto at = static_cast<std::size_t>(offset + index);
        if (cycle)
            return &requests[at % requests.size()];
        return at < requests.size() ? &requests[at] : nullptr;
    };
    Measured figures;
    const Busy before = readBusy(processes);
    figures.peak = driver.run(next, status, peakRun);
    figures.busy = busySince(before, processes);
    offset += figures.peak.answered + figures.peak.failed + connections;
    figures.steady = driver.run(next, status, steadyRun, 0.7 * figures.peak.perSecond);
    return figures;
}

// Players, their attempts of today and records played for them, made through `url` before the
// clock starts: one verified submission each.
std::vector<WireRequest> submissions(int port, int count, std::string& date) {
    std::vector<WireRequest> requests(static_cast<std::size_t>(count));
    std::atomic<int> nextIndex{0};
    std::mutex dateMutex;
    std::vector<std::thread> makers;
    for (int maker = 0; maker < 32; ++maker)
        makers.emplace_back([&] {
            for (int index; (index = nextIndex++) < count;) {
                auto player = bench::exchange(
                    port, bench::wireRequest("POST", "/v1/players",
                                             fmt::format(R"({{"nickname":"bench {}"}})", index)));
                if (player.status != 201)
                    continue;
                auto token = nlohmann::json::parse(player.body).value("token", "");
                auto attempt =
                    bench::exchange(port, bench::wireRequest("POST", "/v1/daily/attempts", "{}", token));
                if (attempt.status >= 300 || attempt.status == 0)
                    continue;
                auto attemptJson = nlohmann::json::parse(attempt.body);
                {
                    std::lock_guard lock(dateMutex);
                    date = attemptJson.value("date", "");
                }
                requests[static_cast<std::size_t>(index)] = bench::wireRequest(
                    "PUT", fmt::format("/v1/daily/attempts/{}/record", attemptJson.value("attemptId", 0)),
                    testsupport::playedRecordJson(attemptJson), token);
            }
        });
    for (auto& maker : makers)
        maker.join();
    std::erase_if(requests, [](const WireRequest& request) { return request.bytes.empty(); });
    return requests;
}

struct Row {
    std::string what;
    Measured top;
    Measured submit;
    std::vector<std::string> logged;
    // GET top and the floor's GET taken in turns on the same cores (one instance only).
    LoadFigures topInTurns;
    LoadFigures floorInTurns;
    double loadCoresInTurns = 0; // what the load itself used meanwhile: near its cores, it was the limit
};

// The rate of `one` and `other` (keep-alive GETs of `request` each), measured in turns of a
// second, three each: a machine whose other load swings weighs on both alike.
std::pair<LoadFigures, LoadFigures> inTurns(int onePort, int otherPort, const WireRequest& request) {
    std::pair<LoadFigures, LoadFigures> total;
    const auto add = [](LoadFigures& sum, const LoadFigures& run) {
        sum.perSecond += run.perSecond / 3;
        sum.answered += run.answered;
        sum.failed += run.failed;
    };
    for (int turn = 0; turn < 3; ++turn) {
        add(total.first, LoadDriver(onePort, connectionsPerInstance)
                             .run([&](std::int64_t) { return &request; }, 200, std::chrono::seconds(1)));
        add(total.second, LoadDriver(otherPort, connectionsPerInstance)
                              .run([&](std::int64_t) { return &request; }, 200, std::chrono::seconds(1)));
    }
    return total;
}

// `instances` servers on the storage that `arguments` name, behind haproxy when more than one,
// measured for GET top and for verified submissions.
// With `floorPort` (one instance only), GET top is also taken in turns with the floor's GET.
Row measureDeployment(const std::string& what, int instances, const std::vector<std::string>& arguments,
                      int submissionsPlanned, Processes processes = {}, int floorPort = 0) {
    testsupport::ScratchFolder folder;
    std::vector<std::unique_ptr<testsupport::ServerProcess>> servers;
    std::vector<int> ports;
    std::vector<std::string> all{"--threads",     "2", "--storage-threads", "32",  "--address-rate", "0",
                                 "--player-rate", "0", "--log-level",       "warn"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    for (int index = 0; index < instances; ++index) {
        // SQLite instances share one data folder: one database file.
        servers.push_back(std::make_unique<testsupport::ServerProcess>(folder / "data", all));
        pinInstance(servers.back()->pid(), index);
        ports.push_back(servers.back()->port());
        processes.instances.push_back(servers.back()->pid());
    }
    std::optional<testsupport::LocalBalancer> balancer;
    int port = ports.front();
    if (instances > 1) {
        balancer.emplace(ports);
        port = balancer->port();
        processes.balancer = balancer->pid();
        std::this_thread::sleep_for(700ms); // the first health checks pass
    }
    std::string date;
    auto records = submissions(port, submissionsPlanned, date);
    Row row;
    row.what = what;
    std::vector<WireRequest> top{bench::wireRequest("GET", fmt::format("/v1/daily/{}/top?limit=10", date))};
    // Backends opened since PostgreSQL started inherited its cores; the pool's are open by now.
    if (processes.postgres)
        pinPostgres(processes.postgres);
    row.submit = measure(port, connectionsPerInstance * instances, 200, records, false, processes);
    row.top = measure(port, connectionsPerInstance * instances, 200, top, true, processes);
    if (floorPort && instances == 1) {
        const bench::CpuUse loadBefore = bench::cpuUse({getpid()});
        const auto started = std::chrono::steady_clock::now();
        std::tie(row.topInTurns, row.floorInTurns) = inTurns(port, floorPort, top.front());
        row.loadCoresInTurns =
            (bench::cpuUse({getpid()}) - loadBefore).running /
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // What the instances had to say (warnings and errors only): a rebuilt board, Redis failing.
    for (std::size_t index = 0; index < servers.size(); ++index) {
        std::istringstream log(servers[index]->log());
        for (std::string line; std::getline(log, line);)
            if (line.find(" warning ") != std::string::npos || line.find(" error ") != std::string::npos)
                row.logged.push_back(fmt::format("instance {}: {}", index + 1, line));
    }
    return row;
}

void printRow(const Row& row) {
    for (const auto& line : row.logged)
        fmt::print("  {}\n", line);
    fmt::print("{:<34} GET top      peak {}   at 70%: {}\n", row.what, row.top.peak.text(),
               row.top.steady.text());
    fmt::print("{:<34} submissions  peak {}   at 70%: {}\n", "", row.submit.peak.text(),
               row.submit.steady.text());
    fmt::print("{:<34} cores busy in the submissions' peak: {}\n", "", busyText(row.submit.busy));
}

void goal(bool met, const std::string& text) {
    fmt::print("  [{}] {}\n", met ? "met" : "MISSED", text);
}

// The cores the instances used during a peak, together.
double instanceCores(const Busy& busy) {
    double used = 0;
    for (const auto& instance : busy.instances)
        used += instance.running / busy.seconds;
    return used;
}

// Whether every instance had its cores: it used most of them, or it did not need them (its threads
// did not wait for a core). An instance that used fewer while its threads waited was held back by
// other processes on its cores: the machine's other load.
bool hadTheirCores(const Busy& busy) {
    for (const auto& instance : busy.instances)
        if (instance.running / busy.seconds < 0.8 * coresPerInstance && instance.waiting / busy.seconds > 0.5)
            return false;
    return true;
}

} // namespace

// With "postgresql" as its argument, only the PostgreSQL + Redis deployments are measured.
int main(int argc, char** argv) {
    const bool postgresOnly = argc > 1 && std::string_view(argv[1]) == "postgresql";
    fmt::print(
        "== The server at scale, on {} cores ({}), {}\n", cores(),
        !canPin() ? "too few to give each instance cores of its own: the instances share them"
        : postgresPinned()
            ? fmt::format("each instance and the floor pinned to {} cores of its own, PostgreSQL to {}, "
                          "the load, haproxy and Redis to the other {}",
                          coresPerInstance, postgresCores, cores() - firstSharedCore())
            : fmt::format("each instance and the floor pinned to {} cores of its own, the engines and "
                          "the load share the other {}",
                          coresPerInstance, cores() - firstSharedCore()),
        loadAverage());
    pin(0, firstSharedCore(), cores() - firstSharedCore());

    // On the cores instance 0 will have, with as many threads as it; it stays, idle, to be measured
    // again in turns with one instance's GET top.
    testsupport::ScratchFolder floorFolder;
    FloorProcess floorServer(floorFolder / "floor-port");
    pinInstance(floorServer.pid(), 0);
    LoadFigures floor;
    {
        LoadDriver driver(floorServer.port(), connectionsPerInstance);
        WireRequest request = bench::wireRequest("GET", "/v1/daily/2027-01-04/top?limit=10");
        floor = driver.run([&](std::int64_t) { return &request; }, 200, peakRun);
    }
    fmt::print("{:<34} GET          peak {}\n", "floor (bare Beast, fixed answer)", floor.text());

    std::vector<Row> rows;
    int planned = 16000;
    if (!postgresOnly) {
        rows.push_back(measureDeployment("SQLite, 1 instance", 1, {}, planned));
        printRow(rows.back());
        rows.push_back(measureDeployment("SQLite, 3 instances + haproxy", 3, {}, 3 * planned));
        printRow(rows.back());
    }

    if (!testsupport::LocalPostgres::available() || !testsupport::LocalRedis::available()) {
        fmt::print("PostgreSQL or Redis is not installed: no figures for them (scripts/install-deps)\n");
        return 0;
    }
    testsupport::LocalPostgres postgres;
    testsupport::LocalRedis redis(3);
    pinPostgres(postgres.pid());
    const Processes engines{{}, postgres.pid(), redis.pids(), 0};
    setenv("BINGO_DATABASE_URL", postgres.url().c_str(), 1);
    std::vector<std::string> ranks{"--ranks", redis.url()};
    // Enough for the peak and the run at 70% after it, at the 5,500 a second one instance has given.
    const int plannedOnPostgres = 32000;
    rows.push_back(measureDeployment("PostgreSQL+Redis, 1 instance", 1, ranks, plannedOnPostgres, engines,
                                     floorServer.port()));
    printRow(rows.back());
    rows.push_back(
        measureDeployment("PostgreSQL+Redis, 3 instances", 3, ranks, 3 * plannedOnPostgres, engines));
    printRow(rows.back());

    auto& one = rows[rows.size() - 2];
    auto& three = rows[rows.size() - 1];
    double growth = three.submit.peak.perSecond / std::max(one.submit.peak.perSecond, 1.0);
    double sqliteGrowth =
        postgresOnly ? 0 : rows[1].submit.peak.perSecond / std::max(rows[0].submit.peak.perSecond, 1.0);
    double topToFloor = one.topInTurns.perSecond / std::max(one.floorInTurns.perSecond, 1.0);
    fmt::print("\nGoals:\n");
    const auto growthText = fmt::format("verified submissions, 3 instances / 1 instance on PostgreSQL+Redis: "
                                        "{:.2f}x (goal >= 2.5x); on SQLite "
                                        "{:.2f}x",
                                        growth, sqliteGrowth);
    if (!canPin())
        fmt::print("  [not judged] {}: too few cores to give each instance its own\n", growthText);
    else if (!hadTheirCores(one.submit.busy) || !hadTheirCores(three.submit.busy))
        fmt::print(
            "  [not judged] {}: the instances got {:.2f} of their {} cores and {:.2f} of their {}, the "
            "machine's other load took the rest\n",
            growthText, instanceCores(one.submit.busy), coresPerInstance, instanceCores(three.submit.busy),
            3 * coresPerInstance);
    else
        goal(growth >= 2.5, growthText);
    // What the rate per core the instances got says, loaded machine or not: PostgreSQL serving
    // three keeps each instance's core as busy with submissions as one instance's.
    const double perCoreOne = one.submit.peak.perSecond / std::max(instanceCores(one.submit.busy), 1e-9);
    const double perCoreThree =
        three.submit.peak.perSecond / std::max(instanceCores(three.submit.busy), 1e-9);
    fmt::print(
        "  verified submissions per core the instances used: 1 instance {:.0f}/s, 3 instances {:.0f}/s "
        "({:.2f}x)\n",
        perCoreOne, perCoreThree, perCoreThree / std::max(perCoreOne, 1e-9));
    goal(topToFloor >= 0.8,
         fmt::format("GET top on Redis, one instance / the floor, in turns of a second: {:.0f}/s against "
                     "{:.0f}/s, {:.2f} (goal >= 0.80; the load used {:.2f} of its {} cores); at their own "
                     "peaks {:.2f}",
                     one.topInTurns.perSecond, one.floorInTurns.perSecond, topToFloor, one.loadCoresInTurns,
                     cores() - firstSharedCore(), one.top.peak.perSecond / std::max(floor.perSecond, 1.0)));
    for (const auto& row : rows)
        goal(row.submit.steady.answered > 0 && row.submit.steady.p99 < 25 && row.top.steady.p99 < 25,
             fmt::format(
                 "{}: p99 at 70% of the peak {:.2f} ms (submissions), {:.2f} ms (GET top) (goal < 25 ms)",
                 row.what, row.submit.steady.p99, row.top.steady.p99));
    fmt::print("({} at the end)\n", loadAverage());
    return 0;
}
