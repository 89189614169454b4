/*
 * Drives a private PostgreSQL through the local-postgres script, with the folder and port as the
 * state shared by each call. The constructor opens up the folder, starts the server and then reads
 * the url file found there.
 */
#include "tests/support/LocalPostgres.h"

#include "tests/support/LoopbackPorts.h"
#include "tests/support/RunProgram.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

bool LocalPostgres::available() {
    return std::filesystem::exists("/usr/lib/postgresql/15/bin/pg_ctl");
}

LocalPostgres::LocalPostgres() : folder_((scratch_ / "postgres").string()), port_(freeLoopbackPort()) {
    // Started as root, PostgreSQL runs as its own user, which must be able to enter the folder.
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    start();
    // Read only here, after a successful start; a later stop() and start() keep the same port and
    // this url.
    std::ifstream file(folder_ + "/url");
    std::getline(file, url_);
    if (url_.empty())
        throw std::runtime_error("local-postgres wrote no url in " + folder_);
}

LocalPostgres::~LocalPostgres() {
    // Runs before the members are destroyed, so scratch_ still exists while the server shuts down.
    stop();
}

pid_t LocalPostgres::pid() const {
    // postmaster.pid starts with the process id.
    std::ifstream file(folder_ + "/data/postmaster.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
}

void LocalPostgres::start() {
    if (runProgram({scriptPath("local-postgres"), "start", folder_, std::to_string(port_)}) != 0)
        throw std::runtime_error("local-postgres could not start PostgreSQL in " + folder_);
}

void LocalPostgres::stop() {
    // The exit status is dropped, so a failed stop does not throw here, unlike a failed start.
    runProgram({scriptPath("local-postgres"), "stop", folder_});
}

} // namespace testsupport
