#pragma once

#include <string>

// The host of the platform store whose app page the rate popup opens: the environment variable
// BINGO_STORE_HOST when it is set to a host name (letters, digits, dots, hyphens, an optional port),
// else "store.example.com"; any other value is refused with a warning.
std::string MenuStoreHost();
