#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

// A PostgreSQL of the test's own (scripts/local-postgres) in a scratch folder on a free loopback
// port, stopped and removed with the object.
class LocalPostgres {
public:
    // Whether PostgreSQL 15 is installed; tests skip with a message when it is not.
    static bool available();

    LocalPostgres();
    ~LocalPostgres();
    LocalPostgres(const LocalPostgres&) = delete;
    LocalPostgres& operator=(const LocalPostgres&) = delete;

    // postgresql://bingo:<password>@127.0.0.1:<port>/bingo
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    // The postmaster's process id while it runs (its backends are its children); 0 when stopped.
    pid_t pid() const;

    // Fast shutdown (sessions are ended) and a start on the same port: a restart that can be
    // watched from the outside between the two.
    void stop();
    void start();

private:
    ScratchFolder scratch_;
    std::string folder_;
    int port_ = 0;
    std::string url_;
};

} // namespace testsupport
