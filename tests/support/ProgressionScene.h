#pragma once

#include "platform/engine/Engine.h"

#include <string>
#include <string_view>
#include <vector>

class BonusStorePage;
class DailyRewardsManager;

namespace testsupport {

// A scene holding the authored daily rewards and background store, for their tests: either on
// their own, as the menu holds them (`Host::Menu`), or over the authored game screen with its
// background button (`Host::Game`). Taps go through the engine's hit test to the objects the
// player sees.
//
// The constructor empties the settings store (in memory), the debug log's kept lines and the
// game's service seam; the destructor unpins the date and empties them again.
class ProgressionScene {
public:
    enum class Host { Menu, Game };
    static constexpr double frame = 1.0 / 60;

    explicit ProgressionScene(Host host = Host::Menu);
    ~ProgressionScene();
    ProgressionScene(const ProgressionScene&) = delete;
    ProgressionScene& operator=(const ProgressionScene&) = delete;

    engine::Engine engine;

    // Pins the local date to `date` ("yyyy-MM-dd") and loads the scene afresh, as the next visit
    // of the screen on that date, then runs its first frame.
    void open(const std::string& date);
    // Pins the local date without reloading (the clock passing midnight while the screen is open).
    static void setDate(const std::string& date);
    void runFrames(int frames);
    // A press and release at the centre of the object, processed in one frame.
    void tap(std::string_view path);

    engine::Object& at(std::string_view path) const;
    bool shown(std::string_view path) const;
    std::string textOf(std::string_view path) const;

    DailyRewardsManager& rewards() const;
    BonusStorePage& store() const;
    // The store page's entry of background `index`, and the reward list's row of step `index`.
    engine::Object& entry(int index) const;
    engine::Object& row(int index) const;
    std::string rowText(int index, std::string_view child) const;
    float rowFill(int index) const;
    // The group alphas of the row's reward icons, in order.
    std::vector<float> rowIconAlphas(int index) const;

private:
    Host host_;
};

} // namespace testsupport
