#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A record answered "accepted", with what proves it later: the attempt it was for, the player's
// token and id, and the rank the answer gave.
struct AcceptedRecord {
    std::int64_t attemptId = 0;
    std::int64_t playerId = 0;
    std::string token;
    int score = 0;
};

// What a load run did, by outcome.
struct LoadReport {
    int submissions = 0; // records sent (each until it got an answer or gave up)
    int retries = 0;     // sends again after no answer or a 5xx: the same record, to any instance
    int gaveUp = 0;      // submissions with no final answer in their time
    int reads = 0;       // GET top
    std::map<int, int> readStatuses;
    std::map<int, int> writeStatuses; // the answers to every call that writes, sends again included
    std::vector<AcceptedRecord> accepted;
    std::string date; // of the attempts played (the server's today)
    double seconds = 0;

    std::string summary() const;
};

// A bounded load through the balancer: `players` clients at once, each signing up, opening the
// day's attempt, playing it (`playRecord` makes the record from the attempt's answer) and sending
// the record until it gets an answer, retrying a lost or 5xx answer with the same record; between
// submissions each reads the top. Ends after `duration` or `maxSubmissions`, whichever first.
// A test's faults happen while it runs (`during` is called on the test's thread).
class ClusterLoad {
public:
    using PlayRecord = std::function<std::string(const nlohmann::json& attempt)>;

    ClusterLoad(std::string url, PlayRecord playRecord)
        : url_(std::move(url)), play_(std::move(playRecord)) {}

    LoadReport run(int players, std::chrono::milliseconds duration, int maxSubmissions,
                   const std::function<void()>& during);

private:
    void client(int index, std::chrono::steady_clock::time_point end, int maxSubmissions);

    std::string url_;
    PlayRecord play_;
    std::mutex mutex_;
    LoadReport report_;
    std::atomic<int> started_{0};
};

} // namespace testsupport
