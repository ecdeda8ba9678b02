#pragma once
// Buttons that leave the game or start it over: `url` opens the game's three fixed pages,
// `urlklipso` a page of the scene's choosing, `privacy_policy` the privacy policy that ships with
// the game, `restart` the full reset (asked for twice: a stray tap loses nothing), and
// `swicthscene` loads the main scene.

#include "platform/scene/scene.hpp"

#include <filesystem>
#include <string>

namespace klipso {

class url final : public Component {
public:
    // Build settings.
    std::string fb_address;
    std::string license_address;
    std::string recommend_address;

    void fb();
    void license();
    void recommend();
};

class urlklipso final : public Component {
public:
    std::string ytber;
    void klik();
};

class privacy_policy final : public Component {
public:
    static constexpr const char* kFileName = "privacy_policy.html";
    std::filesystem::path shipped; // the document as the game ships it

    // Opens the copy in the data folder, putting the shipped one there first when it is missing
    // or another.
    void policy();
};

class restart final : public Component {
public:
    SceneObject* Przycisk = nullptr;
    SceneObject* confirmation = nullptr; // asks the player before anything is lost
    SceneObject* failure = nullptr;      // says that no copy could be kept, so nothing was reset

    void odnowa();
    void confirm_reset();
    void cancel_reset();
};

class swicthscene final : public Component {
public:
    static constexpr int kMainScene = 1;
    void sceneloader();
};

} // namespace klipso
