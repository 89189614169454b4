#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Image.h"
#include "screens/AudioManager.h"
#include "screens/MusicBtn.h"
#include "screens/SoundBtn.h"
#include "screens/VibrationBtn.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using engine::Object;
using engine::SettingsStore;

namespace {

// The name fills both text fields, so playsOf can find the clip in the history by the same name.
engine::AudioClipRef fakeClip(const char* name, double seconds) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, name, seconds});
}

render::SpriteRef icon(const char* name) {
    return std::make_shared<render::Sprite>(render::Sprite{name, name, {130, 130}, nullptr});
}

// The history is held in a local so that begin and end belong to the same container. The count
// covers plays since the constructor cleared it, including those that have stopped.
int playsOf(const std::string& clip) {
    const auto history = engine::AudioSystem::history();
    return static_cast<int>(
        std::count_if(history.begin(), history.end(),
                      [&](const engine::PlayRecord& record) { return record.clip == clip; }));
}

// The scene's audio (with the music and a click effect) and the three switches, each on a hidden
// control with the image that shows its state, on an empty store.
class AudioSwitchTest : public ::testing::Test {
protected:
    AudioSwitchTest() {
        SettingsStore::instance().close();
        engine::AudioSystem::clearHistory();
        engine::Haptics::resetCount();

        Object& root = engine.sceneRoot();
        Object& audioObject = root.createChild("Audio");
        audio = &audioObject.addComponent<AudioManager>();
        // Effects and music get separate sources, so a test can ask whether the music is playing
        // without an effect disturbing the answer.
        audio->audioSource =
            engine::ref(&audioObject.createChild("Effects").addComponent<engine::AudioSource>());
        audio->bgmAudioSource =
            engine::ref(&audioObject.createChild("Music").addComponent<engine::AudioSource>());
        audio->bgMusic = fakeClip("bgMusic", 60);
        audio->cellClickSound = fakeClip("cellClick", 0.2);

        music = &addSwitch<MusicBtn>("MusicSwitch");
        // The switch is still inactive here, so its references and icons are all in place before a
        // test first shows it.
        music->audioManager = engine::ref(audio);
        music->musicBtn = engine::ref(music->object().getComponent<engine::Image>());
        music->musicOn = icon("icon_music_on");
        music->musicOff = icon("icon_music_off");

        sound = &addSwitch<SoundBtn>("SoundSwitch");
        sound->audioManager = engine::ref(audio);
        sound->soundBtn = engine::ref(sound->object().getComponent<engine::Image>());
        sound->soundOn = icon("icon_sound_on");
        sound->soundOff = icon("icon_sound_off");

        vibration = &addSwitch<VibrationBtn>("VibrationSwitch");
        vibration->vibrationBtn = engine::ref(vibration->object().getComponent<engine::Image>());
        vibration->vibrationOn = icon("icon_vibration_on");
        vibration->vibrationOff = icon("icon_vibration_off");
    }

    ~AudioSwitchTest() override { SettingsStore::instance().close(); }

    // Inside this template, Switch means the component type passed in, not the struct of that name
    // below.
    template <class Switch> Switch& addSwitch(const char* name) {
        Object& control = engine.sceneRoot().createChild(name);
        // Deactivated before the components are added, so that the switch does not come up while
        // its fields are still empty. The image must also exist by the time the constructor looks
        // it up.
        control.setActive(false);
        control.addComponent<engine::Image>();
        return control.addComponent<Switch>();
    }

    // One switch as the tests see it: its stored key, its control and its click.
    struct Switch {
        const char* key;
        Object* control;
        std::function<void()> click;
        const char* onIcon;
        const char* offIcon;
    };
    // The click functions capture the fixture and the controls are plain pointers, so the list
    // must not outlive the test. It lets one loop treat three unrelated component types alike.
    std::vector<Switch> switches() {
        return {{"Music", &music->object(), [this] { music->MusicBtnClicked(); }, "icon_music_on",
                 "icon_music_off"},
                {"Sound", &sound->object(), [this] { sound->SoundBtnClicked(); }, "icon_sound_on",
                 "icon_sound_off"},
                {"Vibration", &vibration->object(), [this] { vibration->VibrationBtnClicked(); },
                 "icon_vibration_on", "icon_vibration_off"}};
    }

    static std::string iconOf(const Switch& control) {
        const auto* image = control.control->getComponent<engine::Image>();
        // A missing image or sprite gives a text that matches no icon, so the comparison fails
        // with a readable message instead of a null access.
        return image && image->sprite ? image->sprite->name : "<none>";
    }

    engine::Engine engine;
    AudioManager* audio = nullptr;
    MusicBtn* music = nullptr;
    SoundBtn* sound = nullptr;
    VibrationBtn* vibration = nullptr;
};

TEST_F(AudioSwitchTest, EachSwitchShowsItsStoredStateAndAClickFlipsIt) {
    // The stored value before (none: the menu never wrote its defaults) and after one click.
    struct Case {
        std::optional<int> before;
        bool shownOn;
        int after;
    };
    // With nothing stored or 0, the off icon shows and a click stores 1. With 1, the on icon shows
    // and a click stores 0. Three switches with three cases make nine rounds.
    const Case cases[] = {{std::nullopt, false, 1}, {0, false, 1}, {1, true, 0}};
    for (const Switch& control : switches())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(control.key) + " stored " +
                         (c.before ? std::to_string(*c.before) : "nothing"));
            if (c.before)
                SettingsStore::instance().setInt(control.key, *c.before);
            else
                SettingsStore::instance().deleteKey(control.key);
            // The case before leaves the control active, and activating it again would then change
            // nothing. Going through inactive makes the switch pick up the value just stored.
            control.control->setActive(false);
            control.control->setActive(true);
            EXPECT_EQ(iconOf(control), c.shownOn ? control.onIcon : control.offIcon);

            control.click();
            EXPECT_EQ(SettingsStore::instance().getInt(control.key), c.after);
            EXPECT_EQ(iconOf(control), c.after == 1 ? control.onIcon : control.offIcon);
        }
    // The count was zeroed in the constructor, so it covers all nine clicks, among them those that
    // turn vibration on.
    EXPECT_EQ(engine::Haptics::pulseCount(), 0); // the switches themselves never vibrate
}

TEST_F(AudioSwitchTest, MusicOffStopsTheMusicAtOnceAndOnRestartsItFromTheBeginning) {
    // The setting has to be on before PlayBgMusic, since the first click must turn it from 1 to 0.
    SettingsStore::instance().setInt("Music", 1);
    audio->PlayBgMusic();
    ASSERT_TRUE(audio->bgmAudioSource->isPlaying());

    music->MusicBtnClicked();
    EXPECT_FALSE(audio->bgmAudioSource->isPlaying());
    // Stopping adds no play record, so the count stays at 1. The second click raises it to 2,
    // which tells a new start from a resumed one.
    EXPECT_EQ(playsOf("bgMusic"), 1);

    music->MusicBtnClicked();
    EXPECT_TRUE(audio->bgmAudioSource->isPlaying());
    EXPECT_EQ(playsOf("bgMusic"), 2);
}

TEST_F(AudioSwitchTest, SoundOffSilencesTheNextEffectAndOnLetsItSound) {
    SettingsStore::instance().setInt("Sound", 1);
    // This click turns the stored 1 into 0, so the effect below leaves no play record. The next
    // click restores 1, and the same call then adds the first one.
    sound->SoundBtnClicked();
    audio->PlaySound(audio->cellClickSound);
    EXPECT_EQ(playsOf("cellClick"), 0);
    sound->SoundBtnClicked();
    audio->PlaySound(audio->cellClickSound);
    EXPECT_EQ(playsOf("cellClick"), 1);
}

} // namespace
