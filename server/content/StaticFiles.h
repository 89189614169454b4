#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Files under one folder (the browser build, the feeds), found safely from a request path: a
// path with "..", a backslash or a NUL, or one that leads outside the folder through a link,
// finds nothing. A file with a precompressed copy beside it (`F.br`, `F.gz`) is served as that
// copy when the request accepts its encoding, brotli first.
class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);

    struct Found {
        std::filesystem::path file;  // what to send
        std::string contentType;     // of the file asked for
        std::string contentEncoding; // "br", "gzip" or empty
        bool compressible = false;   // another encoding may exist: answers vary by Accept-Encoding
    };

    // `path` is the request's path ("/" is index.html).
    std::optional<Found> find(std::string_view path, std::string_view acceptEncoding) const;
    bool enabled() const { return !root_.empty(); }

    static std::string ContentType(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
};

} // namespace server
