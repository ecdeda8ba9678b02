#include "backends/sdl/sdl_clipboard.hpp"

#include <SDL.h>

namespace klipso {

bool SdlClipboard::set_text(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlClipboard::text() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* raw = SDL_GetClipboardText(); // an empty string, not null, when it fails
    std::string out = raw ? raw : "";
    SDL_free(raw);
    if (out.empty()) return std::nullopt;
    return out;
}

} // namespace klipso
