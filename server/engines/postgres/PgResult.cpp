/*
 * Reads single cells and the count of changed rows out of a libpq result, parsing numbers from the
 * text libpq hands back.
 */
#include "server/engines/postgres/PgResult.h"

#include <charconv>
#include <stdexcept>

namespace server {

std::int64_t PgResult::affected() const {
    // PQcmdTuples gives an empty string for a statement that counts no rows; value then stays 0.
    std::string_view count = PQcmdTuples(result_.get());
    std::int64_t value = 0;
    std::from_chars(count.data(), count.data() + count.size(), value);
    return value;
}

std::string_view PgResult::text(int row, int column) const {
    // The view points into result_ and is good only as long as it.
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

std::int64_t PgResult::integer(int row, int column) const {
    auto value = text(row, column);
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // "12a" yields 12 but stops early, and the empty text of a NULL is an error, so both throw.
    if (error != std::errc() || end != value.data() + value.size())
        throw std::runtime_error("column " + std::to_string(column) +
                                 " is not an integer: " + std::string(value));
    return number;
}

std::optional<std::string> PgResult::optionalText(int row, int column) const {
    if (isNull(row, column))
        return std::nullopt;
    return std::string(text(row, column));
}

} // namespace server
