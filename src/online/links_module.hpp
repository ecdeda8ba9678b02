#pragma once
// The buttons that leave the game or start it over: the links of the credits and the first run,
// the privacy policy, the reset with its confirmation, and the start scene's play button.
// The addresses are build settings (content/settings.json, "links").

#include "platform/scene/module.hpp"

#include <filesystem>
#include <string>

namespace klipso {

class ContentDir;

struct LinkSettings {
    std::string fb;
    std::string license;
    std::string recommend;
    std::string klipso; // the address the Klipso channel button opens
};

class LinksModule final : public GameModule {
public:
    explicit LinksModule(const ContentDir& content);
    void install_start(Scene& scene) override;
    void install_main(Scene& scene) override;

private:
    LinkSettings links_;
    std::filesystem::path policy_;
};

} // namespace klipso
