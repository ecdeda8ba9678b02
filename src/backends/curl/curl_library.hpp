#pragma once
// libcurl, loaded the first time the game talks to a scores server: a game without one (the
// default) never loads it, nor the forty-odd libraries it needs, so its start does not link them.
// Implements: the calls the transport makes, found in libcurl.so.4 once, with its global set-up.

#include <curl/curl.h>
#include <string>

namespace klipso {

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;

    // Loaded and set up on the first call from any thread, and kept until the game ends; nullptr
    // when it cannot be, and `why` says why.
    static const CurlLibrary* get();
    static const std::string& why();
};

} // namespace klipso
