#pragma once

#include <string>

namespace promo {

// What a parser of a promotion document gives: the value read, or why the document was refused.
template <class T> struct ParseResult {
    T value{};
    // Empty when the document was read; otherwise a sentence fit for the log.
    std::string error;

    bool ok() const { return error.empty(); }
};

} // namespace promo
