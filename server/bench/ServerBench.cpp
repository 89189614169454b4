// `make bench-server`: bingo-server's figures with wrk on loopback, each beside the floor (a bare
// Boost.Beast server answering a fixed body) measured in the same run on the same two cores.
// Prints requests a second and p50/p99 latency for GET top and for submitting and verifying a
// full record, and the time to verify one record, each with its goal.
#include "rules/GameRecord.h"
#include "server/bench/PlayedRecord.h"
#include "server/storage/StorageTypes.h"
#include "server/verify/RecordVerifier.h"
#include "server/verify/RulesReplay.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a floor server and then the real one as child processes, drives each with wrk through Lua
// scripts written at run time, and prints a table of figures. Order matters: the floor is stopped
// before the server starts on the same cores, GET top runs before the submission runs fill the
// board, and sign-ups come before the wrk run that spends them. wrk's figures come back as one
// RESULT line that the Lua prints and runWrk parses, so both must keep the same fields. A child
// that cannot start, a missing result or a rejected record throws, and unwinding cleans up.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A child process with its output in a file, ended with SIGTERM.
class Child {
public:
    // args holds pointers into the strings of argv, this constructor's own copy, so those strings
    // must stay unchanged until the spawn call returns.
    Child(std::vector<std::string> argv, const fs::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The child performs the actions in the order they were added: stdout must already be the
        // log when stderr becomes a copy of it, or stderr would stay on the parent's stdout.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> args;
        for (std::string& argument : argv)
            args.push_back(argument.data());
        args.push_back(nullptr);
        // Searches PATH, which a command prefixed with "taskset" relies on. taskset replaces
        // itself with the program it is given, so pid_ is the server's own and SIGTERM reaches it.
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            throw std::runtime_error("cannot start " + argv[0]);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        kill(pid_, SIGTERM);
        int status = 0;
        // Blocks until the child has exited, so that it no longer uses the two cores or writes to
        // the work folder when the next step begins.
        waitpid(pid_, &status, 0);
    }
    // A copy would signal and reap the same pid a second time, when it may already belong to
    // another process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    // -1 must not reach kill(), where it means every process the user may signal. It cannot: when
    // the spawn fails the constructor throws, and the destructor of an unfinished object does not
    // run.
    pid_t pid_ = -1;
};

// Tries 2000 times, 5 ms apart, so it gives up after about 10 seconds. The file is opened anew
// each time: while it is missing or empty the read fails, which just means the child is not
// listening yet.
int waitForPort(const fs::path& file) {
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in(file);
        int port = 0;
        if (in >> port && port > 0)
            return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("no port in " + file.string());
}

// The server and the floor share two cores, as the goals ask; the rest of the machine runs wrk.
std::vector<std::string> onTwoCores(std::vector<std::string> argv) {
    // An unknown core count is reported as 0 and so leaves the command unpinned, as does a machine
    // without taskset.
    if (std::thread::hardware_concurrency() >= 4 && std::system("command -v taskset >/dev/null") == 0)
        argv.insert(argv.begin(), {"taskset", "-c", "0,1"});
    return argv;
}

struct WrkResult {
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    long requests = 0;
    long failures = 0;
};

// Each of wrk's two threads takes every other attempt of the list and submits the record for it.
constexpr const char* submitLua = R"lua(
local counter = 0
local threads = {{}}
setup = function(thread)
  thread:set("index", counter)
  counter = counter + 1
  table.insert(threads, thread)
end
init = function(args)
  attempts = {{}}
  local n = 0
  for line in io.lines("{}") do
    if n % 2 == index then
      local id, token = line:match("(%d+) (%x+)")
      table.insert(attempts, {{id, token}})
    end
    n = n + 1
  end
  local file = io.open("{}")
  rest = file:read("*a")
  file:close()
  next = 1
end
request = function()
  local attempt = attempts[next]
  next = next % #attempts + 1
  return wrk.format("PUT", "/v1/daily/attempts/" .. attempt[1] .. "/record",
                    {{["Authorization"] = "Bearer " .. attempt[2], ["Content-Type"] = "application/json"}},
                    '{{"attemptId":' .. attempt[1] .. ',' .. rest)
end
)lua";

// Written to the script as it stands, not through fmt::format, so its braces are single where
// submitLua doubles them. wrk gives the duration and the latencies in microseconds; runWrk
// converts them.
constexpr const char* summaryLua = R"lua(
done = function(summary, latency, requests)
  local failures = summary.errors.connect + summary.errors.read + summary.errors.write +
                   summary.errors.timeout + summary.errors.status
  io.write(string.format("RESULT %d %d %f %f %d\n", summary.requests, summary.duration,
                         latency:percentile(50), latency:percentile(99), failures))
end
)lua";

// The record route's line of the server's latency histogram: requests, seconds in all, and how
// many took at most 1 ms.
struct RecordTimes {
    // All three are running totals, so the figures of one run are the difference between two
    // readings.
    double count = 0;
    double seconds = 0;
    double underOneMs = 0;
};

// Looks each series up by its exact text, labels included, so a label added or put in another
// order on the server would make it read as 0.
RecordTimes recordTimes(const std::string& metrics) {
    const std::string name = "bingo_http_request_duration_seconds";
    const std::string route = R"(route="/v1/daily/attempts/{id}/record")";
    const auto valueAfter = [&](const std::string& key) {
        const std::size_t at = metrics.find(key + " ");
        if (at == std::string::npos)
            return 0.0;
        // Skips the key and the space after it; stod then stops at the end of the number.
        return std::stod(metrics.substr(at + key.size() + 1));
    };
    return {valueAfter(name + "_count{" + route + "}"), valueAfter(name + "_sum{" + route + "}"),
            valueAfter(name + "_bucket{" + route + R"(,le="0.001"})")};
}

// Runs wrk and waits for it to end. It uses two threads, but one for a single connection, since
// wrk refuses more threads than connections. Error output is merged in, so that the exception can
// show why there was no result.
WrkResult runWrk(const std::string& url, const fs::path& script, int seconds, int connections) {
    const std::string command =
        fmt::format("wrk -t{} -c{} -d{}s --latency -s {} '{}' 2>&1", std::min(2, connections), connections,
                    seconds, script.string(), url);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run wrk");
    WrkResult result;
    std::array<char, 512> line{};
    bool found = false;
    std::string printed;
    while (std::fgets(line.data(), line.size(), pipe)) {
        printed += line.data();
        long requests = 0;
        long durationMicros = 0;
        double p50 = 0;
        double p99 = 0;
        long failures = 0;
        // Only the script's own line matches all five fields. For example "RESULT 30000 2000000
        // 850.0 4200.0 0" is 30000 requests in 2 s: 15000 a second, p50 0.85 ms, p99 4.2 ms, no
        // failures.
        if (std::sscanf(line.data(), "RESULT %ld %ld %lf %lf %ld", &requests, &durationMicros, &p50, &p99,
                        &failures) == 5) {
            result = {static_cast<double>(requests) / (static_cast<double>(durationMicros) / 1e6), p50 / 1000,
                      p99 / 1000, requests, failures};
            found = true;
        }
    }
    pclose(pipe);
    if (!found)
        throw std::runtime_error("wrk printed no result for " + url + ":\n" + printed);
    return result;
}

// A row that has no goal passes an empty text and true, so it ends in "met" too.
void printRow(const std::string& figure, const std::string& value, const std::string& goal, bool met) {
    std::cout << fmt::format("{:<44} {:>26}   {:<34} {}\n", figure, value, goal, met ? "met" : "NOT MET");
}

} // namespace

int run(int argc, char** argv) {
    CLI::App app{"bingo-server's benchmark"};
    std::string serverBinary;
    std::string floorBinary;
    int seconds = 2;
    int connections = 32;
    int submitConnections = 8;
    app.add_option("--server", serverBinary, "bingo-server")->required();
    app.add_option("--floor", floorBinary, "bingo-server-floor")->required();
    app.add_option("--seconds", seconds, "Seconds of each wrk run")->check(CLI::Range(1, 60));
    app.add_option("--connections", connections, "wrk's connections")->check(CLI::Range(1, 1000));
    app.add_option("--submit-connections", submitConnections, "wrk's connections submitting records")
        ->check(CLI::Range(1, 1000));
    // The macro returns from run() by itself on a bad option or --help, before a folder or child
    // exists.
    CLI11_PARSE(app, argc, argv);
    if (std::system("command -v wrk >/dev/null") != 0) {
        std::cerr << "bingo-server-bench needs wrk (apt-get install wrk)\n";
        return 1;
    }

    std::string pattern = (fs::temp_directory_path() / "bingo-server-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the path is copied to work only
    // afterwards.
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path work = pattern;
    // Removed when the run ends, after the children (made later) are stopped.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removeWork(
        &work, [](const fs::path* folder) {
            // With an error_code remove_all reports failure instead of throwing, which matters in
            // a deleter that may run while an exception is unwinding.
            std::error_code ignored;
            fs::remove_all(*folder, ignored);
        });
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before wrk reads it.
    std::ofstream(work / "summary.lua") << summaryLua;

    // The floor.
    WrkResult floor;
    {
        Child child(onTwoCores({floorBinary, "2", (work / "floor.port").string()}), work / "floor.log");
        const int port = waitForPort(work / "floor.port");
        floor = runWrk(fmt::format("http://127.0.0.1:{}/", port), work / "summary.lua", seconds, connections);
    }

    Child server(onTwoCores({serverBinary, "--port", "0", "--port-file", (work / "server.port").string(),
                             "--data-dir", (work / "data").string(), "--threads", "2", "--storage-threads",
                             "2", "--address-rate", "0", "--player-rate", "0", "--log-level", "warn"}),
                 work / "server.log");
    const int port = waitForPort(work / "server.port");
    const std::string base = fmt::format("http://127.0.0.1:{}", port);
    httplib::Client client(base);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);

    // Players with attempts: a board for GET top, and one fresh attempt for each submission.
    const auto signUp = [&](int i) {
        const auto player =
            client.Post("/v1/players", fmt::format(R"({{"nickname":"Bench {}"}})", i), "application/json");
        const std::string token = nlohmann::json::parse(player->body)["token"];
        const auto attempt =
            client.Post("/v1/daily/attempts", httplib::Headers{{"Authorization", "Bearer " + token}}, "",
                        "application/json");
        return std::pair{token, nlohmann::json::parse(attempt->body)};
    };
    const auto [firstToken, firstAttempt] = signUp(0);
    const std::string date = firstAttempt["date"];
    const std::uint64_t seed = firstAttempt["seed"];
    // This one game, played from the first attempt's seed, is submitted for every attempt below;
    // only the attemptId differs, so the attempts must share that seed.
    const GameRecord played = PlayedRecord{}.play(seed);
    nlohmann::json record = RecordJson(played);
    // "attemptId" sorts first among the record's keys: each submission puts its own in front.
    const std::string rest = record.dump().substr(1);
    const auto bodyFor = [&](std::int64_t id) { return fmt::format(R"({{"attemptId":{},{})", id, rest); };
    // The first player, signed up above for the date and seed, is used for i = 1, so 200 players
    // submit in all.
    for (int i = 1; i <= 200; ++i) {
        const auto [token, attempt] = i == 1 ? std::pair{firstToken, firstAttempt} : signUp(i);
        client.Put(fmt::format("/v1/daily/attempts/{}/record", attempt["attemptId"].get<std::int64_t>()),
                   httplib::Headers{{"Authorization", "Bearer " + token}}, bodyFor(attempt["attemptId"]),
                   "application/json");
    }
    const WrkResult top = runWrk(fmt::format("{}/v1/daily/{}/top?limit=10", base, date), work / "summary.lua",
                                 seconds, connections);

    // As many fresh attempts as the submissions can use (each one is verified once): a run under
    // load, and a run of one connection whose latency is the server's own time for a submission.
    std::ofstream(work / "record.json") << rest;
    // Signs up all players before wrk starts, so their cost stays out of the figures. The list has
    // one "id token" line per attempt, the form submitLua's pattern matches, with the token in
    // hexadecimal digits.
    const auto submitRun = [&](const std::string& name, int count, int runConnections) {
        const fs::path list = work / (name + ".txt");
        {
            std::ofstream out(list);
            for (int i = 0; i < count; ++i) {
                const auto [token, attempt] = signUp(1000 + i);
                out << attempt["attemptId"].get<std::int64_t>() << " " << token << "\n";
            }
        }
        const fs::path script = work / (name + ".lua");
        std::ofstream(script) << fmt::format(submitLua, list.string(), (work / "record.json").string())
                              << summaryLua;
        return runWrk(base + "/", script, seconds, runConnections);
    };
    // At the default 2 seconds this makes max(2000, 5000) = 5000 attempts, 2500 for each of two
    // wrk threads.
    const WrkResult submit = submitRun("loaded", std::max(2000, 2500 * seconds), submitConnections);
    // With one connection wrk runs one thread, which takes every other attempt. The server's own
    // time for each of these submissions, from reading the request to writing the answer, is read
    // off its latency histogram in /metrics, before and after.
    const RecordTimes before = recordTimes(client.Get("/metrics")->body);
    const WrkResult alone = submitRun("alone", std::max(2000, 2500 * seconds), 1);
    const RecordTimes after = recordTimes(client.Get("/metrics")->body);
    // The sign-ups between the two readings use other routes and do not count. If the count goes
    // from 6000 to 8000, the sum from 12.0 to 13.2 s and the fast ones from 5400 to 7200, the mean
    // is 0.6 ms and the share 0.9.
    const double aloneCount = after.count - before.count;
    const double underOneMs = (after.underOneMs - before.underOneMs) / aloneCount;
    const double meanServerMs = (after.seconds - before.seconds) / aloneCount * 1000;

    // One record's verification in the process, without HTTP or storage.
    const server::RulesReplay replay;
    const server::RecordVerifier verifier(replay);
    server::Attempt attempt;
    // Has to agree with what is judged: the id is the one in bodyFor(1), the seed the one the game
    // was played from, and the expiry lies as far off as the type allows.
    attempt.id = 1;
    attempt.seed = seed;
    attempt.mode = GametypeName(Gametype::SingleCardHard);
    attempt.expiresAtMs = std::numeric_limits<std::int64_t>::max();
    record["attemptId"] = 1;
    std::vector<double> verifyMicros;
    for (int i = 0; i < 300; ++i) {
        // The time includes building the body and parsing its JSON, not just the judging.
        const auto started = std::chrono::steady_clock::now();
        const auto judged = verifier.judge(nlohmann::json::parse(bodyFor(1)), attempt, 0, std::nullopt);
        verifyMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        // A rejected record might stop the replay early and give a flattering time, so it ends the
        // run.
        if (!judged.verdict.accepted)
            throw std::runtime_error("the benchmark's record does not replay");
    }
    std::sort(verifyMicros.begin(), verifyMicros.end());

    const int boardSize =
        nlohmann::json::parse(client.Get(fmt::format("/v1/daily/{}/top?limit=1", date))->body)["players"];
    std::cout << fmt::format("bingo-server on 2 cores (2 I/O threads, 4 storage threads), wrk {} s, {} "
                             "connections ({} submitting);"
                             " record of {} calls, {} daubs, {} bytes; the board ends with {} players (ranks "
                             "are counted: their cost grows "
                             "with the board)\n",
                             seconds, connections, submitConnections, played.calls.size(),
                             played.daubs.size(), rest.size() + 16, boardSize);
    // Uses the column widths of printRow; change them together.
    std::cout << fmt::format("{:<44} {:>26}   {:<34} {}\n", "figure", "value", "goal", "");
    printRow("floor: fixed body, requests/s (p50, p99)",
             fmt::format("{:.0f} ({:.2f}, {:.2f} ms)", floor.requestsPerSecond, floor.p50Ms, floor.p99Ms), "",
             true);
    printRow("GET top, requests/s (p50, p99)",
             fmt::format("{:.0f} ({:.2f}, {:.2f} ms)", top.requestsPerSecond, top.p50Ms, top.p99Ms), "",
             true);
    printRow("GET top / floor, requests/s",
             fmt::format("{:.2f}", top.requestsPerSecond / floor.requestsPerSecond), ">= 0.5",
             top.requestsPerSecond >= 0.5 * floor.requestsPerSecond);
    printRow("GET top / floor, p50 latency", fmt::format("{:.2f}", top.p50Ms / floor.p50Ms), "", true);
    printRow("submit + verify, requests/s (p50, p99)",
             fmt::format("{:.0f} ({:.2f}, {:.2f} ms)", submit.requestsPerSecond, submit.p50Ms, submit.p99Ms),
             ">= 1000/s, p99 < 20 ms", submit.requestsPerSecond >= 1000 && submit.p99Ms < 20);
    printRow("submit + verify / floor, requests/s",
             fmt::format("{:.3f}", submit.requestsPerSecond / floor.requestsPerSecond), "", true);
    printRow("submit + verify, failed requests", fmt::format("{} of {}", submit.failures, submit.requests),
             "0", submit.failures == 0);
    printRow("submit + verify alone (1 connection), p50 (p99)",
             fmt::format("{:.2f} ms ({:.2f} ms)", alone.p50Ms, alone.p99Ms), "p50 < 1 ms", alone.p50Ms < 1);
    // A histogram holds no exact median, but when more than half of the requests took at most 1
    // ms, the median did too.
    printRow("  the server's own time: mean; share under 1 ms",
             fmt::format("{:.2f} ms; {:.0f}%", meanServerMs, underOneMs * 100), "median < 1 ms (share > 50%)",
             underOneMs > 0.5);
    // Relies on the sort above: of 300 times, index 150 is the median and index 297 the p99.
    printRow("verify one record (median, p99)",
             fmt::format("{:.0f} us ({:.0f} us)", verifyMicros[verifyMicros.size() / 2],
                         verifyMicros[verifyMicros.size() * 99 / 100]),
             "", true);
    // A missed goal shows only in the table; the exit status is still 0.
    return 0;
}

int main(int argc, char** argv) {
    // An exception ends the run with its children stopped and its folder removed.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "bingo-server-bench: " << error.what() << "\n";
        return 1;
    }
}
