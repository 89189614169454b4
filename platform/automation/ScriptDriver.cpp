/*
 * Drives the game from a text script: reads commands line by line, carries each out on the engine
 * and writes a JSON answer for it. Commands that act on the game queue input events and then step
 * frames through the `runFrame` hook, since the engine only sees the input when a frame runs;
 * others read or change state directly. A command that cannot be carried out throws
 * ScriptCommandError, which becomes a failed answer and ends the script. Commands added from
 * outside are looked up after the built-in ones.
 */
#include "platform/automation/ScriptDriver.h"

#include "platform/audio/AudioSystem.h"
#include "platform/automation/ScriptLine.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/Clock.h"
#include "platform/system/Haptics.h"
#include "platform/system/LinkOpener.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// The keys of keyboard play by their automation names.
std::optional<Key> playKeyNamed(std::string_view name) {
    // "back" is missing here because it is sent as its own event kind, not as a key press. A key
    // added to this table also belongs in the usage and error texts of the `key` command, which
    // list the names by hand.
    static constexpr std::pair<std::string_view, Key> names[] = {
        {"left", Key::Left},   {"right", Key::Right},        {"up", Key::Up},   {"down", Key::Down},
        {"enter", Key::Enter}, {"space", Key::Space},        {"tab", Key::Tab}, {"b", Key::B},
        {"p", Key::P},         {"backspace", Key::Backspace}};
    for (const auto& [known, key] : names)
        if (known == name)
            return key;
    return std::nullopt;
}

// A line that is not UTF-8 is not run: its words could not be answered in JSON.
nlohmann::json notUtf8Answer(bool& failed) {
    failed = true;
    return {{"ok", false}, {"error", "the line is not UTF-8"}};
}

nlohmann::json rectJson(const Rect& rect) {
    return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

} // namespace

// `step` is the length in seconds of each frame the script runs, so game time depends on the
// script and not on the speed of the machine. It divides the durations of `advance` and `drag` and
// must be above zero.
ScriptDriver::ScriptDriver(Engine& engine, Hooks hooks, double step)
    : engine_(engine), hooks_(std::move(hooks)), step_(step) {}

// Adding a name twice replaces the earlier command. A name that equals a built-in command is
// stored but never reached, because `execute` tests the built-in names first.
void ScriptDriver::addCommand(std::string name, Command command) {
    commands_.insert_or_assign(std::move(name), std::move(command));
}

// Returns 0 when the input ends or a quit is requested, and 1 at the first failed command; the
// lines after that one are not read.
int ScriptDriver::run(std::istream& input, std::ostream& output) {
    std::string raw;
    int lineNumber = 0;
    while (!quit_ && !engine_.quitRequested() && std::getline(input, raw)) {
        ++lineNumber;
        const std::optional<ScriptLine> line = readScriptLine(raw);
        if (!line)
            continue;
        bool failed = false;
        nlohmann::json answer = isUtf8(line->text) ? execute(line->text, failed) : notUtf8Answer(failed);
        // The answer goes out once the writes the command queued are on the disk: a driver that
        // kills the game after an answer finds them there.
        WriteQueue::instance().drain();
        if (failed) {
            answer["line"] = lineNumber;
            output << answerLine(answer) << std::endl;
            return 1;
        }
        // std::endl flushes, so a program that waits for this answer before sending its next
        // command is not left hanging.
        output << answerLine(answer) << std::endl;
    }
    return 0;
}

// Runs one command and returns its answer. `failed` is reset first and set only when a
// ScriptCommandError is caught, so the caller need not clear it between lines.
nlohmann::json ScriptDriver::execute(const std::string& line, bool& failed) {
    failed = false;
    auto words = scriptWords(line);
    // A line without words gives an empty command name, which ends as an unknown command instead
    // of reading past the vector.
    const std::string command = words.empty() ? "" : words[0];
    nlohmann::json answer = {{"ok", true}, {"command", command}};
    try {
        if (command == "advance") {
            requireArgs(words, 1, 1, "advance SECONDS");
            double seconds = parseNumber<double>(words[1], "SECONDS");
            if (seconds < 0 || seconds > 24 * 3600)
                throw ScriptCommandError("SECONDS must be between 0 and 86400");
            // Rounds to the nearest whole frame: with a step of 0.02, `advance 1` runs 50 frames,
            // while `advance 0.005` is a quarter of a frame and runs none.
            answer.update(runFrames(std::lround(seconds / step_)));
        } else if (command == "frames") {
            requireArgs(words, 1, 1, "frames N");
            long frames = parseNumber<long>(words[1], "N");
            if (frames < 0 || frames > 10'000'000)
                throw ScriptCommandError("N must be between 0 and 10000000");
            answer.update(runFrames(frames));
        } else if (command == "tap") {
            requireArgs(words, 1, 1, "tap PATH");
            Object& target = requireTappable(words[1]);
            // Both events are queued before the one frame below runs, so that frame receives the
            // complete tap. To hold a pointer down over several frames a script uses `press`,
            // `frames` and `release`.
            pointerAt(target, static_cast<int>(InputEvent::Kind::PointerDown));
            pointerAt(target, static_cast<int>(InputEvent::Kind::PointerUp));
            answer["path"] = target.path();
            answer.update(runFrames(1));
        } else if (command == "press" || command == "release") {
            requireArgs(words, 1, 1, command + " PATH");
            // Only a press needs its target to be reachable. A release is accepted on an object
            // that has since been hidden or covered, so a script can always finish a press it
            // began.
            Object& target = command == "press" ? requireTappable(words[1]) : requireObject(words[1]);
            pointerAt(target, static_cast<int>(command == "press" ? InputEvent::Kind::PointerDown
                                                                  : InputEvent::Kind::PointerUp));
            answer["path"] = target.path();
            answer.update(runFrames(1));
        } else if (command == "drag") {
            requireArgs(words, 4, 4, "drag PATH DX DY SECONDS");
            Object& target = requireTappable(words[1]);
            Vec2 delta{parseNumber<float>(words[2], "DX"), parseNumber<float>(words[3], "DY")};
            double seconds = parseNumber<double>(words[4], "SECONDS");
            if (seconds < 0 || seconds > 60)
                throw ScriptCommandError("SECONDS must be between 0 and 60");
            // Taken once, before any frame runs: if the object follows the pointer, reading its
            // centre again would add its own movement to the path.
            Vec2 start = target.worldRect().center();
            // At least one frame, so that `drag` with 0 SECONDS still moves and the division below
            // never has a zero divisor.
            long frames = std::max(1L, std::lround(seconds / step_));
            engine_.pushInput({InputEvent::Kind::PointerDown, start});
            for (long i = 1; i <= frames; ++i) {
                // `i` starts at 1 and ends at `frames`, so the last move lands on the full
                // distance: a DX of 100 over 4 frames moves to 25, 50, 75 and 100.
                float t = static_cast<float>(i) / static_cast<float>(frames);
                engine_.pushInput({InputEvent::Kind::PointerMove, start + delta * t});
                hooks_.runFrame(step_);
            }
            // Released where the last move ended. The extra frame below is what delivers the
            // release.
            engine_.pushInput({InputEvent::Kind::PointerUp, start + delta});
            answer.update(runFrames(1));
        } else if (command == "key") {
            requireArgs(words, 1, 1, "key back|left|right|up|down|enter|space|tab|b|p|backspace");
            if (words[1] == "back") {
                engine_.pushInput({InputEvent::Kind::Back, {}});
            } else {
                const auto key = playKeyNamed(words[1]);
                if (!key)
                    throw ScriptCommandError(fmt::format("unknown key '{}' (known: back, left, right, up, "
                                                         "down, enter, space, tab, b, p, backspace)",
                                                         words[1]));
                engine_.pushInput({InputEvent::Kind::KeyDown, {}, 0, *key});
            }
            answer.update(runFrames(1));
        } else if (command == "type") {
            // The text arrives as one typed chunk, the way a keyboard's text input does.
            if (words.size() < 2)
                throw ScriptCommandError("usage: type TEXT");
            // Cut from the line itself and not joined from `words`, since the text is everything
            // after the command.
            std::string text = restAfterWords(line, 1);
            engine_.pushInput({InputEvent::Kind::TextInput, {}, 0, Key::Enter, text});
            answer["text"] = std::move(text);
            answer.update(runFrames(1));
        } else if (command == "focus") {
            requireArgs(words, 1, 1, "focus lost|gained");
            if (words[1] != "lost" && words[1] != "gained")
                throw ScriptCommandError("usage: focus lost|gained");
            engine_.pushInput(
                {words[1] == "lost" ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained, {}});
            answer.update(runFrames(1));
        } else if (command == "app") {
            requireArgs(words, 1, 1, "app background|foreground");
            if (words[1] != "background" && words[1] != "foreground")
                throw ScriptCommandError("usage: app background|foreground");
            engine_.pushInput(
                {words[1] == "background" ? InputEvent::Kind::AppBackground : InputEvent::Kind::AppForeground,
                 {}});
            answer.update(runFrames(1));
            // Read after the frame above, which is the one that handles the event.
            answer["background"] = engine_.inBackground();
        } else if (command == "tree") {
            requireArgs(words, 0, 1, "tree [PATH]");
            // No frame is run here, so pending layout is settled first; otherwise the rects could
            // be out of date.
            engine_.settleLayout();
            if (words.size() == 2) {
                answer["tree"] = describe(requireObject(words[1]));
            } else {
                // Without PATH the answer is an array of two trees, the scene's root first and
                // then the kept root; with PATH it is a single node.
                answer["tree"] = {describe(engine_.sceneRoot()), describe(engine_.keptRoot())};
            }
        } else if (command == "buttons") {
            requireArgs(words, 0, 0, "buttons");
            answer["scene"] = engine_.activeSceneIndex();
            answer["buttons"] = tappableButtons();
        } else if (command == "inspect") {
            requireArgs(words, 1, 1, "inspect NAME");
            answer["name"] = words[1];
            // Searches the scene before the kept objects. The first component of that type whose
            // state is not null wins, so one that offers nothing does not hide a later one that
            // does.
            std::vector<Component*> found;
            engine_.sceneRoot().getComponentsInChildren(found);
            engine_.keptRoot().getComponentsInChildren(found);
            nlohmann::json state;
            for (Component* component : found) {
                if (component->typeName() != words[1])
                    continue;
                state = component->inspect();
                if (!state.is_null())
                    break;
            }
            if (state.is_null())
                throw ScriptCommandError(
                    fmt::format("no live component named '{}' offers its state", words[1]));
            answer["state"] = state;
        } else if (command == "get") {
            requireArgs(words, 1, 1, "get KEY");
            auto& store = SettingsStore::instance();
            answer["key"] = words[1];
            // Tells a stored value apart from whatever the two getters give for a key that is not
            // there.
            answer["exists"] = store.hasKey(words[1]);
            answer["int"] = store.getInt(words[1]);
            answer["string"] = store.getString(words[1]);
        } else if (command == "set") {
            requireArgs(words, 2, 2, "set KEY INT");
            int value = parseNumber<int>(words[2], "INT");
            SettingsStore::instance().setInt(words[1], value);
            answer["key"] = words[1];
            answer["int"] = value;
        } else if (command == "set-string") {
            // Only KEY is required; TEXT may be left out.
            if (words.size() < 2)
                throw ScriptCommandError("usage: set-string KEY TEXT");
            std::string text = restAfterWords(line, 2);
            SettingsStore::instance().setString(words[1], text);
            answer["key"] = words[1];
            answer["string"] = text;
        } else if (command == "date") {
            requireArgs(words, 1, 1, "date YYYY-MM-DD");
            if (!Clock::setDateOverride(words[1]))
                throw ScriptCommandError(fmt::format("'{}' is not a date of the form YYYY-MM-DD", words[1]));
            // Answers with the date the clock now reports, so the script sees the override in
            // effect and not just its own argument echoed.
            answer["date"] = Clock::today();
        } else if (command == "rest") {
            requireArgs(words, 0, 0, "rest");
            const double seconds = engine_.secondsUntilWork();
            // JSON has no infinity, so a wait without a finite end is answered as null.
            answer["secondsUntilWork"] =
                std::isfinite(seconds) ? nlohmann::json(seconds) : nlohmann::json(nullptr);
            answer["busy"] = engine_.workThatNeedsFrames();
        } else if (command == "log") {
            requireArgs(words, 0, 0, "log");
            nlohmann::json lines = nlohmann::json::array();
            for (const auto& entry : Log::takeNewLines())
                lines.push_back({{"level", Log::levelName(entry.level)}, {"text", entry.text}});
            answer["lines"] = lines;
        } else if (command == "screenshot" || command == "screenshot-window") {
            std::string file = restAfterWords(line, 1);
            if (file.empty())
                throw ScriptCommandError(fmt::format("usage: {} FILE", command));
            // The game area is the whole window: both names take the same picture.
            if (!hooks_.screenshot || !hooks_.screenshot(file))
                throw ScriptCommandError(fmt::format("could not write the screenshot to '{}'", file));
            answer["file"] = file;
        } else if (command == "scene") {
            requireArgs(words, 1, 1, "scene N");
            int index = parseNumber<int>(words[1], "N");
            // Checked before loading, so a wrong index fails the command and leaves the current
            // scene in place.
            if (!engine_.hasScene(index))
                throw ScriptCommandError(fmt::format("there is no scene with build index {}", index));
            engine_.loadScene(index);
            answer["scene"] = engine_.activeSceneIndex();
        } else if (command == "links") {
            requireArgs(words, 0, 0, "links");
            answer["links"] = LinkOpener::openedLinks();
        } else if (command == "sounds") {
            requireArgs(words, 0, 0, "sounds");
            nlohmann::json sounds = nlohmann::json::array();
            for (const auto& record : AudioSystem::history())
                sounds.push_back({{"clip", record.clip},
                                  {"oneShot", record.oneShot},
                                  {"loop", record.loop},
                                  {"volume", record.volume},
                                  {"time", record.time}});
            answer["sounds"] = sounds;
            // The device that plays them, as it describes itself ("none" before one opened).
            answer["device"] = AudioSystem::hasDevice() ? AudioSystem::device().description() : "none";
        } else if (command == "haptics") {
            requireArgs(words, 0, 0, "haptics");
            answer["pulses"] = Haptics::pulseCount();
        } else if (command == "notifications") {
            requireArgs(words, 0, 0, "notifications");
            answer["notifications"] = NotificationService::instance().describe();
        } else if (command == "events") {
            requireArgs(words, 0, 0, "events");
            AnalyticsClient& analytics = AnalyticsClient::instance();
            nlohmann::json events = nlohmann::json::array();
            for (const AnalyticsEvent& event : analytics.queuedEvents())
                events.push_back(AnalyticsClient::eventJson(event));
            answer["analytics"] = analytics.describe();
            answer["events"] = events;
        } else if (command == "quit") {
            // Ends the loop in `run` before it reads another line; this command's own answer is
            // still written.
            quit_ = true;
            engine_.quit();
        } else if (const auto added = commands_.find(command); added != commands_.end()) {
            // An added command gets its arguments without its own name and reports bad ones by
            // throwing std::invalid_argument, which is turned into a failed answer here. Its
            // result must be a JSON object, and its fields overwrite those of the same name, `ok`
            // and `command` included.
            try {
                answer.update(added->second(std::vector<std::string>(words.begin() + 1, words.end())));
            } catch (const std::invalid_argument& error) {
                throw ScriptCommandError(error.what());
            }
        } else {
            throw ScriptCommandError(fmt::format("unknown command '{}'", command));
        }
    } catch (const ScriptCommandError& error) {
        failed = true;
        // Built afresh, so fields set before the throw are dropped: a failed `inspect` does not
        // carry the `name` it had already stored.
        return {{"ok", false}, {"command", command}, {"error", error.what()}};
    }
    return answer;
}

nlohmann::json ScriptDriver::runFrames(long frames) {
    // Stops early once the game asks to quit, so fewer frames may run than were requested. The
    // time and frame number returned show how far it really got, also when `frames` is 0.
    for (long i = 0; i < frames && !engine_.quitRequested(); ++i)
        hooks_.runFrame(step_);
    return {{"time", engine_.time().time}, {"frame", engine_.time().frameCount}};
}

nlohmann::json ScriptDriver::tappableButtons() const {
    nlohmann::json buttons = nlohmann::json::array();
    // A std::function because the lambda calls itself for the children. Returning at an inactive
    // object leaves out everything below it.
    std::function<void(const Object&)> visit = [&](const Object& object) {
        if (!object.activeInHierarchy())
            return;
        if (const auto* button = object.getComponent<Button>(); button && button->enabled()) {
            // The tap at the centre must land on this button: the object hit there, or the nearest
            // button above it, is this one.
            const Object* at = engine_.hitTest(object.worldRect().center());
            // Climbs from the object hit to the nearest button. A label drawn on the button leads
            // up to it and counts; a hit on another button stops there, so the covered one is not
            // listed.
            while (at && at != &object && !at->getComponent<Button>())
                at = at->parent();
            if (at == &object) {
                const Text* label = object.getComponentInChildren<Text>();
                buttons.push_back({{"path", object.path()},
                                   {"accepts", button->acceptsInput()},
                                   {"text", label ? label->text : std::string()}});
            }
        }
        for (const auto& child : object.children())
            visit(*child);
    };
    visit(engine_.sceneRoot());
    visit(engine_.keptRoot());
    return buttons;
}

Object& ScriptDriver::requireObject(const std::string& path) const {
    // Turns a failed lookup into a script error, so callers can use the reference without a null
    // check.
    Object* object = engine_.findObject(path);
    if (!object)
        throw ScriptCommandError(
            fmt::format("no object '{}' (give a path from the root or a unique name)", path));
    return *object;
}

// Returns the object only if a tap at its centre would reach it or something inside it; otherwise
// throws with the reason: not found, hidden, taking no taps, or covered by another object.
Object& ScriptDriver::requireTappable(const std::string& path) const {
    // The tap is aimed at the layout the next frame's input will hit-test.
    engine_.settleLayout();
    Object& object = requireObject(path);
    if (!object.activeInHierarchy())
        throw ScriptCommandError(fmt::format("object '{}' is hidden", object.path()));
    Vec2 centre = object.worldRect().center();
    Object* hit = engine_.hitTest(centre);
    // The object hit may be a descendant, so its parents are searched: hitting the text inside a
    // button still counts as tapping the button.
    for (Object* at = hit; at; at = at->parent())
        if (at == &object)
            return object;
    if (!hit)
        throw ScriptCommandError(fmt::format("object '{}' takes no taps at its centre", object.path()));
    throw ScriptCommandError(fmt::format("object '{}' is covered by '{}'", object.path(), hit->path()));
}

// Only queues the event at the object's current centre; the caller must run a frame for it to take
// effect. `kind` is an InputEvent::Kind passed as an int.
void ScriptDriver::pointerAt(Object& object, int kind) {
    engine_.pushInput({static_cast<InputEvent::Kind>(kind), object.worldRect().center()});
}

// Describes an object and, by calling itself, everything below it. Inactive objects are included:
// `active` is the object's own switch, while `visible` also depends on its parents.
nlohmann::json ScriptDriver::describe(const Object& object) {
    nlohmann::json node = {{"name", object.name()},
                           {"path", object.path()},
                           {"active", object.activeSelf()},
                           {"visible", object.activeInHierarchy()},
                           {"rect", rectJson(object.worldRect())}};
    nlohmann::json components = nlohmann::json::array();
    // These are the names the `inspect` command compares with its argument.
    for (const auto& component : object.components())
        components.push_back(component->typeName());
    node["components"] = components;
    // The fields from here to `groupAlpha` appear only when the object has the matching component,
    // so a reader must allow for their absence.
    if (auto* text = object.getComponent<Text>())
        node["text"] = text->text;
    if (auto* image = object.getComponent<Image>()) {
        // Null marks an image without a sprite, as opposed to an object without an image, which
        // has no `sprite` field.
        node["sprite"] = image->sprite ? nlohmann::json(image->sprite->name) : nlohmann::json(nullptr);
        node["fillAmount"] = image->fillAmount();
    }
    if (auto* button = object.getComponent<Button>())
        node["interactable"] = button->interactable;
    if (auto* graphic = object.getComponent<Graphic>())
        node["alpha"] = graphic->color.a;
    // Kept apart from `alpha`: neither value is multiplied by the other or by those of the
    // parents.
    if (auto* group = object.getComponent<CanvasGroup>())
        node["groupAlpha"] = group->alpha;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.children())
        children.push_back(describe(*child));
    node["children"] = children;
    return node;
}

} // namespace engine
