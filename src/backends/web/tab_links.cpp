#include "backends/web/tab_links.hpp"

#include <emscripten.h>
#include <filesystem>

namespace klipso::web {

namespace {

EM_JS(void, open_address, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener,noreferrer"); });

// A packed file has no address the browser could fetch: its bytes are shown instead.
EM_JS(void, open_document, (const char* file, const char* type), {
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(file));
    } catch (e) {
        console.error("klipso: " + UTF8ToString(file) + " cannot be read: " + e);
        return;
    }
    const url = URL.createObjectURL(new Blob([bytes], {
        type:
            UTF8ToString(type)
    }));
    window.open(url, "_blank", "noopener");
    setTimeout(
        function() { URL.revokeObjectURL(url); }, 60000);
});

const char* type_of(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html" || extension == ".htm") return "text/html;charset=utf-8";
    if (extension == ".pdf") return "application/pdf";
    return "text/plain;charset=utf-8";
}

} // namespace

void TabLinks::launch(const std::string& address) {
    // Links::open lets through only web addresses and the absolute paths of allowed documents.
    if (std::filesystem::path(address).is_absolute())
        open_document(address.c_str(), type_of(address));
    else
        open_address(address.c_str());
}

} // namespace klipso::web
