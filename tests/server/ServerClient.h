/*
 * Wraps one httplib client so that a test gets status, parsed JSON and raw text together. call()
 * adds the bearer token and picks the verb, signUp() builds on it, and raw() hands out the same
 * client for requests that call() cannot make.
 */
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

// Calls to a running bingo-server as a client makes them, for the server's tests.
class ServerClient {
public:
    explicit ServerClient(const std::string& url) : client_(url) {
        client_.set_read_timeout(10, 0);
        // The tests read the bytes as sent, precompressed files included.
        client_.set_decompress(false);
    }

    struct Answer {
        int status = 0;
        nlohmann::json body;
        std::string text;
        httplib::Headers headers;
    };

    Answer call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "", httplib::Headers headers = {}) {
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        // Whatever is not GET, POST or PUT is sent as DELETE; GET and DELETE drop the body.
        httplib::Result result =
            method == "GET"    ? client_.Get(path.c_str(), headers)
            : method == "POST" ? client_.Post(path.c_str(), headers, body, "application/json")
            : method == "PUT"  ? client_.Put(path.c_str(), headers, body, "application/json")
                               : client_.Delete(path.c_str(), headers);
        if (!result)
            return {};
        // With exceptions off, text that is not JSON becomes a discarded value instead of
        // throwing, and the text member still holds it.
        return {result->status, nlohmann::json::parse(result->body, nullptr, false), result->body,
                result->headers};
    }

    // A new player's token.
    std::string signUp(const std::string& nickname) {
        return call("POST", "/v1/players", nlohmann::json{{"nickname", nickname}}.dump())
            .body.value("token", "");
    }

    httplib::Client& raw() { return client_; }

private:
    httplib::Client client_;
};
