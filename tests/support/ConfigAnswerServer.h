#pragma once

#include "tests/support/LoopbackServer.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A loopback remote-configuration service: GET /config gives the answer the test set last, and
// counts the requests that reached it.
class ConfigAnswerServer {
public:
    struct Answer {
        int status = 200;
        std::string body = "{}";
        std::vector<std::pair<std::string, std::string>> headers;
        // Seconds the server waits before it answers.
        double delay = 0;
    };

    ConfigAnswerServer();

    void answer(Answer answer);
    // Requests received so far.
    int hits() const;
    std::string url() const { return server_.url("/config"); }

private:
    mutable std::mutex mutex_;
    Answer answer_;
    int hits_ = 0;
    LoopbackServer server_;
};

} // namespace testsupport
