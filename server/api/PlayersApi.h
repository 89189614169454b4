#pragma once

#include "server/api/ApiMessage.h"
#include "server/storage/Storage.h"
#include "server/support/RateLimiter.h"

#include <variant>

namespace server {

// Players: signing up with a nickname, proving who one is with the token, leaving.
class PlayersApi {
public:
    PlayersApi(Storage& storage, RateLimiter& perPlayer) : storage_(storage), perPlayer_(perPlayer) {}

    // 3 to 16 letters, digits, spaces, '_' or '-' (letters of any script, as UTF-8).
    static bool ValidNickname(std::string_view nickname);

    // POST /v1/players {"nickname"} -> 201 {"playerId", "token"}; the nickname may be left out
    // until the player chooses one (a record is taken only from a player with a nickname).
    ApiResponse create(const ApiRequest& request);
    // PUT /v1/players/me {"nickname"} -> 200 {"playerId", "nickname"}
    ApiResponse rename(const ApiRequest& request);
    // DELETE /v1/players/me -> 204
    ApiResponse remove(const ApiRequest& request);

    // The player the request's bearer token names, within their rate limit; otherwise the
    // answer to give (401, 429).
    std::variant<Player, ApiResponse> authenticate(const ApiRequest& request);

private:
    Storage& storage_;
    RateLimiter& perPlayer_;
};

} // namespace server
