/*
 * Signs players up, renames and removes them, and works out which player a request comes from. A
 * new player gets a generated token; storage is handed only its hash, and later requests are
 * matched by hashing their bearer token again. Renaming and removing go through that match first.
 * The helpers hand back either a value or a ready error answer, which the caller returns
 * unchanged.
 */
#include "server/api/PlayersApi.h"

#include "server/support/Token.h"

#include <cctype>

namespace server {

namespace {

// The length in code points of valid UTF-8, and whether every code point is allowed: ASCII
// letters, digits, space, '_' and '-', or any letter beyond ASCII (two to four bytes).
std::optional<std::size_t> nicknameLength(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t size = 1;
        if (lead < 0x80) {
            if (!std::isalnum(lead) && lead != ' ' && lead != '_' && lead != '-')
                return std::nullopt;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            // The lead byte alone gives the sequence length. 0xc0 and 0xc1 are left out because
            // they could only start overlong forms of ASCII.
            size = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            size = 3;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            size = 4;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below reads
        // its bytes.
        if (i + size > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < size; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return std::nullopt;
        // Beyond ASCII only letters would do; the punctuation blocks most often typed instead
        // (U+2000-U+2BFF: spaces, dashes, quotes, symbols, arrows) and U+3000-U+303F are refused.
        if (size == 3) {
            const unsigned second = static_cast<unsigned char>(text[i + 1]);
            // The last six bits stay zero, which is enough because both ranges start and end on
            // multiples of 0x40. An em dash (e2 80 94) gives 0x2000 and is refused; hiragana
            // starting e3 81 gives 0x3040 and passes.
            const unsigned codePoint = ((lead & 0x0fu) << 12) | ((second & 0x3fu) << 6);
            if ((codePoint >= 0x2000 && codePoint < 0x2c00) || (codePoint >= 0x3000 && codePoint < 0x3040))
                return std::nullopt;
        }
        i += size;
        ++length;
    }
    return length;
}

} // namespace

bool PlayersApi::ValidNickname(std::string_view nickname) {
    const std::optional<std::size_t> length = nicknameLength(nickname);
    // The length test comes first so that front() and back() never run on an empty view. Length
    // counts code points: "Zoë" is four bytes but three long, so it passes.
    return length && *length >= 3 && *length <= 16 && nickname.front() != ' ' && nickname.back() != ' ';
}

namespace {

// The body's nickname: none when absent (if `optional`), otherwise valid or an error answer.
std::variant<std::string, ApiResponse> nicknameOf(const std::string& text, bool optional) {
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    const nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return ApiResponse::Error(400, "the body is not a JSON object");
    // The empty string stands for no nickname; a chosen one has at least three characters, so the
    // two can't be confused. A nickname that is present but null still fails the string test
    // below.
    if (!body.contains("nickname") && optional)
        return std::string();
    if (!body.contains("nickname") || !body.at("nickname").is_string())
        return ApiResponse::Error(400, "nickname is missing");
    std::string nickname = body.at("nickname").get<std::string>();
    if (!PlayersApi::ValidNickname(nickname))
        return ApiResponse::Error(422, "a nickname is 3 to 16 letters, digits, spaces, '_' or '-'");
    return nickname;
}

} // namespace

ApiResponse PlayersApi::create(const ApiRequest& request) {
    auto nickname = nicknameOf(request.body, true);
    if (auto* refused = std::get_if<ApiResponse>(&nickname))
        return std::move(*refused);
    const std::string token = Token::Generate();
    const Player player = storage_.createPlayer(std::get<std::string>(nickname), Token::Hash(token));
    return ApiResponse::Json(201, {{"playerId", player.id}, {"token", token}});
}

ApiResponse PlayersApi::rename(const ApiRequest& request) {
    auto player = authenticate(request);
    if (auto* refused = std::get_if<ApiResponse>(&player))
        return std::move(*refused);
    auto nickname = nicknameOf(request.body, false);
    if (auto* refused = std::get_if<ApiResponse>(&nickname))
        return std::move(*refused);
    const std::int64_t id = std::get<Player>(player).id;
    storage_.renamePlayer(id, std::get<std::string>(nickname));
    return ApiResponse::Json(200, {{"playerId", id}, {"nickname", std::get<std::string>(nickname)}});
}

ApiResponse PlayersApi::remove(const ApiRequest& request) {
    auto player = authenticate(request);
    if (auto* refused = std::get_if<ApiResponse>(&player))
        return std::move(*refused);
    storage_.deletePlayer(std::get<Player>(player).id);
    ApiResponse response;
    response.status = 204;
    response.contentType.clear();
    return response;
}

std::variant<Player, ApiResponse> PlayersApi::authenticate(const ApiRequest& request) {
    constexpr std::string_view scheme = "Bearer ";
    const std::string_view header = request.authorization;
    if (!header.starts_with(scheme) || header.size() == scheme.size())
        return ApiResponse::Error(401, "this call needs the player's token (Authorization: Bearer <token>)");
    std::optional<Player> player = storage_.playerByTokenHash(Token::Hash(header.substr(scheme.size())));
    if (!player)
        return ApiResponse::Error(401, "the token is not a player's");
    // The limit is kept per player id, so it can be applied only once the token has been resolved.
    if (!perPlayer_.allow("player:" + std::to_string(player->id)))
        return ApiResponse::Error(429, "too many requests from this player: try again in a moment");
    return std::move(*player);
}

} // namespace server
