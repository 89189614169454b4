// The HTTP API of bingo-server, against the real server on a free loopback port with a fresh data
// folder: players and tokens, attempts, the error paths, limits, and what it serves besides.
#include "tests/server/ServerClient.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::ScratchFolder;
using testsupport::ServerProcess;

// Members are built in declared order and destroyed in reverse: the server needs the folder's path
// and the client needs the server's URL, so the order of the three matters. GoogleTest makes a new
// fixture for each test, so players and attempts do not carry over from one to the next.
class ServerApiTests : public testing::Test {
protected:
    ScratchFolder folder;
    ServerProcess server{folder / "data"};
    ServerClient client{server.url()};
};

TEST_F(ServerApiTests, NicknamesAreThreeToSixteenLettersDigitsSpacesUnderscoresOrDashes) {
    // "Ann" and "Sixteen_Letters1" sit on the two ends of the range, with 3 and 16 characters.
    for (const std::string nickname : {"Ann", "Zoë 2", "a_b-c", "Sixteen_Letters1", "Пётр"}) {
        const auto answer = client.call("POST", "/v1/players", nlohmann::json{{"nickname", nickname}}.dump());
        EXPECT_EQ(answer.status, 201) << nickname;
        EXPECT_EQ(answer.body.value("token", "").size(), 64u) << nickname;
        EXPECT_TRUE(answer.body.contains("playerId")) << nickname;
    }
    // "ab" has 2 characters and "Seventeen_Letters" 17, one past either end. The others are of
    // allowed length and fail for what they contain, " Ann" for a space that comes first, since
    // "Zoë 2" shows that a space inside is fine.
    for (const std::string nickname : {"ab", "Seventeen_Letters", "a<b>c", "Ann!", " Ann", "a\nbc", "a→b"}) {
        // The replace handler makes dump() substitute bytes that are not valid UTF-8 instead of
        // throwing. The three arguments before it are dump()'s defaults, spelled out only to reach
        // it.
        const auto answer = client.call("POST", "/v1/players",
                                        nlohmann::json{{"nickname", nickname}}.dump(
                                            -1, ' ', false, nlohmann::json::error_handler_t::replace));
        EXPECT_EQ(answer.status, 422) << nickname;
        EXPECT_TRUE(answer.body.contains("error")) << nickname;
    }
}

TEST_F(ServerApiTests, TheTokenIsStoredOnlyAsItsHashAndNeverLogged) {
    const std::string token = client.signUp("Ann");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(client.call("POST", "/v1/daily/attempts", "", token).status, 201);
    server.terminate();
    // Binary mode keeps the bytes as they are on disk, and the extra parentheses around the first
    // iterator below keep the line from being read as a function declaration.
    std::ifstream database(folder / "data" / "server.sqlite3", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(database)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(server.log().find(token), std::string::npos);
    // This shows that the log does record the call that carried the token, so the token's absence
    // above is not just the absence of any entry.
    EXPECT_NE(server.log().find("POST /v1/daily/attempts 201"), std::string::npos);
}

TEST_F(ServerApiTests, AskingAgainForTheDaysAttemptGivesTheSameAttempt) {
    const std::string token = client.signUp("Ann");
    const auto first = client.call("POST", "/v1/daily/attempts", "", token);
    ASSERT_EQ(first.status, 201);
    for (const char* field : {"attemptId", "date", "mode", "seed", "rulesVersion", "expiresAt"})
        EXPECT_TRUE(first.body.contains(field)) << field;
    EXPECT_EQ(first.body["mode"], "SingleCardHard");
    const auto again = client.call("POST", "/v1/daily/attempts", "", token);
    // 201 marks a new attempt and 200 one that already existed, so a client can tell the two apart
    // by status alone.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["attemptId"], first.body["attemptId"]);
    EXPECT_EQ(again.body["seed"], first.body["seed"]);
    // Another player gets another attempt on the same deal.
    const auto other = client.call("POST", "/v1/daily/attempts", "", client.signUp("Bob"));
    EXPECT_NE(other.body["attemptId"], first.body["attemptId"]);
    EXPECT_EQ(other.body["seed"], first.body["seed"]);
}

// The same empty record is sent before and after the nickname is set, so that the nickname is the
// only thing that differs between the two answers.
TEST_F(ServerApiTests, APlayerMayChooseTheirNicknameLaterButSendsNoRecordBefore) {
    const auto created = client.call("POST", "/v1/players", "{}");
    ASSERT_EQ(created.status, 201);
    const std::string token = created.body["token"];
    const auto attempt = client.call("POST", "/v1/daily/attempts", "", token);
    ASSERT_EQ(attempt.status, 201);
    const std::string record =
        "/v1/daily/attempts/" + std::to_string(attempt.body["attemptId"].get<int>()) + "/record";
    EXPECT_EQ(client.call("PUT", record, "{}", token).status, 403);
    // A nickname chosen later meets the same length rule as one given at sign-up: "x" has 1
    // character, below the minimum of 3.
    EXPECT_EQ(client.call("PUT", "/v1/players/me", R"({"nickname": "x"})", token).status, 422);
    const auto renamed = client.call("PUT", "/v1/players/me", R"({"nickname": "Ann"})", token);
    EXPECT_EQ(renamed.status, 200);
    EXPECT_EQ(renamed.body["nickname"], "Ann");
    // Only the nickname check is in question here, so any status but 403 will do for a record with
    // nothing in it.
    EXPECT_NE(client.call("PUT", record, "{}", token).status, 403);
}

TEST_F(ServerApiTests, ErrorPathsAnswerWithAFittingStatusAndAnError) {
    const std::string token = client.signUp("Ann");
    const std::string other = client.signUp("Bob");
    const auto attempt = client.call("POST", "/v1/daily/attempts", "", other).body;
    // The attempt is Bob's, which lets one path serve two rows below: with Bob's token a body of
    // "{" gets as far as the JSON check and gives 400, while Ann's token gives 404, the same as
    // for an attempt that does not exist.
    const std::string othersRecord =
        "/v1/daily/attempts/" + std::to_string(attempt["attemptId"].get<int>()) + "/record";
    // The rows below fill these fields by position, so their order here must match. An empty token
    // sends no Authorization header at all.
    struct Case {
        const char* what;
        std::string method, path, body, token;
        int status;
    };
    // The fixture starts the server with nothing but a data folder, which is why the last two rows
    // expect 404 for the configuration and the browser build. The token of 64 times 'a' has the
    // length of a real one, so it is turned down for belonging to nobody.
    const std::vector<Case> cases{
        {"no token", "POST", "/v1/daily/attempts", "", "", 401},
        {"a token of nobody", "POST", "/v1/daily/attempts", "", std::string(64, 'a'), 401},
        {"no token for around-me", "GET", "/v1/daily/2027-01-04/around-me", "", "", 401},
        {"no token to delete", "DELETE", "/v1/players/me", "", "", 401},
        {"bad JSON", "POST", "/v1/players", "{nickname", "", 400},
        {"not an object", "POST", "/v1/players", "[1]", "", 400},
        {"a nickname that is no text", "POST", "/v1/players", R"({"nickname": 5})", "", 400},
        {"a rename without a nickname", "PUT", "/v1/players/me", "{}", token, 400},
        {"a record that is not JSON", "PUT", othersRecord, "{", other, 400},
        {"unknown attempt", "PUT", "/v1/daily/attempts/999999/record", "{}", token, 404},
        {"an attempt id that is no number", "PUT", "/v1/daily/attempts/x1/record", "{}", token, 404},
        {"another player's attempt", "PUT", othersRecord, "{}", token, 404},
        {"a malformed date", "GET", "/v1/daily/2027-13-01/top", "", "", 400},
        {"a limit out of range", "GET", "/v1/daily/2027-01-04/top?limit=1000", "", "", 400},
        {"a limit that is no number", "GET", "/v1/daily/2027-01-04/top?limit=ten", "", "", 400},
        {"a wrong method", "GET", "/v1/players", "", "", 405},
        {"an unknown call", "GET", "/v1/daily/attempts/1/nothing", "", "", 404},
        {"bad events", "POST", "/v1/events", R"({"events":[{"name":1}]})", "", 400},
        {"no remote configuration", "GET", "/v1/config", "", "", 404},
        {"no browser build", "GET", "/", "", "", 404},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's description tells which
    // one failed. A call that got no answer has status 0 and a null body, so it fails both checks.
    for (const Case& test : cases) {
        const auto answer = client.call(test.method, test.path, test.body, test.token);
        EXPECT_EQ(answer.status, test.status) << test.what;
        EXPECT_TRUE(answer.body.contains("error")) << test.what << ": " << answer.text;
    }
}

TEST_F(ServerApiTests, AnOverSizeBodyIsRefusedWith413) {
    const std::string token = client.signUp("Ann");
    const auto attempt = client.call("POST", "/v1/daily/attempts", "", token).body;
    const std::string path =
        "/v1/daily/attempts/" + std::to_string(attempt["attemptId"].get<int>()) + "/record";
    // 300 * 1024 is 307,200 characters, and the JSON around them adds 10 bytes. The text is
    // well-formed JSON, so its size is what has to be refused.
    const std::string big = "{\"pad\":\"" + std::string(300 * 1024, 'x') + "\"}";
    EXPECT_EQ(client.call("PUT", path, big, token).status, 413);
    // This body is 20,015 bytes, and the answer must be 413 rather than the 422 that a nickname of
    // 17 characters gets: size is judged before content.
    EXPECT_EQ(client.call("POST", "/v1/players", "{\"nickname\":\"" + std::string(20000, 'a') + "\"}").status,
              413);
    // The server goes on.
    EXPECT_EQ(client.call("GET", "/healthz").status, 200);
}

TEST_F(ServerApiTests, DeletingThePlayerRemovesThemAndTheirToken) {
    const std::string token = client.signUp("Ann");
    ASSERT_EQ(client.call("POST", "/v1/daily/attempts", "", token).status, 201);
    EXPECT_EQ(client.call("DELETE", "/v1/players/me", "", token).status, 204);
    // The token itself must stop working, so both later calls give 401, the second deletion
    // included, rather than a 404 for a missing player.
    EXPECT_EQ(client.call("POST", "/v1/daily/attempts", "", token).status, 401);
    EXPECT_EQ(client.call("DELETE", "/v1/players/me", "", token).status, 401);
}

TEST_F(ServerApiTests, EventsAreStoredAndMetricsCountRequestsByRouteAndStatus) {
    const std::string events =
        R"({"events":[{"name":"app_open","time":"2027-01-04T09:00:00Z","session":"run-1"},
        {"name":"Bingo_Game_Start_1","time":"2027-01-04T09:00:05Z","session":"run-1"}]})";
    // No token goes with the events; they are accepted without a player.
    const auto stored = client.call("POST", "/v1/events", events);
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body["stored"], 2);
    // The answer is ignored: this call is made only to be counted below. Its date appears there as
    // {date}, since the label holds the route's pattern and not the path asked for.
    client.call("GET", "/v1/daily/2027-01-04/top");
    // A request is counted once its answer is written: the answer may reach this client (which
    // opens a connection a call) a moment before the server's count.
    const std::string topCount =
        "bingo_http_request_duration_seconds_count{route=\"/v1/daily/{date}/top\"} 1";
    std::string metrics = client.call("GET", "/metrics").text;
    // Up to 100 tries with 10 ms between them give the count about a second to appear, and the
    // loop ends as soon as it does.
    for (int wait = 0; wait < 100 && metrics.find(topCount) == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        metrics = client.call("GET", "/metrics").text;
    }
    EXPECT_NE(metrics.find("bingo_http_requests_total{route=\"/v1/events\",status=\"200\"} 1"),
              std::string::npos);
    EXPECT_NE(metrics.find(topCount), std::string::npos);
    // No record was sent in this test, so the counter must be listed with 0 rather than be left
    // out until its first use.
    EXPECT_NE(metrics.find("bingo_records_verified_total 0"), std::string::npos);
}

TEST_F(ServerApiTests, PreflightAndAnswersCarryCorsHeaders) {
    httplib::Headers headers{{"Origin", "http://example.test"}, {"Access-Control-Request-Method", "PUT"}};
    // call() has no OPTIONS and would send it as DELETE, so the preflight goes through the raw
    // client.
    const auto preflight = client.raw().Options("/v1/daily/attempts/1/record", headers);
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
              std::string::npos);
    // Headers is a multimap, so a count of exactly 1 also rules out the header being sent twice,
    // which browsers reject.
    EXPECT_EQ(client.call("GET", "/healthz").headers.count("Access-Control-Allow-Origin"), 1u);
}

TEST(ServerLimitsTests, AnAddressOverItsRateIsAnswered429AndThePlayerLimitToo) {
    ScratchFolder folder;
    {
        // The inner block ends this server before the next one starts. Only the first and last of
        // the 15 statuses are checked, because where the limit sets in between them depends on
        // timing.
        ServerProcess server(folder / "address", {"--address-rate", "1"});
        ServerClient client(server.url());
        std::vector<int> statuses;
        for (int i = 0; i < 15; ++i)
            statuses.push_back(client.call("GET", "/healthz").status);
        EXPECT_EQ(statuses.front(), 200);
        EXPECT_EQ(statuses.back(), 429);
    }
    // Ann and Bob both call from the loopback address, so the address limit must not interfere
    // here; the test relies on a rate of 0 for that.
    ServerProcess server(folder / "player", {"--player-rate", "1", "--address-rate", "0"});
    ServerClient client(server.url());
    const std::string token = client.signUp("Ann");
    int limited = 0;
    // Each comparison adds 1 for a 429 and 0 otherwise. How many of the 15 are held back depends
    // on timing, so one is enough.
    for (int i = 0; i < 15; ++i)
        limited += client.call("POST", "/v1/daily/attempts", "", token).status == 429;
    EXPECT_GT(limited, 0);
    // Another player is not held back by the first one's use.
    EXPECT_EQ(client.call("POST", "/v1/daily/attempts", "", client.signUp("Bob")).status, 201);
}

TEST(ServerContentTests, ServesTheBrowserBuildPrecompressedTheConfigurationAndTheFeeds) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "web");
    std::filesystem::create_directories(folder / "feeds");
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the server starts. The three bingo.js variants hold different words, not compressed
    // data, so that a body tells which file was sent.
    std::ofstream(folder / "web" / "index.html") << "<!doctype html><title>bingo</title>";
    std::ofstream(folder / "web" / "bingo.js") << "plain";
    std::ofstream(folder / "web" / "bingo.js.br") << "brotli";
    std::ofstream(folder / "web" / "bingo.js.gz") << "gzip";
    // This file lies beside the web folder, one level above the root that is served.
    std::ofstream(folder / "secret.txt") << "outside";
    std::ofstream(folder / "feeds" / "featured.xml") << "<games/>";
    std::ofstream(folder / "config.json") << R"({"showAd": true, "adInterval": 3})";
    ServerProcess server(folder / "data",
                         {"--web-root", (folder / "web").string(), "--feeds-dir", (folder / "feeds").string(),
                          "--config-file", (folder / "config.json").string()});
    ServerClient client(server.url());

    const auto index = client.call("GET", "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_NE(index.text.find("<title>bingo</title>"), std::string::npos);
    struct Encoding {
        const char* accept;
        const char* body;
        const char* encoding;
    };
    // Brotli wins when both are accepted. In the last case q=0 means "not acceptable", so although
    // a bingo.js.br exists, the gzip file is sent. With identity the plain file goes out without
    // Content-Encoding, which reads as an empty string.
    for (const Encoding& test :
         {Encoding{"br, gzip", "brotli", "br"}, Encoding{"gzip, deflate", "gzip", "gzip"},
          Encoding{"identity", "plain", ""}, Encoding{"br;q=0, gzip", "gzip", "gzip"}}) {
        const auto answer = client.raw().Get("/bingo.js", httplib::Headers{{"Accept-Encoding", test.accept}});
        ASSERT_TRUE(answer);
        // httplib would decode gzip itself only when asked to: the bytes are the file's.
        EXPECT_EQ(answer->body, test.body) << test.accept;
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), test.encoding) << test.accept;
        // Vary is expected on the plain answer too: a cache must not hand one client's variant to
        // another that accepts different encodings.
        EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding");
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    }
    // The first three try to climb to secret.txt, which exists, with plain dots, encoded dots and
    // an encoded slash. The last is simply absent and must look the same.
    for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/nothing.js"}) {
        httplib::Request request;
        const auto answer = client.raw().Get(outside);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << outside;
    }

    EXPECT_EQ(client.call("GET", "/feeds/featured.xml").text, "<games/>");
    EXPECT_EQ(client.call("GET", "/feeds/media.xml").status, 404);

    // The parentheses around the expected value are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    EXPECT_EQ(client.call("GET", "/v1/config").body, (nlohmann::json{{"showAd", true}, {"adInterval", 3}}));
    // A version that does not parse keeps the last good one, and the log says why.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::ofstream(folder / "config.json") << R"({"showAd": fal)";
    // A value of 3 alone would also be seen if the broken file had gone unnoticed; the log line
    // checked at the end shows that it was read and turned down.
    EXPECT_EQ(client.call("GET", "/v1/config").body["adInterval"], 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::ofstream(folder / "config.json") << R"({"showAd": false, "adInterval": 5})";
    EXPECT_EQ(client.call("GET", "/v1/config").body["adInterval"], 5);
    server.terminate();
    EXPECT_NE(server.log().find("is not a JSON object; keeping the last good one"), std::string::npos);
}

TEST(ServerLifecycleTests, SigtermFinishesTheRequestInFlightAndExitsCleanly) {
    ScratchFolder folder;
    ServerProcess server(folder / "data");
    // A request whose body is still arriving when the signal comes is answered before the exit.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The length of 18 covers the 12 bytes of {"nickname": sent now and the 6 bytes of "Ann"} sent
    // after the signal, so the server has to wait for the rest.
    const std::string head = "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Content-Length: 18\r\n\r\n{\"nickname\":";
    ASSERT_EQ(write(socket, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // The pause gives the server time to start reading the request, and the one after the signal
    // gives shutdown time to begin before the body is complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.signalTerm();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string rest = "\"Ann\"}";
    ASSERT_EQ(write(socket, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    std::string answer(4096, '\0');
    // MSG_WAITALL goes on reading until the buffer is full or the connection ends. The answer is
    // expected to be shorter than 4096 bytes, so this returns when the server closes the
    // connection.
    const ssize_t read = recv(socket, answer.data(), answer.size(), MSG_WAITALL);
    close(socket);
    ASSERT_GT(read, 0);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 201")) << answer;
    EXPECT_EQ(server.wait(), 0);
    EXPECT_NE(server.log().find("stopped"), std::string::npos);
}

} // namespace
