#include "platform/services/RemoteConfigAnswer.h"

#include <fmt/format.h>

namespace engine {

RemoteConfigAnswer parseRemoteConfigAnswer(std::string_view body) {
    RemoteConfigAnswer answer;
    try {
        nlohmann::json values = nlohmann::json::parse(body);
        if (!values.is_object())
            answer.problem = fmt::format("the answer is a JSON {}, not an object", values.type_name());
        else
            answer.values = std::move(values);
    } catch (const nlohmann::json::exception& error) {
        // A syntax error, or a number beyond what a double holds (out_of_range).
        answer.problem = fmt::format("the answer is not JSON: {}", error.what());
    }
    return answer;
}

} // namespace engine
