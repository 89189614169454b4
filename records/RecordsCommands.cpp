/*
 * Adds three commands to the script driver that answer questions about the game records as JSON.
 * Two read the newest N records through the process's record store, one listing them and the other
 * replaying them, and share one parser for N. The third passes on the computed statistics. Wrong
 * arguments throw std::invalid_argument before any record is read.
 */
#include "records/RecordsCommands.h"

#include "platform/automation/ScriptDriver.h"
#include "records/RecordStore.h"
#include "records/Statistics.h"
#include "rules/Replay.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

constexpr std::size_t defaultCount = 10;

std::size_t countArgument(const std::vector<std::string>& arguments, const char* usage) {
    if (arguments.empty())
        return defaultCount;
    if (arguments.size() > 1)
        throw std::invalid_argument(usage);
    std::size_t count = 0;
    const std::string& text = arguments[0];
    // from_chars stops at the first character it cannot use, so the end is compared too: "5x"
    // parses as 5 but is refused. An empty text or a minus sign gives an error. The message below
    // spells out 1000 by hand and must follow DefaultKeptGames.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc{} || end != text.data() + text.size() || count > RecordStore::DefaultKeptGames)
        throw std::invalid_argument("N must be a whole number from 0 to 1000, not '" + text + "'");
    return count;
}

} // namespace

void AddRecordsCommands(engine::ScriptDriver& driver) {
    driver.addCommand("records", [](const std::vector<std::string>& arguments) {
        // Made an array at once, so that no records answer [] and not null.
        auto records = nlohmann::json::array();
        for (const GameRecord& record :
             RecordStore::instance().recent(countArgument(arguments, "usage: records [N]")))
            records.push_back(RecordJson(record));
        return nlohmann::json{{"records", records}};
    });
    // Each of the newest N records replayed through the rules: its id, what it says it scored,
    // the total its events come to and every rule it breaks.
    driver.addCommand("verify", [](const std::vector<std::string>& arguments) {
        auto verified = nlohmann::json::array();
        for (const GameRecord& record :
             RecordStore::instance().recent(countArgument(arguments, "usage: verify [N]"))) {
            nlohmann::json entry = ReplayJson(Replay(record));
            entry["id"] = record.id;
            entry["finished"] = record.finished;
            // A record without a breakdown answers null, which keeps it apart from a total of 0.
            entry["recordedTotal"] =
                record.breakdown ? nlohmann::json(record.breakdown->total) : nlohmann::json(nullptr);
            verified.push_back(std::move(entry));
        }
        return nlohmann::json{{"verified", verified}};
    });
    driver.addCommand("stats", [](const std::vector<std::string>& arguments) {
        if (!arguments.empty())
            throw std::invalid_argument("usage: stats");
        return nlohmann::json{{"stats", Statistics::FromStores().json()}};
    });
}
