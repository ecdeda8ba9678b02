#pragma once
// The desktop's clipboard, as text: the exported save goes there so a player can paste it
// anywhere, and an import reads it back.

#include <optional>
#include <string>

namespace klipso {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the desktop would not take it.
    virtual bool set_text(const std::string& text) = 0;
    // Nothing when the clipboard holds no text.
    virtual std::optional<std::string> text() = 0;
};

} // namespace klipso
