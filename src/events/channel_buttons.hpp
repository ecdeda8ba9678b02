#pragma once
// The subscribe button and the two thumbs of the channel card: toggles whose state is saved and
// shown by tint, each moving the channel's counts on `Click` by one.

#include "platform/scene/scene.hpp"

#include <string_view>

namespace klipso {

class Click;

class subbtn : public Component {
public:
    Click* click = nullptr;
    SceneObject* Sub_Btn = nullptr; // has an image
    Colour szary;                   // while subscribed
    Colour czerwony;                // while not subscribed

    void create() override;
    void kliksub();
};

class likebtn : public Component {
public:
    SceneObject* likeUp = nullptr;   // has an image
    SceneObject* likeDown = nullptr; // has an image
    Colour LikeKolor;                // whichever thumb is on
    Colour normalKolor;              // a thumb that is off
    Click* click = nullptr;

    void create() override;
    void lapawgore(); // thumbs up
    void lapawdol();  // thumbs down

private:
    // One thumb as a press sees it: its button, its saved key and the count it moves.
    struct Thumb {
        SceneObject* button;
        std::string_view key;
        float* count;
    };
    Thumb up() const;
    Thumb down() const;
    // Both thumbs follow the same table with the roles swapped.
    void press(const Thumb& pressed, const Thumb& other);
};

} // namespace klipso
