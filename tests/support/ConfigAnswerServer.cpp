/*
 * Registers one route that replies with whatever answer the test set last; the mutex guards that
 * answer and the hit count, which handler and test share.
 */
#include "tests/support/ConfigAnswerServer.h"

namespace testsupport {

ConfigAnswerServer::ConfigAnswerServer() {
    server_.routes().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
        Answer current;
        {
            std::lock_guard lock(mutex_);
            ++hits_;
            current = answer_;
        }
        // Works from the copy with the lock released, so answer() and hits() don't block during
        // the delay.
        server_.stall(current.delay);
        res.status = current.status;
        for (const auto& [name, value] : current.headers)
            res.set_header(name, value);
        res.set_content(current.body, "application/json");
    });
    server_.start();
}

void ConfigAnswerServer::answer(Answer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

int ConfigAnswerServer::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

} // namespace testsupport
