/*
 * Builds a message in chained steps: a factory sets the key or the verbatim text, then count() and
 * arg() add values and return the same object.
 */
#include "platform/i18n/Message.h"

namespace i18n {

Message Message::key(std::string key) {
    Message message;
    message.key_ = std::move(key);
    return message;
}

Message Message::verbatim(std::string text) {
    Message message;
    message.key_ = std::move(text);
    message.isVerbatim_ = true;
    return message;
}

Message& Message::count(std::int64_t count) {
    count_ = count;
    return arg("count", count);
}

Message& Message::arg(std::string name, Argument value) {
    // A name given again keeps its place and takes the newer value, so a second count() does not
    // add a second {count}.
    for (auto& [existing, held] : arguments_)
        if (existing == name) {
            held = std::move(value);
            return *this;
        }
    arguments_.emplace_back(std::move(name), std::move(value));
    return *this;
}

} // namespace i18n
