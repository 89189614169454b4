// Feeds arbitrary bytes to the reader of the remote-configuration service's answer, then reads every
// value of an accepted answer the way the game does. Beyond the sanitizers' checks: a reading is
// repeatable, an accepted answer is a JSON object and a refused one says why, a value converts or
// throws ConfigValueError (nothing else), and the values can be written back (the client's cache)
// and read again unchanged.
#include "platform/services/ConfigValue.h"
#include "platform/services/RemoteConfigAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void convert(const engine::ConfigValue& value) {
    try {
        (void)value.booleanValue();
    } catch (const engine::ConfigValueError&) {
    }
    try {
        (void)value.longValue();
    } catch (const engine::ConfigValueError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const engine::RemoteConfigAnswer first = engine::parseRemoteConfigAnswer(body);
    const engine::RemoteConfigAnswer second = engine::parseRemoteConfigAnswer(body);
    if (first.values != second.values || first.problem != second.problem)
        __builtin_trap();
    if (first.ok() != first.problem.empty() || (first.ok() && !first.values->is_object()))
        __builtin_trap();
    if (!first.ok())
        return 0;
    for (const auto& [key, value] : first.values->items())
        convert(engine::ConfigValue(key, engine::ValueSource::Remote, value));
    const engine::RemoteConfigAnswer again = engine::parseRemoteConfigAnswer(first.values->dump());
    if (again.values != first.values)
        __builtin_trap();
    return 0;
}
