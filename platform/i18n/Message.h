#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace i18n {

class Message;

// A number shown with a fixed count of decimals, in the language's way ("2.5" or "2,5").
struct Decimal {
    double value = 0;
    int decimals = 1;
};

// A calendar date and a time of day, written in the language's own order.
struct Date {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;
};
struct TimeOfDay {
    int hour = 0; // 0..23
    int minute = 0;
};

// What fills a named placeholder: a whole number (grouped the language's way), a decimal, a text
// shown as it is, a date, a time, or another message translated in the same language.
using Argument =
    std::variant<std::int64_t, Decimal, std::string, Date, TimeOfDay, std::shared_ptr<const Message>>;

// A text a player sees, as data: the key of its entry in the string table, with the count that
// picks a plural form and the values of its placeholders ("{day}", "{count}"), or a text that is
// shown as it is (a number, a letter). Kept on the text that shows it, so that the text can be
// translated again when the player changes the language.
class Message {
public:
    // The empty message shows nothing.
    Message() = default;

    static Message key(std::string key);
    static Message verbatim(std::string text);

    // Picks the plural form for `count` and fills the placeholder {count} with it.
    Message& count(std::int64_t count);
    Message& arg(std::string name, Argument value);
    Message& arg(std::string name, const Message& value) {
        return arg(std::move(name), Argument{std::make_shared<const Message>(value)});
    }
    template <class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) Message& arg(std::string name,
                                                                                         Integer value) {
        return arg(std::move(name), Argument{static_cast<std::int64_t>(value)});
    }
    Message& arg(std::string name, const char* value) {
        return arg(std::move(name), Argument{std::string(value)});
    }

    bool empty() const { return !isVerbatim_ && key_.empty(); }
    bool isVerbatim() const { return isVerbatim_; }
    // The key, or the verbatim text.
    const std::string& keyOrText() const { return key_; }
    const std::optional<std::int64_t>& pluralCount() const { return count_; }
    const std::vector<std::pair<std::string, Argument>>& arguments() const { return arguments_; }

private:
    std::string key_;
    bool isVerbatim_ = false;
    std::optional<std::int64_t> count_;
    std::vector<std::pair<std::string, Argument>> arguments_;
};

// The message of the string table's entry `key`.
inline Message tr(std::string key) {
    return Message::key(std::move(key));
}
// A text that is the same in every language (a number, a letter, a name).
inline Message verbatim(std::string text) {
    return Message::verbatim(std::move(text));
}
// A whole number with its digits grouped the language's way.
inline Message number(std::int64_t value) {
    return Message::verbatim("{value}").arg("value", value);
}

} // namespace i18n
