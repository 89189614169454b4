#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace server {

// A request as the API handlers see it, away from the HTTP library: the HTTP side reads it off
// the connection and the handlers run on a storage thread.
struct ApiRequest {
    std::string method;
    std::string path; // without the query
    std::map<std::string, std::string, std::less<>> query;
    std::string authorization;
    std::string body;
    std::string remoteAddress;

    // The query value of `name` read as an integer within [low, high]; `fallback` when absent,
    // none when present but not such an integer.
    std::optional<int> queryInt(std::string_view name, int fallback, int low, int high) const;
};

struct ApiResponse {
    unsigned status = 200;
    std::string body;
    std::string contentType = "application/json";
    // The route it answered, as the metrics label it ("/v1/daily/{date}/top").
    std::string route;

    static ApiResponse Json(unsigned status, const nlohmann::json& body);
    // `{"error": message}`.
    static ApiResponse Error(unsigned status, std::string_view message);
};

} // namespace server
