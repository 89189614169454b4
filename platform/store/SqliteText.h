#pragma once

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace engine {

// Text in and out of SQLite statements as exact bytes, for the files the platform keeps in SQLite
// (the settings store, the analytics queue).

// The text of `column` of the current row; empty for NULL.
inline std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    return text ? std::string(text, size) : std::string();
}

// Binds the exact bytes of `text`; an empty view binds an empty string, never NULL.
inline int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

} // namespace engine
