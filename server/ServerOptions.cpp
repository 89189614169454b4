#include "server/ServerOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace server {

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "bingo-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/bingo-server";
    return "bingo-server-data";
}

} // namespace

std::optional<int> ServerOptions::parse(int argc, char** argv) {
    CLI::App app{"bingo-server: the daily game against everyone, and the game's own backend"};
    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on (0: any free port)")->capture_default_str();
    app.add_option("--data-dir", dataDir,
                   "Folder of the database file (default: $XDG_DATA_HOME/bingo-server)");
    app.add_option("--threads", threads, "Threads serving connections")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--storage-threads", storageThreads, "Threads making storage calls")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--web-root", webRoot, "Folder of the browser build, served at /");
    app.add_option("--config-file", configFile, "JSON file of the remote configuration (GET /v1/config)");
    app.add_option("--feeds-dir", feedsDir, "Folder of featured.xml and media.xml (GET /feeds/...)");
    app.add_option("--day-zone", dayZone, "Time zone whose midnight starts a day")->capture_default_str();
    app.add_option("--database", database,
                   "Database URL: postgresql://user:password@host:port/name, for many instances on one "
                   "database (default: a SQLite file in the data folder)")
        ->envname("BINGO_DATABASE_URL");
    app.add_option("--ranks", ranks,
                   "With a PostgreSQL database, the ranks and rate limits in Redis: redis://host:port or "
                   "redis-cluster://host:port,host:port,...")
        ->envname("BINGO_RANKS_URL");
    app.add_option("--trusted-proxy", trustedProxy,
                   "Address of the load balancer in front: its requests count against the client address "
                   "it forwards (X-Forwarded-For)");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    app.add_option("--address-rate", addressRate, "Requests a second allowed per address (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--player-rate", playerRate, "Requests a second allowed per player (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--attempt-lifetime", attemptLifetimeSeconds, "Seconds a daily attempt stays open")
        ->check(CLI::Range(1.0, 7.0 * 24 * 3600))
        ->capture_default_str();
    app.add_option("--request-timeout", requestTimeoutSeconds, "Seconds a request may take to arrive")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    app.add_option("--cors-origin", corsOrigin, "Origin allowed to call the API from another site")
        ->capture_default_str();
    app.add_option("--port-file", portFile, "Write the port bound to this file once listening");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (dataDir.empty())
        dataDir = defaultDataDir();
    return std::nullopt;
}

} // namespace server
