#include "server/api/ApiMessage.h"

#include <charconv>

namespace server {

std::optional<int> ApiRequest::queryInt(std::string_view name, int fallback, int low, int high) const {
    const auto found = query.find(name);
    if (found == query.end())
        return fallback;
    int value = 0;
    const std::string& text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

ApiResponse ApiResponse::Json(unsigned status, const nlohmann::json& body) {
    ApiResponse response;
    response.status = status;
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

ApiResponse ApiResponse::Error(unsigned status, std::string_view message) {
    return Json(status, {{"error", message}});
}

} // namespace server
