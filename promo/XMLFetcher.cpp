/*
 * Chains two downloads through the component's tasks and keeps what they bring. The start's task
 * waits for the document and passes its text to the parsing step, which stores the link and starts
 * a second task for the picture. A tap only reads the stored link, so it works once the document
 * is parsed, whether or not the icon has come.
 */
#include "promo/XMLFetcher.h"

#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/system/LinkOpener.h"
#include "platform/ui/RawImage.h"
#include "promo/FeaturedGame.h"
#include "promo/WebRequest.h"
#include "promo/XmlReading.h"

#include <nlohmann/json.hpp>

void XMLFetcher::start() {
    startTask(FetchXmlFromS3());
}

engine::Task XMLFetcher::FetchXmlFromS3() {
    // A deployment without a featured game: nothing to fetch, and nothing went wrong.
    if (s3Url.empty()) {
        engine::Log::info("No featured-game address is set; the featured game is not shown");
        co_return;
    }
    promo::WebRequest request(s3Url, promo::WebRequest::Kind::Document);
    while (!request.done())
        co_await engine::postedWork();
    if (!request.ok()) {
        engine::Log::error("Failed to fetch XML: " + request.error());
        co_return;
    }
    ParseXmlAndSetData(request.text());
}

void XMLFetcher::ParseXmlAndSetData(const std::string& xmlString) {
    promo::ParseResult<promo::FeaturedGame> parsed = promo::ParseFeaturedGame(xmlString);
    if (!parsed.ok()) {
        engine::Log::error(parsed.error);
        return;
    }
    // Icon and link are handled apart: a document with only a link still sets `gameUrl`, and one
    // without a link leaves the earlier value.
    if (parsed.value.gameIconUrl)
        startTask(DownloadAndSetIcon(*parsed.value.gameIconUrl));
    if (parsed.value.gameUrl) {
        gameUrl = *parsed.value.gameUrl;
        engine::Log::info("Game URL: " + *gameUrl);
    }
}

// `url` is taken by value so that it lives in the task's own frame: the parsed document it comes
// from is gone while this still waits.
engine::Task XMLFetcher::DownloadAndSetIcon(std::string url) {
    promo::WebRequest request(std::move(url), promo::WebRequest::Kind::Picture);
    while (!request.done())
        co_await engine::postedWork();
    if (!request.ok()) {
        engine::Log::error("Failed to download texture: " + request.error());
        co_return;
    }
    // Looked up after the wait, because the image can be destroyed while the picture is
    // downloading.
    engine::RawImage* image = gameIconImage.get();
    if (!image) {
        engine::Log::error("Failed to download texture: the featured game has no icon image to show it");
        co_return;
    }
    image->setPicture(request.picture());
    image->setEnabled(true);
    image->object().setActive(true);
    engine::Log::info("Icon set successfully!");
}

void XMLFetcher::OnImageClick() {
    // The link is trimmed here, not when it is stored; one made only of spaces and line breaks
    // becomes empty and is treated like no link.
    const std::string_view link = gameUrl ? promo::trimmedLink(*gameUrl) : std::string_view();
    if (link.empty()) {
        engine::Log::warning("No game URL set.");
        return;
    }
    // The opener accepts http and https links only and logs the refusal of anything else.
    if (engine::LinkOpener::open(link))
        engine::Log::info("Navigating to: " + std::string(link));
}

nlohmann::json XMLFetcher::inspect() const {
    const engine::RawImage* image = gameIconImage.get();
    return {{"s3Url", s3Url},
            {"gameUrl", gameUrl ? nlohmann::json(*gameUrl) : nlohmann::json(nullptr)},
            {"iconShown", image && image->isActiveAndEnabled() && image->picture != nullptr},
            {"running", runningTaskCount()}};
}
