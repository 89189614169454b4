/*
 * Puts a scored pattern into words, once for the debug log and once for the records. Rows and
 * columns carry their zero-based index, while the other kinds have fixed texts.
 */
#include "rules/BingoPattern.h"

#include <fmt/format.h>

std::string PatternLogLine(const BingoPattern& pattern) {
    switch (pattern.kind) {
    case PatternKind::Row:
        return fmt::format("i={}cleared", pattern.index);
    case PatternKind::Column:
        return fmt::format("j={}cleared", pattern.index);
    case PatternKind::MainDiagonal:
        return "diagonally rightcleared";
    case PatternKind::AntiDiagonal:
        return "diagonally leftcleared";
    case PatternKind::Corners:
        return "Corners Cleared";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new kind is not handled.
    return {};
}

std::string PatternName(const BingoPattern& pattern) {
    switch (pattern.kind) {
    case PatternKind::Row:
        return fmt::format("row {}", pattern.index);
    case PatternKind::Column:
        return fmt::format("column {}", pattern.index);
    case PatternKind::MainDiagonal:
        return "main diagonal";
    case PatternKind::AntiDiagonal:
        return "anti-diagonal";
    case PatternKind::Corners:
        return "corners";
    }
    return {};
}
