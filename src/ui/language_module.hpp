#pragma once

#include "platform/scene/module.hpp"
#include "ui/language.hpp"

namespace klipso {

class ContentDir;

// The interface texts in both languages (`language` on the scene root, `languagec1` on the
// level-up panel), the language buttons, and the panels that carry texts of the table: the
// settings, the instructions, the credits and the two reward offers.
class LanguageModule final : public GameModule {
public:
    // Reads content/language.json.
    explicit LanguageModule(const ContentDir& content);
    void install_main(Scene& scene) override;

private:
    LanguageTable table_;
};

} // namespace klipso
