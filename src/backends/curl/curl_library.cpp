#include "backends/curl/curl_library.hpp"

#include <dlfcn.h>

namespace klipso {

namespace {

struct Loaded {
    CurlLibrary calls;
    bool ok = false;
    std::string why;
};

template <class Call>
bool find(void* library, const char* name, Call& call, std::string& why) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    if (!call && why.empty()) why = std::string("libcurl has no ") + name;
    return call != nullptr;
}

Loaded load() {
    Loaded l;
    void* library = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
        if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) {
        const char* error = ::dlerror();
        l.why = std::string("the network library libcurl cannot be loaded (") +
                (error ? error : "not found") + "; Debian: libcurl4)";
        return l;
    }
    CurlLibrary& c = l.calls;
    decltype(&::curl_global_init) global_init = nullptr;
    bool all = find(library, "curl_global_init", global_init, l.why);
    all &= find(library, "curl_easy_init", c.easy_init, l.why);
    all &= find(library, "curl_easy_cleanup", c.easy_cleanup, l.why);
    all &= find(library, "curl_easy_reset", c.easy_reset, l.why);
    all &= find(library, "curl_easy_setopt", c.easy_setopt, l.why);
    all &= find(library, "curl_easy_perform", c.easy_perform, l.why);
    all &= find(library, "curl_easy_getinfo", c.easy_getinfo, l.why);
    all &= find(library, "curl_easy_strerror", c.easy_strerror, l.why);
    all &= find(library, "curl_slist_append", c.slist_append, l.why);
    all &= find(library, "curl_slist_free_all", c.slist_free_all, l.why);
    all &= find(library, "curl_url", c.url, l.why);
    all &= find(library, "curl_url_set", c.url_set, l.why);
    all &= find(library, "curl_url_get", c.url_get, l.why);
    all &= find(library, "curl_url_cleanup", c.url_cleanup, l.why);
    all &= find(library, "curl_free", c.free, l.why);
    if (!all) return l;
    // Once for the process, before any handle; libcurl stays loaded until the game ends.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        l.why = "the network library libcurl cannot start";
        return l;
    }
    l.ok = true;
    return l;
}

const Loaded& loaded() {
    static const Loaded once = load(); // a static's first use is thread-safe
    return once;
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    return loaded().ok ? &loaded().calls : nullptr;
}

const std::string& CurlLibrary::why() {
    return loaded().why;
}

} // namespace klipso
