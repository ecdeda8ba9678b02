#pragma once
// The desktop's clipboard through SDL (it needs SDL's video started: the window's).
//
// Implements: Clipboard (set_text, text).

#include "platform/services/clipboard.hpp"

namespace klipso {

class SdlClipboard final : public Clipboard {
public:
    bool set_text(const std::string& text) override;
    std::optional<std::string> text() override;
};

} // namespace klipso
