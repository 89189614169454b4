/*
 * Writes a game record as JSON text by joining kept pieces, so that a record that changed a little
 * costs some comparisons and little new dumping. A call of text runs through the record's fields
 * in key order: single fields go through textOf and lists through appendList, which calls textOf
 * for each entry. A piece is remade only when its value differs from the kept one. The Kept
 * members carry the pieces from call to call, while text_ is joined anew from them each time.
 */
#include "records/RecordBody.h"

#include <nlohmann/json.hpp>

namespace {

// The text of `value` as `toJson` makes it, kept in `kept` until the value changes.
template <class Kept, class Value, class ToJson>
const std::string& textOf(Kept& kept, const Value& value, ToJson toJson) {
    // An empty `value` marks a piece never made. The text is made before the value is stored, so
    // if the dump throws, as it does on invalid UTF-8, the old value and text still belong
    // together.
    if (!kept.value || !(*kept.value == value)) {
        kept.text = nlohmann::json(toJson(value)).dump();
        kept.value = value;
    }
    return kept.text;
}

// A list as the dump writes an array: its entries' texts between brackets, comma separated.
template <class KeptEntries, class Entries>
void appendList(std::string& out, KeptEntries& kept, const Entries& entries) {
    // Entries are matched by position. Growing adds empty pieces, which are made on first use, and
    // shrinking drops the texts past the end: going from 3 entries to 4 with the first 3 unchanged
    // dumps only the last.
    kept.resize(entries.size());
    out += '[';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        out += textOf(kept[i], entries[i], [](const auto& entry) { return RecordEntryJson(entry); });
    }
    out += ']';
}

// A key after the first as the dump writes it in an object.
void appendKey(std::string& out, std::string_view key) {
    // The comma comes with the key, so the first key is written without this function. Keys are
    // not escaped and must hold no quotes or backslashes.
    out += ",\"";
    out += key;
    out += "\":";
}

const auto same = [](const auto& value) { return value; };

} // namespace

const std::string& RecordBody::text(const GameRecord& record) {
    // The keys in the order the dump writes an object's keys: sorted.
    text_ = "{\"ballOrder\":";
    text_ += textOf(ballOrder_, record.ballOrder, same);
    appendKey(text_, "breakdown");
    text_ += textOf(breakdown_, record.breakdown, [](const std::optional<ScoreBreakdown>& breakdown) {
        return breakdown ? BreakdownJson(*breakdown) : nlohmann::json(nullptr);
    });
    appendKey(text_, "calls");
    appendList(text_, calls_, record.calls);
    appendKey(text_, "cards");
    text_ += textOf(cards_, record.cards, same);
    appendKey(text_, "claims");
    appendList(text_, claims_, record.claims);
    appendKey(text_, "clientVersion");
    text_ += textOf(clientVersion_, record.clientVersion, same);
    appendKey(text_, "date");
    text_ += textOf(date_, record.date, same);
    appendKey(text_, "daubs");
    appendList(text_, daubs_, record.daubs);
    appendKey(text_, "extraTime");
    text_ += textOf(extraTime_, record.extraTime, same);
    appendKey(text_, "extraTimeOffer");
    text_ += textOf(extraTimeOffer_, record.extraTimeOffer, ExtraTimeJson);
    appendKey(text_, "finished");
    text_ += textOf(finished_, record.finished, same);
    appendKey(text_, "format");
    text_ += textOf(format_, record.format, same);
    appendKey(text_, "id");
    text_ += textOf(id_, record.id, same);
    appendKey(text_, "kind");
    text_ += textOf(kind_, record.kind, [](RecordKind kind) { return RecordKindName(kind); });
    appendKey(text_, "mode");
    text_ += textOf(mode_, record.mode, [](Gametype mode) { return GametypeName(mode); });
    appendKey(text_, "offers");
    appendList(text_, offers_, record.offers);
    appendKey(text_, "panels");
    appendList(text_, panels_, record.panels);
    appendKey(text_, "pauses");
    appendList(text_, pauses_, record.pauses);
    appendKey(text_, "platform");
    text_ += textOf(platform_, record.platform, same);
    appendKey(text_, "powerups");
    appendList(text_, powerups_, record.powerups);
    appendKey(text_, "rulesVersion");
    text_ += textOf(rulesVersion_, record.rulesVersion, same);
    appendKey(text_, "seed");
    text_ += textOf(seed_, record.seed, same);
    appendKey(text_, "startedAt");
    text_ += textOf(startedAt_, record.startedAt, same);
    appendKey(text_, "total");
    // Taken from the breakdown, so `total` is null until there is one.
    const std::optional<int> total =
        record.breakdown ? std::optional<int>(record.breakdown->total) : std::nullopt;
    text_ += textOf(total_, total, [](const std::optional<int>& value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    });
    text_ += '}';
    return text_;
}
