/*
 * Wraps one callback-style HTTP GET as an object that a task can poll. The constructor sends the
 * request, the completion writes into a shared `Outcome`, and the accessors only read from it. The
 * destructor cancels a request that has not completed.
 */
#include "promo/WebRequest.h"

#include "platform/render/SpriteLibrary.h"

#include <chrono>

namespace promo {

// Shared by the request and its completion callback. Until `done` is set the other fields keep
// their defaults, so `ok` being false means failure only once `done` is true.
struct WebRequest::Outcome {
    bool done = false;
    bool ok = false;
    std::string text;
    render::PictureRef picture;
    std::string error;
};

namespace {

engine::HttpOptions optionsFor(WebRequest::Kind kind) {
    engine::HttpOptions options;
    // Connecting may take 5 of the 10 seconds allowed in total; only the size cap depends on the
    // kind.
    options.connectTimeout = std::chrono::seconds(5);
    options.totalTimeout = std::chrono::seconds(10);
    options.maxResponseBytes =
        kind == WebRequest::Kind::Document ? WebRequest::maxDocumentBytes : WebRequest::maxPictureBytes;
    return options;
}

} // namespace

WebRequest::WebRequest(std::string url, Kind kind) : outcome_(std::make_shared<Outcome>()) {
    // The completion runs on the main thread and holds the outcome, not this request, which the
    // cancellation in the destructor keeps it from outliving.
    id_ = engine::HttpClient::instance().get(
        std::move(url), optionsFor(kind), [outcome = outcome_, kind](engine::HttpResponse response) {
            // Set before the branches so that each way out, early returns included, ends the
            // caller's polling loop.
            outcome->done = true;
            if (!response.ok) {
                outcome->error = std::move(response.error);
                return;
            }
            if (kind == Kind::Document) {
                outcome->text = std::move(response.body);
                outcome->ok = true;
                return;
            }
            // A successful HTTP answer is not enough for a picture: a null decode result turns it
            // into an error, so `ok` guarantees a picture that is not null.
            outcome->picture = render::decodePicture(response.bytes());
            outcome->ok = outcome->picture != nullptr;
            if (!outcome->ok)
                outcome->error = "the answer is not a PNG or JPEG picture that can be decoded";
        });
}

WebRequest::~WebRequest() {
    // A completed request has nothing left to cancel.
    if (!outcome_->done)
        engine::HttpClient::instance().cancel(id_);
}

bool WebRequest::done() const {
    return outcome_->done;
}

bool WebRequest::ok() const {
    return outcome_->ok;
}

// Refers into the shared outcome, so copy the text if it must outlive the request; `picture` and
// `error` behave the same way.
const std::string& WebRequest::text() const {
    return outcome_->text;
}

const render::PictureRef& WebRequest::picture() const {
    return outcome_->picture;
}

const std::string& WebRequest::error() const {
    return outcome_->error;
}

} // namespace promo
