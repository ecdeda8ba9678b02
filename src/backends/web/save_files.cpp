/*
 * Passes files between the game's memory and the browser. A download is copied out of the heap
 * into a Blob; a picked file is copied into the heap and handed to klipso_file_picked, which runs
 * the callback that pick_file stored.
 */
#include "backends/web/save_files.hpp"

#include <emscripten.h>
#include <string>
#include <utility>

namespace klipso::web {

namespace {

// A single slot: a second pick_file replaces the callback of the first.
std::function<void(std::string)> pending_choice;

EM_JS(void, download, (const char* name, const char* bytes, int size, const char* type), {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {
        type:
            UTF8ToString(type)
    });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    link.click();
    setTimeout(
        function() { URL.revokeObjectURL(link.href); }, 60000);
});

EM_JS(void, open_picker, (const char* accept), {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.onchange = function() {
        if (!input.files.length) return;
        input.files[0].arrayBuffer().then(function(buffer) {
            const bytes = new Uint8Array(buffer);
            // An empty file still gets a one-byte block, and is reported with size 0.
            const at = _malloc(bytes.length || 1);
            HEAPU8.set(bytes, at);
            Module._klipso_file_picked(at, bytes.length);
            _free(at);
        });
    };
    input.click();
});

} // namespace

void offer_download(std::string_view name, std::string_view bytes, std::string_view type) {
    // A string_view need not end in a zero, which UTF8ToString looks for, hence the string copies.
    download(std::string(name).c_str(), bytes.data(), static_cast<int>(bytes.size()),
             std::string(type).c_str());
}

void pick_file(std::string_view accept, std::function<void(std::string bytes)> chosen) {
    pending_choice = std::move(chosen);
    open_picker(std::string(accept).c_str());
}

} // namespace klipso::web

extern "C" EMSCRIPTEN_KEEPALIVE void klipso_file_picked(const char* bytes, int size) {
    // Emptied before the call, so the callback may open another picker.
    auto chosen = std::move(klipso::web::pending_choice);
    klipso::web::pending_choice = nullptr;
    if (chosen) chosen(std::string(bytes, static_cast<std::size_t>(size)));
}
