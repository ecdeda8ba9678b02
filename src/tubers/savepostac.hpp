#pragma once
// The first run: a new player picks one of the two starting Tubers, then names the channel. At
// every start it also puts the active Tuber's picture on the button the player taps.

#include "platform/scene/scene.hpp"
#include "tubers/tuber_table.hpp"

#include <array>
#include <cstdint>

namespace klipso {

class savepostac final : public Component {
public:
    SceneObject* btnklik = nullptr;       // the main-screen Tuber button
    std::array<Sprite, kShopTubers> jpg;  // jpg1 … jpg47: jpg[N - 1] pictures shop Tuber N
    SceneObject* menupseudonim = nullptr; // the channel-name screen
    InputField* wpisz = nullptr;
    TextElement* warning = nullptr;
    SceneObject* menuwyboru = nullptr; // the first-Tuber screen
    Sprite wybor1jpg;                  // Tuber 100
    Sprite wybor2jpg;                  // Tuber 101

    void create() override;
    void frame() override { ask_for_name_if_unnamed(); }

    void wyborek1() { pick(kFirstStartingTuber, wybor1jpg); }
    void wyborek2() { pick(kSecondStartingTuber, wybor2jpg); }
    void wybornazwy();

private:
    void show_active_tuber(std::int32_t active);
    void ask_for_name_if_unnamed();
    void pick(std::int32_t number, const Sprite& picture);
    void set_tap_picture(const Sprite& picture);
};

} // namespace klipso
