/*
 * Puts a bounded load on a server address from several client threads while the caller's callback
 * runs on its own thread, and reports what the clients were answered. Each client repeats a round
 * until the time or the shared count of rounds runs out: sign up, open an attempt, have play_ make
 * a record from it, submit that, read the top of the board. Writes are tried again after a lost
 * answer or a 5xx; reads are sent once. The clients fill one report under mutex_, and run returns
 * it after joining them.
 */
#include "tests/cluster/ClusterLoad.h"

#include <exception>
#include <fmt/format.h>
#include <httplib.h>

namespace testsupport {

namespace {

// How long one call is tried again (a lost answer, a 5xx) before the client gives up on it.
constexpr auto callPatience = std::chrono::seconds(15);
constexpr auto pauseBetweenTries = std::chrono::milliseconds(50);

struct Answer {
    int status = 0; // 0: no answer (the connection failed or timed out)
    nlohmann::json body;
};

} // namespace

// Answers print as count x status: five of 201 become " 5x201", two lost ones " 2xnone". Each item
// brings its own leading space, which is why the text has none before those placeholders.
std::string LoadReport::summary() const {
    std::string statuses;
    for (const auto& [status, count] : writeStatuses)
        statuses += fmt::format(" {}x{}", count, status == 0 ? std::string("none") : std::to_string(status));
    std::string readAnswers;
    for (const auto& [status, count] : readStatuses)
        readAnswers +=
            fmt::format(" {}x{}", count, status == 0 ? std::string("none") : std::to_string(status));
    return fmt::format(
        "{} submissions in {:.1f} s ({} accepted, {} sent again, {} given up); writes answered{}; "
        "{} reads of the top answered{}",
        submissions, seconds, accepted.size(), retries, gaveUp, statuses, reads, readAnswers);
}

// The load may outlast `duration`: clients look at the end only between rounds, so a round begun
// just before it is still finished, retries included.
LoadReport ClusterLoad::run(int players, std::chrono::milliseconds duration, int maxSubmissions,
                            const std::function<void()>& during) {
    report_ = {};
    started_ = 0;
    auto start = std::chrono::steady_clock::now();
    auto end = start + duration;
    std::vector<std::thread> clients;
    for (int index = 0; index < players; ++index)
        clients.emplace_back([this, index, end, maxSubmissions] { client(index, end, maxSubmissions); });
    // A fault that could not be made (an engine that would not start again) ends the test, after
    // the clients finished: never with threads still running.
    std::exception_ptr failed;
    try {
        if (during)
            during();
    } catch (...) {
        failed = std::current_exception();
    }
    for (auto& thread : clients)
        thread.join();
    if (failed)
        std::rethrow_exception(failed);
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report_;
}

void ClusterLoad::client(int index, std::chrono::steady_clock::time_point end, int maxSubmissions) {
    httplib::Client http(url_);
    http.set_connection_timeout(2, 0);
    http.set_read_timeout(10, 0);
    auto send = [&](const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token) {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        auto result = method == "GET"    ? http.Get(path.c_str(), headers)
                      : method == "POST" ? http.Post(path.c_str(), headers, body, "application/json")
                                         : http.Put(path.c_str(), headers, body, "application/json");
        if (!result)
            return Answer{};
        // With exceptions off, parse turns a body that is not JSON, such as a proxy's HTML error
        // page, into a discarded value, so the status still gets counted.
        return Answer{result->status, nlohmann::json::parse(result->body, nullptr, false)};
    };
    // A write sent until it gets an answer that is not a 5xx, or its patience runs out.
    auto write = [&](const std::string& method, const std::string& path, const std::string& body,
                     const std::string& token, bool isRecord) {
        auto giveUpAt = std::chrono::steady_clock::now() + callPatience;
        for (int tries = 0;; ++tries) {
            auto answer = send(method, path, body, token);
            {
                // Each try is counted, so writeStatuses can total more than the calls made. The
                // lock ends with this block, before the pause, so that a waiting client does not
                // hold up the others.
                std::lock_guard lock(mutex_);
                ++report_.writeStatuses[answer.status];
                if (isRecord && tries > 0)
                    ++report_.retries;
            }
            if (answer.status != 0 && answer.status < 500)
                return answer;
            if (std::chrono::steady_clock::now() >= giveUpAt)
                return answer;
            std::this_thread::sleep_for(pauseBetweenTries);
        }
    };

    // A round uses up one of maxSubmissions even if its sign-up fails. With a limit of 2000, the
    // client that reads 1999 starts the last round, and those that read 2000 or more stop.
    for (int round = 0; std::chrono::steady_clock::now() < end && started_++ < maxSubmissions; ++round) {
        auto player =
            write("POST", "/v1/players",
                  nlohmann::json{{"nickname", fmt::format("load {}-{}", index, round)}}.dump(), "", false);
        if (player.status != 201)
            continue;
        auto token = player.body.value("token", "");
        auto attempt = write("POST", "/v1/daily/attempts", "{}", token, false);
        if (attempt.status != 201 && attempt.status != 200)
            continue;
        auto record = play_(attempt.body);
        {
            std::lock_guard lock(mutex_);
            report_.date = attempt.body.value("date", "");
        }
        auto path = fmt::format("/v1/daily/attempts/{}/record", attempt.body.value("attemptId", 0));
        auto answer = write("PUT", path, record, token, true);
        {
            std::lock_guard lock(mutex_);
            ++report_.submissions;
            // gaveUp counts records only: a sign-up or attempt that runs out of tries ends its
            // round above and shows only in writeStatuses. A record answered with a refusal adds
            // to submissions alone.
            if (answer.status == 0 || answer.status >= 500)
                ++report_.gaveUp;
            else if (answer.status == 200 && answer.body.value("accepted", false))
                report_.accepted.push_back({attempt.body.value("attemptId", std::int64_t{0}),
                                            player.body.value("playerId", std::int64_t{0}), token,
                                            answer.body.value("score", 0)});
        }
        auto top =
            send("GET", fmt::format("/v1/daily/{}/top?limit=10", attempt.body.value("date", "")), "", "");
        std::lock_guard lock(mutex_);
        ++report_.reads;
        ++report_.readStatuses[top.status];
    }
}

} // namespace testsupport
