/*
 * Fetches a list of media links shortly after the start and turns each entry into an icon button
 * under `contentParent`. A timer starts a task that downloads and parses the document, and that
 * task starts a further one per entry, which adds its button before it waits for its picture.
 * Scene objects needed after a wait are held weakly, as they may be destroyed meanwhile. Failures
 * go to the log: a refused document adds no entries, a failed picture costs only that picture.
 */
#include "promo/SocialMedia.h"

#include "platform/i18n/Message.h"
#include "platform/log/Log.h"
#include "platform/system/LinkOpener.h"
#include "platform/ui/AccessibleName.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "promo/MediaList.h"
#include "promo/WebRequest.h"
#include "promo/XmlReading.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

// The site a link leads to, as a player reads it: its host ("video.example.com"), else the link.
std::string siteOf(std::string_view url) {
    const auto first = url.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    url.remove_prefix(first);
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    // The cut at ':' also drops a port. Without a delimiter the search gives npos and the whole
    // rest is kept.
    return std::string(url.substr(0, url.find_first_of("/:?# \t\r\n")));
}

constexpr double fetchDelay = 1.0;

void rebuildLayout(const engine::WeakRef<engine::Object>& container) {
    if (engine::Object* parent = container.get())
        if (auto* layout = parent->getComponent<engine::HorizontalLayoutGroup>())
            layout->rebuildLayout();
}

} // namespace

void SocialMedia::start() {
    invoke("FetchXML", fetchDelay, [this] { FetchXML(); });
}

void SocialMedia::FetchXML() {
    startTask(FetchXmlFromS3());
}

engine::Task SocialMedia::FetchXmlFromS3() {
    // A deployment without media links: nothing to fetch, and nothing went wrong.
    if (socialMediaUrl.empty()) {
        engine::Log::info("No media-list address is set; no media links are shown");
        co_return;
    }
    promo::WebRequest request(socialMediaUrl, promo::WebRequest::Kind::Document);
    // Waking up need not mean that this request has finished, so its state is tested again each
    // time.
    while (!request.done())
        co_await engine::postedWork();
    if (!request.ok()) {
        engine::Log::error(request.error());
        co_return;
    }
    std::optional<std::vector<SocialMediaData>> entries = ParseXml(request.text());
    if (!entries)
        co_return;
    // Each entry takes its place in the container when its task starts, so the entries stand in
    // document order whatever order their icons arrive in.
    for (SocialMediaData& entry : *entries)
        startTask(CreateGameUI(std::move(entry)));
}

std::optional<std::vector<SocialMediaData>> SocialMedia::ParseXml(const std::string& xmlString) {
    promo::ParseResult<std::vector<SocialMediaData>> parsed = promo::ParseMediaList(xmlString);
    // No value means a failure that is already logged here; a document without entries gives an
    // empty list and counts as read.
    if (!parsed.ok()) {
        engine::Log::error(parsed.error);
        return std::nullopt;
    }
    engine::Log::info(fmt::format("Parsed {} games from XML.", parsed.value.size()));
    // Moved explicitly, since returning a member of a local object would copy the list.
    return std::move(parsed.value);
}

// Takes the entry by value so that the coroutine owns it: the list it came from is gone once the
// fetching task ends, while this task may still be waiting.
engine::Task SocialMedia::CreateGameUI(SocialMediaData mediaData) {
    engine::Object* parent = contentParent.get();
    if (!parent) {
        engine::Log::error("SocialMedia: no content parent to add the entry to");
        co_return;
    }
    engine::Object& entry = parent->instantiate(mediaUITemplate);
    // Numbered in list order, so that each entry can be told apart (by automation too).
    entry.rename(fmt::format("{}_{}", mediaUITemplate.name, parent->childCount() - 1));

    // Weak because it is used after the wait below; `button` can be a plain pointer because it is
    // used only before it.
    engine::WeakRef<engine::Image> icon;
    if (engine::Object* iconObject = entry.findChild("MediaIcon"))
        icon = engine::ref(iconObject->getComponent<engine::Image>());
    engine::Object* buttonObject = entry.findChild("Button");
    engine::Button* button = buttonObject ? buttonObject->getComponent<engine::Button>() : nullptr;
    // The entry stays in place with whichever of the two parts it has.
    if (!icon || !button)
        engine::Log::error("SocialMedia: the entry template lacks its MediaIcon image or its Button");
    if (auto* spoken = buttonObject ? buttonObject->getComponent<engine::AccessibleName>() : nullptr)
        spoken->name = i18n::tr("access.media_link").arg("site", siteOf(mediaData.mediaUrl));
    // The handler owns a copy of the address and holds the component weakly, so it outlives this
    // task and a click after the component is gone does nothing.
    if (button)
        button->addClickHandler([owner = engine::ref(this), url = mediaData.mediaUrl] {
            if (SocialMedia* live = owner.get())
                live->OpenMediaUrl(url);
        });

    promo::WebRequest request(mediaData.iconUrl, promo::WebRequest::Kind::Picture);
    while (!request.done())
        co_await engine::postedWork();
    if (request.ok()) {
        if (engine::Image* image = icon.get())
            image->setSprite(render::Sprite::fromPicture(mediaData.iconUrl, request.picture()));
    } else {
        engine::Log::error(request.error());
    }
    // Runs after a failed picture as well, and looks the container up again because it may have
    // gone during the wait.
    rebuildLayout(contentParent);
}

void SocialMedia::OpenMediaUrl(const std::string& url) {
    engine::Log::info("Game URL::" + url);
    engine::LinkOpener::open(promo::trimmedLink(url));
}

nlohmann::json SocialMedia::inspect() const {
    nlohmann::json entries = nlohmann::json::array();
    if (const engine::Object* parent = contentParent.get())
        for (const auto& child : parent->children())
            entries.push_back(child->name());
    // The timer is looked up by the name `start` gave it, so the two strings must match.
    return {{"socialMediaUrl", socialMediaUrl},
            {"fetchPending", isInvoking("FetchXML")},
            {"entries", entries},
            {"running", runningTaskCount()}};
}
