#pragma once

#include <filesystem>
#include <string>
#include <vector>

// "Delete my data": erases what the game keeps about the player in the data folder, as if the app
// had never run there: the settings (with the consent answer, the best scores, the progress and
// the unlocks), the game records, the saved game, the analytics queue, the cached remote
// configuration and the scheduled reminders, together with any damaged copies of those files that
// were moved aside. The stores are closed first and opened again empty, so the game goes on with
// fresh ones. Only the data folder's own known files are touched; the log is kept.
//
// The erase is journaled: a marker file is written and synchronised before the first removal and
// removed after the last, and a start that finds the marker (a process killed, or a machine that
// lost power, part-way) finishes the erase before any store opens.
class PlayerDataEraser {
public:
    // The marker of an erase under way, in the data folder.
    static constexpr const char* markerName = "erasing-player-data";

    // The data folder's files that hold player data, by name.
    static const std::vector<std::string>& knownFiles();

    // Erases everything above; returns the files removed.
    static std::vector<std::filesystem::path> eraseAll();

    // At start, before any store opens: finishes an erase that was interrupted (the analytics
    // queue goes with the rest). True when there was one.
    static bool finishInterruptedErase();
};
