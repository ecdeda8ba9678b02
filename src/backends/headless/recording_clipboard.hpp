#pragma once
// A clipboard kept in memory: the headless game's, and what tests read the exported save from.

#include "platform/services/clipboard.hpp"

namespace klipso {

class RecordingClipboard final : public Clipboard {
public:
    bool set_text(const std::string& text) override {
        text_ = text;
        return true;
    }
    std::optional<std::string> text() override { return text_; }

private:
    std::optional<std::string> text_;
};

} // namespace klipso
