/*
 * Fills a table of libcurl calls by looking each one up by name in the shared library, then runs
 * libcurl's global set-up. Both get and why go through the same loaded_once instance, so whichever
 * is called first does the loading and the two report on one result.
 */
#include "backends/curl/curl_library.hpp"

#include "platform/compat/loaded_once.hpp"
#include "platform/compat/shared_library.hpp"

namespace klipso {

namespace {

Loaded<CurlLibrary> load_library() {
    Loaded<CurlLibrary> l;
    SharedLibrary library({"libcurl.so.4", "libcurl-gnutls.so.4"}, "the network library libcurl",
                          "libcurl4");
    CurlLibrary& c = l.calls;
    decltype(&::curl_global_init) global_init = nullptr;
    // Kept out of the table because only this function calls it.
    library.find("curl_global_init", global_init);
    library.find("curl_easy_init", c.easy_init);
    library.find("curl_easy_cleanup", c.easy_cleanup);
    library.find("curl_easy_reset", c.easy_reset);
    library.find("curl_easy_setopt", c.easy_setopt);
    library.find("curl_easy_perform", c.easy_perform);
    library.find("curl_easy_getinfo", c.easy_getinfo);
    library.find("curl_easy_strerror", c.easy_strerror);
    library.find("curl_slist_append", c.slist_append);
    library.find("curl_slist_free_all", c.slist_free_all);
    library.find("curl_url", c.url);
    library.find("curl_url_set", c.url_set);
    library.find("curl_url_get", c.url_get);
    library.find("curl_url_cleanup", c.url_cleanup);
    library.find("curl_free", c.free);
    // One question after all the lookups covers the library and its calls together. It has to come
    // before global_init, which would still be a null pointer if its lookup had failed.
    l.why = library.why();
    if (!l.why.empty()) return l;
    // Once for the process, before any handle; libcurl stays loaded until the game ends.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        l.why = "the network library libcurl cannot start";
    return l;
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    return loaded_once<CurlLibrary, load_library>().usable();
}

const std::string& CurlLibrary::why() {
    return loaded_once<CurlLibrary, load_library>().why;
}

} // namespace klipso
