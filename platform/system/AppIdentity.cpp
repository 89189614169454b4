/*
 * Keeps one identity for the process, replaced whole by set and read through current.
 */
#include "platform/system/AppIdentity.h"

#include <utility>

namespace engine {

namespace {

AppIdentity& stored() {
    // Built with the defaults on first use; current returns those until set runs.
    static AppIdentity identity;
    return identity;
}

} // namespace

void AppIdentity::set(AppIdentity identity) {
    stored() = std::move(identity);
}

const AppIdentity& AppIdentity::current() {
    return stored();
}

} // namespace engine
