#include "server/api/ApiRouter.h"

#include "server/storage/StorageError.h"
#include "server/support/DayClock.h"

#include <spdlog/spdlog.h>

namespace server {

namespace {

// The path's segments after a prefix, when it has exactly that many.
std::optional<std::vector<std::string_view>> segments(std::string_view path, std::string_view prefix,
                                                      std::size_t count) {
    if (!path.starts_with(prefix))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = path.substr(prefix.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        parts.push_back(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (parts.size() != count)
        return std::nullopt;
    return parts;
}

ApiResponse withRoute(ApiResponse response, std::string_view route) {
    response.route = route;
    return response;
}

ApiResponse wrongMethod() {
    return ApiResponse::Error(405, "this method is not allowed here");
}

} // namespace

bool ApiRouter::Handles(std::string_view path) {
    return path.starts_with("/v1/players") || path.starts_with("/v1/daily/") || path == "/v1/events";
}

ApiResponse ApiRouter::handle(const ApiRequest& request) {
    try {
        return route(request);
    } catch (const StorageError& error) {
        spdlog::error("storage: {}", error.what());
        return withRoute(ApiResponse::Error(503, "the server's storage is unavailable: try again later"),
                         "storage");
    } catch (const std::exception& error) {
        spdlog::error("{} {}: {}", request.method, request.path, error.what());
        return withRoute(ApiResponse::Error(500, "the server failed to answer"), "error");
    }
}

std::optional<ApiResponse> ApiRouter::answerFromMemory(const ApiRequest& request) {
    if (request.method != "GET")
        return std::nullopt;
    if (const auto parts = segments(request.path, "/v1/daily/", 2); parts && (*parts)[1] == "top")
        return daily_.cachedTop(request, (*parts)[0]);
    return std::nullopt;
}

ApiResponse ApiRouter::route(const ApiRequest& request) {
    const std::string_view path = request.path;
    const std::string_view method = request.method;
    if (path == "/v1/players")
        return withRoute(method == "POST" ? players_.create(request) : wrongMethod(), "/v1/players");
    if (path == "/v1/players/me")
        return withRoute(method == "DELETE" ? removePlayer(request)
                         : method == "PUT"  ? players_.rename(request)
                                            : wrongMethod(),
                         "/v1/players/me");
    if (path == "/v1/events")
        return withRoute(method == "POST" ? storeEvents(request) : wrongMethod(), "/v1/events");
    if (path == "/v1/daily/attempts")
        return withRoute(method == "POST" ? daily_.openAttempt(request) : wrongMethod(),
                         "/v1/daily/attempts");
    if (const auto parts = segments(path, "/v1/daily/attempts/", 2); parts && (*parts)[1] == "record")
        return withRoute(method == "PUT" ? daily_.submitRecord(request, (*parts)[0]) : wrongMethod(),
                         "/v1/daily/attempts/{id}/record");
    if (const auto parts = segments(path, "/v1/daily/", 2)) {
        if ((*parts)[1] == "top")
            return withRoute(method == "GET" ? daily_.top(request, (*parts)[0]) : wrongMethod(),
                             "/v1/daily/{date}/top");
        if ((*parts)[1] == "around-me")
            return withRoute(method == "GET" ? daily_.aroundMe(request, (*parts)[0]) : wrongMethod(),
                             "/v1/daily/{date}/around-me");
    }
    return withRoute(ApiResponse::Error(404, "no such call"), "unknown");
}

ApiResponse ApiRouter::removePlayer(const ApiRequest& request) {
    ApiResponse response = players_.remove(request);
    if (response.status == 204)
        daily_.boardsChanged();
    return response;
}

ApiResponse ApiRouter::storeEvents(const ApiRequest& request) {
    // The game's analytics upload: {"events": [{"name", "time", "session"}]}.
    constexpr std::size_t mostEvents = 1000;
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("events") || !body.at("events").is_array())
        return ApiResponse::Error(400, "the body is not {\"events\": [...]}");
    const nlohmann::json& list = body.at("events");
    if (list.size() > mostEvents)
        return ApiResponse::Error(413, "at most 1000 events at once");
    std::vector<AnalyticsEvent> events;
    for (const nlohmann::json& event : list) {
        const auto text = [&](const char* key) {
            return event.is_object() && event.contains(key) && event.at(key).is_string() &&
                   event.at(key).get_ref<const std::string&>().size() <= 200;
        };
        if (!text("name") || !text("time") || !text("session"))
            return ApiResponse::Error(400, "each event is {\"name\", \"time\", \"session\"} of short texts");
        events.push_back({event.at("name").get<std::string>(), event.at("time").get<std::string>(),
                          event.at("session").get<std::string>()});
    }
    storage_.storeEvents(events, DayClock::NowMs());
    return ApiResponse::Json(200, {{"stored", events.size()}});
}

} // namespace server
