#pragma once

#include "server/api/ApiMessage.h"
#include "server/api/DailyApi.h"
#include "server/api/PlayersApi.h"

namespace server {

// Finds the handler of a /v1 call that reaches storage, and turns what goes wrong inside it into
// an error answer. Runs on a storage thread.
class ApiRouter {
public:
    ApiRouter(PlayersApi& players, DailyApi& daily, Storage& storage)
        : players_(players), daily_(daily), storage_(storage) {}

    // True for the paths this router answers (the caller sends the rest elsewhere).
    static bool Handles(std::string_view path);
    ApiResponse handle(const ApiRequest& request);
    // What can be answered from memory, without storage, on the thread that read the request.
    std::optional<ApiResponse> answerFromMemory(const ApiRequest& request);

private:
    ApiResponse route(const ApiRequest& request);
    ApiResponse storeEvents(const ApiRequest& request);
    ApiResponse removePlayer(const ApiRequest& request);

    PlayersApi& players_;
    DailyApi& daily_;
    Storage& storage_;
};

} // namespace server
