/*
 * Loads libcurl at run time and fills a table of pointers to its functions. The first call does
 * the work, and its outcome is kept for the life of the process, so a failed load is not tried
 * again. A table that lacks even one function counts as no library.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <type_traits>

namespace engine {

const CurlLibrary* CurlLibrary::load(std::string& problem) {
    static std::string failure;
    // The language runs this initializer once and makes other callers wait for it, so two threads
    // cannot load the library twice.
    static const CurlLibrary* library = []() -> const CurlLibrary* {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            failure = error ? error : "cannot load libcurl.so.4";
            return nullptr;
        }
        static CurlLibrary loaded;
        bool complete = true;
        auto find = [&](auto& function, const char* name) {
            // The cast takes its type from the table's own field, so a new entry needs only the
            // field and its name here.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function) {
                complete = false;
                failure = fmt::format("libcurl has no {}", name);
            }
        };
        find(loaded.global_init, "curl_global_init");
        find(loaded.easy_strerror, "curl_easy_strerror");
        find(loaded.easy_init, "curl_easy_init");
        find(loaded.easy_setopt, "curl_easy_setopt");
        find(loaded.easy_getinfo, "curl_easy_getinfo");
        find(loaded.easy_cleanup, "curl_easy_cleanup");
        find(loaded.multi_init, "curl_multi_init");
        find(loaded.multi_cleanup, "curl_multi_cleanup");
        find(loaded.multi_add_handle, "curl_multi_add_handle");
        find(loaded.multi_remove_handle, "curl_multi_remove_handle");
        find(loaded.multi_perform, "curl_multi_perform");
        find(loaded.multi_poll, "curl_multi_poll");
        find(loaded.multi_wakeup, "curl_multi_wakeup");
        find(loaded.multi_info_read, "curl_multi_info_read");
        find(loaded.slist_append, "curl_slist_append");
        find(loaded.slist_free_all, "curl_slist_free_all");
        find(loaded.url, "curl_url");
        find(loaded.url_set, "curl_url_set");
        find(loaded.url_get, "curl_url_get");
        find(loaded.url_cleanup, "curl_url_cleanup");
        find(loaded.url_strerror, "curl_url_strerror");
        find(loaded.free, "curl_free");
        find(loaded.version_info, "curl_version_info");
        // Tested after all the lookups; with several functions missing, the reason names the last
        // one.
        if (!complete)
            return nullptr;
        // Made once and never torn down: other parts of the process may still hold handles at exit.
        loaded.global_init(CURL_GLOBAL_DEFAULT);
        return &loaded;
    }();
    // Set on every call, so later callers get the same reason; it is empty after a successful
    // load.
    problem = failure;
    return library;
}

} // namespace engine
