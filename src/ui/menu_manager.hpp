#pragma once
// The strip of four menus side by side (main, upgrades, level, crates), slid so that the chosen
// menu stands in the middle. A hidden menu is out of view, not stopped: its canvas is disabled
// (not drawn, not pressed) while its components go on running and saving, as the player state on
// the main menu must.

#include "platform/scene/scene.hpp"

#include <array>

namespace klipso {

class menumanager final : public Component {
public:
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kStep = 500.0f; // canvas units from one menu of the strip to the next

    RectLayout* upgradeMenu = nullptr;
    RectLayout* levelMenu = nullptr;
    RectLayout* caseMenu = nullptr;
    RectLayout* mainMenu = nullptr;
    SceneObject* upgradeMenuM = nullptr;
    SceneObject* levelMenuM = nullptr;
    SceneObject* caseMenuM = nullptr;
    SceneObject* mainMenuM = nullptr;
    float mainmenuy = 4735.0f;
    float upgrademenuy = 3864.0f;
    float levelmenuy = 3444.0f;
    float casemenuy = 4414.0f;

    void create() override;
    void mainMenu_c() { bring(0); }
    void upgradeMenu_c() { bring(1); }
    void levelMenu_c() { bring(2); }
    void caseMenu_c() { bring(3); }

    // Shown or hidden as the menus are: out of view, never stopped.
    static void show_menu(SceneObject* menu, bool shown);

private:
    struct Menu {
        RectLayout* rect;
        SceneObject* object;
        float y;
    };
    // In the strip's order, which is also the order the movements start in.
    std::array<Menu, 4> strip() const;
    void bring(std::size_t chosen);
};

} // namespace klipso
