#pragma once

#include "platform/net/HttpClient.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <string>

namespace promo {

// One HTTP GET of a promotion document or picture, awaited from a resumable task:
//
//     WebRequest request(url, WebRequest::Kind::Document);
//     while (!request.done())
//         co_await engine::postedWork(); // asleep until the answer (or any posted work) comes
//
// Documents and pictures each have a size cap and a time-out, so a large or stalled answer ends
// as an error rather than a hang. Destroying the request (the task being dropped with its
// component) cancels it. Main thread only.
class WebRequest {
public:
    enum class Kind { Document, Picture };

    // The largest document and picture accepted, in bytes.
    static constexpr std::size_t maxDocumentBytes = 256 * 1024;
    static constexpr std::size_t maxPictureBytes = 2 * 1024 * 1024;

    WebRequest(std::string url, Kind kind);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool done() const;
    // Done, answered and, for a picture, decoded.
    bool ok() const;
    // The document's text, once ok.
    const std::string& text() const;
    // The decoded picture, once ok.
    const render::PictureRef& picture() const;
    // Why the request failed, once done and not ok: the HTTP client's reason, or that the picture
    // could not be decoded.
    const std::string& error() const;

private:
    struct Outcome;

    std::shared_ptr<Outcome> outcome_;
    engine::HttpClient::RequestId id_ = 0;
};

} // namespace promo
