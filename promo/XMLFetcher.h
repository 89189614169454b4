#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"

#include <optional>
#include <string>

namespace engine {
class RawImage;
}

// Shows one featured game: on start it downloads the featured-game document from `s3Url`, shows the
// icon it names in `gameIconImage` and keeps its link in `gameUrl`, which a tap on the icon opens.
// Failures are log lines; the icon is then left as authored.
class XMLFetcher : public engine::Component {
public:
    // Authored with the screen: the document's address (a deployment setting) and the raw image that
    // shows the icon, enabled (with its object shown) once the icon has arrived.
    std::string s3Url;
    engine::WeakRef<engine::RawImage> gameIconImage;
    // The featured game's link, from the document.
    std::optional<std::string> gameUrl;

    // Fetches the document and hands it to `ParseXmlAndSetData`.
    engine::Task FetchXmlFromS3();
    // Starts the icon's download when the document names one and keeps the link when it names one.
    void ParseXmlAndSetData(const std::string& xmlString);
    engine::Task DownloadAndSetIcon(std::string url);
    // The icon's tap: opens `gameUrl` with the system's link opener.
    void OnImageClick();

    nlohmann::json inspect() const override;

protected:
    void start() override;
};
