#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Object;

// Runs automation commands, one a line, and answers each with one JSON object a line:
//
//   advance SECONDS | frames N            run frames at the fixed step
//   tap PATH | press PATH | release PATH  pointer at the centre of an object
//   drag PATH DX DY SECONDS               press, move by (DX, DY) canvas units, release
//   key back|left|right|up|down|enter|space|tab|b|p | focus lost | focus gained
//   tree [PATH]                           objects as JSON
//   buttons                               the scene and the buttons a tap at their centre reaches
//   inspect NAME                          public state of a live component, by class name
//   get KEY | set KEY INT | set-string KEY TEXT
//   date YYYY-MM-DD                       the local date from now on
//   log                                   debug lines since the last `log`
//   screenshot FILE                       PNG of what the player sees
//   screenshot-window FILE                the same: the game fills the whole window
//   scene N                               load a scene
//   links | sounds | haptics              what was opened, played, pulsed
//   events | notifications               the analytics queue; notifications scheduled and shown
//   notifications                         channels, scheduled and delivered notifications
//   events                                the analytics queue and the last events logged
//   quit
//
// The app adds commands of its own with `addCommand`.
//
// PATH is a path from a root ("Panel/Button") or a name unique among the live objects. Blank
// lines and lines starting with '#' are skipped. A bad line is answered with an error object
// naming the line and the reason, and ends the run.
class ScriptDriver {
public:
    struct Hooks {
        // Runs one whole frame of the app (input, engine frame, audio, drawing when shown).
        std::function<void(double step)> runFrame;
        // Draws the current state and writes it as a PNG.
        std::function<bool(const std::filesystem::path&)> screenshot;
    };

    // A command the app adds: it gets the words after the command's name and returns the fields
    // of its answer; it throws std::invalid_argument, whose message becomes the error answer.
    using Command = std::function<nlohmann::json(const std::vector<std::string>& arguments)>;

    ScriptDriver(Engine& engine, Hooks hooks, double step);

    void addCommand(std::string name, Command command);

    // Runs every line; returns 0 when all succeeded (or `quit` was reached), 1 after a bad line.
    int run(std::istream& input, std::ostream& output);
    // Runs one line and returns its answer; `failed` tells whether the run must end.
    nlohmann::json execute(const std::string& line, bool& failed);

    // The JSON view of an object and its subtree used by `tree`.
    static nlohmann::json describe(const Object& object);

private:
    nlohmann::json runFrames(long frames);
    nlohmann::json tappableButtons() const;
    Object& requireObject(const std::string& path) const;
    Object& requireTappable(const std::string& path) const;
    void pointerAt(Object& object, int kind);

    Engine& engine_;
    Hooks hooks_;
    double step_;
    bool quit_ = false;
    std::map<std::string, Command, std::less<>> commands_;
};

} // namespace engine
