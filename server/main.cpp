// bingo-server: hands out the day's game, replays every submitted record with the game's rules
// and ranks only what replays; also the game's analytics collector, remote configuration, feeds
// and the browser build's web server.
#include "server/ServerOptions.h"
#include "server/api/ApiRouter.h"
#include "server/http/HttpServer.h"
#include "server/storage/OpenStorage.h"
#include "server/support/DayClock.h"
#include "server/support/SharedRateLimiter.h"
#include "server/verify/RecordVerifier.h"
#include "server/verify/RulesReplay.h"

#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <fstream>
#include <spdlog/spdlog.h>
#include <thread>
#include <vector>

namespace {

// A bucket that never empties stands for "no limit". With Redis, the buckets are shared by every
// instance.
std::unique_ptr<server::RateLimiter>
limiter(double perSecond, const std::shared_ptr<server::RedisClient>& redis, const std::string& name) {
    if (perSecond <= 0)
        return std::make_unique<server::RateLimiter>(1e12, 1e12);
    const double burst = std::max(10.0, 2 * perSecond);
    if (redis)
        return std::make_unique<server::SharedRateLimiter>(redis, name, perSecond, burst);
    return std::make_unique<server::RateLimiter>(perSecond, burst);
}

} // namespace

int main(int argc, char** argv) {
    server::ServerOptions options;
    if (const std::optional<int> exitCode = options.parse(argc, argv))
        return *exitCode;
    spdlog::set_level(spdlog::level::from_str(options.logLevel));
    spdlog::set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");

    std::unique_ptr<server::DayClock> clock;
    std::unique_ptr<server::Storage> storage;
    std::shared_ptr<server::RedisClient> redis;
    try {
        clock = std::make_unique<server::DayClock>(options.dayZone);
        if (!options.ranks.empty())
            redis = std::make_shared<server::RedisClient>(server::RedisSettings{.url = options.ranks});
        storage = server::OpenStorage(options.database, options.dataDir, options.storageThreads, redis);
    } catch (const std::invalid_argument& error) {
        spdlog::error("{}", error.what());
        return 2;
    } catch (const std::exception& error) {
        spdlog::error("cannot open the storage: {}", error.what());
        return 1;
    }

    const server::RulesReplay replay;
    const server::RecordVerifier verifier(replay);
    server::Metrics metrics;
    const std::unique_ptr<server::RateLimiter> perAddress = limiter(options.addressRate, redis, "address");
    const std::unique_ptr<server::RateLimiter> perPlayer = limiter(options.playerRate, redis, "player");
    server::PlayersApi players(*storage, *perPlayer);
    server::DailyApi daily(*storage, players, verifier, *clock, metrics, replay.rulesVersion(),
                           {static_cast<std::int64_t>(options.attemptLifetimeSeconds * 1000)});
    server::ApiRouter router(players, daily, *storage);
    server::ConfigFile config(options.configFile);
    server::StaticFiles webRoot(options.webRoot);
    server::StaticFiles feeds(options.feedsDir);

    boost::asio::io_context io(options.threads);
    boost::asio::thread_pool storageThreads(static_cast<std::size_t>(options.storageThreads));
    server::HttpSettings settings;
    settings.host = options.host;
    settings.port = options.port;
    settings.requestTimeout =
        std::chrono::milliseconds(static_cast<long>(options.requestTimeoutSeconds * 1000));
    settings.corsOrigin = options.corsOrigin;
    settings.trustedProxy = options.trustedProxy;
    server::HttpServer http(io, storageThreads, router, {config, webRoot, feeds}, metrics, *perAddress,
                            settings);
    try {
        http.start();
    } catch (const std::exception& error) {
        spdlog::error("cannot listen on {}:{}: {}", options.host, options.port, error.what());
        return 1;
    }
    // The database URL is not logged: it holds a password.
    const std::string data = options.database.empty() ? options.dataDir.string()
                             : redis                  ? "PostgreSQL, ranks in Redis"
                                                      : "PostgreSQL";
    spdlog::info("listening on http://{}:{}/ (data in {}, days start at midnight {})", options.host,
                 http.port(), data, options.dayZone);
    if (!options.portFile.empty())
        std::ofstream(options.portFile) << http.port() << "\n";

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int signal) {
        if (error)
            return;
        spdlog::info("signal {}: finishing the requests in flight", signal);
        http.stop();
    });
    std::vector<std::thread> threads;
    for (int i = 1; i < options.threads; ++i)
        threads.emplace_back([&] { io.run(); });
    io.run();
    for (std::thread& thread : threads)
        thread.join();
    storageThreads.join();
    spdlog::info("stopped");
    return 0;
}
