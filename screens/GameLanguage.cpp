/*
 * Sets the translator's language at start-up and when the player picks another. Start-up tries its
 * sources in order, and a language the translator refuses falls through to the next source. A
 * later choice is written to the settings store, where the next start-up finds it, and then
 * applied to the live objects, whose texts and pictures were set in the old language.
 */
#include "screens/GameLanguage.h"

#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>
#include <vector>

void GameLanguage::Apply(const std::optional<std::string>& forRun) {
    auto& translator = i18n::Translator::instance();
    if (forRun && translator.setLanguage(*forRun)) {
        engine::Log::info(fmt::format("Language: {} (command line)", *forRun));
        return;
    }
    const std::string chosen = engine::SettingsStore::instance().getString(LanguageKey);
    if (!chosen.empty() && translator.setLanguage(chosen)) {
        engine::Log::info(fmt::format("Language: {} (chosen)", chosen));
        return;
    }
    // No match leaves this empty; the source language is then set and the log says "fallback".
    const auto system = translator.match(i18n::systemLanguages());
    translator.setLanguage(system.value_or(std::string(i18n::Translator::source)));
    engine::Log::info(
        fmt::format("Language: {} ({})", translator.language(), system ? "system" : "fallback"));
}

void GameLanguage::Choose(std::string_view language) {
    auto& translator = i18n::Translator::instance();
    if (!translator.setLanguage(language)) {
        engine::Log::warning(fmt::format("Language: no translation for \"{}\"", language));
        return;
    }
    // Stored only once the translator has accepted it, so a refused language leaves the earlier
    // choice in place.
    engine::SettingsStore::instance().setString(LanguageKey, translator.language());
    engine::Log::info(fmt::format("Language: {} (chosen)", translator.language()));
    if (!engine::Engine::exists())
        return;
    engine::Engine& live = engine::Engine::current();
    // Objects kept across scene loads hang under their own root, so both trees are walked.
    for (engine::Object* root : {&live.sceneRoot(), &live.keptRoot()}) {
        engine::relocaliseTexts(*root);
        // Pictures with words drawn in them change to the language's variant.
        std::vector<engine::Image*> images;
        root->getComponentsInChildren(images);
        for (engine::Image* image : images)
            if (render::SpriteRef variant = render::SpriteLibrary::localized(image->sprite);
                variant != image->sprite)
                image->setSprite(variant);
    }
}

const std::string& GameLanguage::Current() {
    return i18n::Translator::instance().language();
}

std::string GameLanguage::NativeName(std::string_view language) {
    const auto& translator = i18n::Translator::instance();
    // Without a catalogue, or without a name in it, the language is shown as it was passed in.
    if (const i18n::Catalog* catalog = translator.catalog(language))
        if (const std::string* name = catalog->find("language.name"))
            return *name;
    return std::string(language);
}
