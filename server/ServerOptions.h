#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace server {

// The command line of bingo-server.
struct ServerOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;
    std::filesystem::path dataDir;
    int threads = 2;
    int storageThreads = 4;
    std::filesystem::path webRoot;
    std::filesystem::path configFile;
    std::filesystem::path feedsDir;
    std::string dayZone = "UTC";
    std::string database;
    std::string ranks;
    std::string trustedProxy;
    std::string logLevel = "info";
    double addressRate = 50;
    double playerRate = 10;
    double attemptLifetimeSeconds = 2 * 60 * 60;
    double requestTimeoutSeconds = 15;
    std::string corsOrigin = "*";
    std::filesystem::path portFile;

    // Parses argv; on --help or a bad option prints and returns the exit code to end with.
    std::optional<int> parse(int argc, char** argv);
};

} // namespace server
