#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "promo/SocialMediaData.h"

#include <optional>
#include <string>
#include <vector>

// Shows the media list: one second after it starts it downloads the media-list document from
// `socialMediaUrl` and builds one icon button per entry in `contentParent`, in document order; each
// button opens its entry's link. A document that cannot be read shows no entry at all.
class SocialMedia : public engine::Component {
public:
    // Authored with the screen: the document's address (a deployment setting); the entry template,
    // with a direct child "MediaIcon" carrying an image and a direct child "Button" carrying a
    // button; and the container, with a horizontal layout, that receives the entries.
    std::string socialMediaUrl;
    engine::Prefab mediaUITemplate;
    engine::WeakRef<engine::Object> contentParent;

    // Run by the delayed call of the start: starts `FetchXmlFromS3`.
    void FetchXML();
    // Fetches and parses the document and starts one `CreateGameUI` per entry, all in one step.
    engine::Task FetchXmlFromS3();
    // The entries of the document in order, or none (the error logged) when it cannot be read.
    std::optional<std::vector<SocialMediaData>> ParseXml(const std::string& xmlString);
    // Adds one entry to `contentParent` and loads its icon into it.
    engine::Task CreateGameUI(SocialMediaData mediaData);
    void OpenMediaUrl(const std::string& url);

    nlohmann::json inspect() const override;

protected:
    void start() override;
};
