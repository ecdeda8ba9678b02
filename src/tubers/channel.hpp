#pragma once
// The channel screen, where the player titles the channel's video and picks one of four
// avatars (`ytmanager`), and the display of the saved title and avatar (`tytuliavatar`).

#include "platform/scene/scene.hpp"

#include <array>

namespace klipso {

class ytmanager final : public Component {
public:
    // The title box. Read from the field itself, not from its display, which follows one frame
    // later: a title typed and confirmed in the same frame must count.
    InputField* wpisz = nullptr;
    SceneObject* menuytber = nullptr; // the channel screen
    TextElement* warning = nullptr;
    std::array<SceneObject*, 4> avatar{}; // avatar1 … avatar4: avatar[k - 1] is button k
    Colour wybor;                         // the chosen avatar button's tint
    Colour wybornie;                      // the other buttons' tint

    void wybornazwy();
    // clickav1 … clickav4.
    void clickav(int k);
    // Opens the screen with the saved title in the box, ready to edit.
    void open();
    void close();
};

class tytuliavatar final : public Component {
public:
    TextElement* tytul = nullptr;
    SceneObject* avatar = nullptr;
    std::array<Sprite, 5> av; // av0 (no avatar chosen yet), av1 … av4

    void create() override { show_saved(); }
    void frame() override { show_saved(); }

private:
    void show_saved();
};

} // namespace klipso
