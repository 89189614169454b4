#include "server/content/StaticFiles.h"

#include <algorithm>
#include <array>
#include <utility>

namespace server {

namespace {

// Whether an Accept-Encoding header accepts `coding` (a token with no q=0).
bool accepts(std::string_view header, std::string_view coding) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view item = header.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        const std::size_t semicolon = item.find(';');
        std::string_view name = item.substr(0, semicolon);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        bool refused = false;
        if (const std::size_t q = item.find("q=", semicolon);
            semicolon != std::string_view::npos && q != std::string_view::npos) {
            const std::string_view weight = item.substr(q + 2);
            refused = weight.find_first_of("123456789") == std::string_view::npos;
        }
        if (name == coding && !refused)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

StaticFiles::StaticFiles(std::filesystem::path root) {
    std::error_code error;
    if (!root.empty())
        root_ = std::filesystem::weakly_canonical(root, error);
}

std::string StaticFiles::ContentType(const std::filesystem::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".xml", "application/xml"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    const std::string extension = file.extension().string();
    for (const auto& [suffix, type] : types)
        if (extension == suffix)
            return std::string(type);
    return "application/octet-stream";
}

std::optional<StaticFiles::Found> StaticFiles::find(std::string_view path,
                                                    std::string_view acceptEncoding) const {
    if (root_.empty() || !path.starts_with('/') || path.find("..") != std::string_view::npos ||
        path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string relative(path.substr(1));
    if (relative.empty() || relative.back() == '/')
        relative += "index.html";
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(root_ / relative, error);
    const auto [rootEnd, fileAt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    if (error || rootEnd != root_.end() || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;

    Found found{file, ContentType(file), "", false};
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        std::filesystem::path copy = file;
        copy += suffix;
        if (!std::filesystem::is_regular_file(copy, error))
            continue;
        found.compressible = true;
        if (found.contentEncoding.empty() && accepts(acceptEncoding, coding)) {
            found.file = copy;
            found.contentEncoding = coding;
        }
    }
    return found;
}

} // namespace server
