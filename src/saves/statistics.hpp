#pragma once
// The player's statistics, counted as the game is played and kept under keys of their own
// ("stats." …): time played, taps, coins earned and spent, crates opened, the best level and the
// day of the first game. The rest of the panel (items found, Tubers owned) is read from the
// game's own keys.
//
// Coins earned and spent are the rises and falls of `gold`, looked at twice a frame: once in the
// per-frame step (what the handlers did since: taps, purchases) and once after the timed
// routines (the passive income), so that income ticking in the frame of a purchase is not set
// off against it.

#include "core/keys.hpp"
#include "platform/scene/scene.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace klipso {

class Click;

class Statistics final : public Component {
public:
    Click* click = nullptr;

    // Needs `click` created first: the component sits on an object after the Tuber's.
    void create() override;
    void frame() override;
    void before_save() override;
    // Bound beside `Clicked` on the Tuber's picture.
    void tapped();

    static std::string today();

private:
    Routine after_routines();
    void take_coins();
    void count_time();
    void count_crates();
    void write();

    bool started_ = false;
    float last_gold_ = 0.0f;
    double unsaved_seconds_ = 0.0;
    std::int32_t last_copies_ = 0;
    std::int32_t taps_ = 0;
    float earned_ = 0.0f;
    float spent_ = 0.0f;
    std::int32_t crates_ = 0;
    std::int32_t seconds_ = 0;
    std::array<std::string, keys::item_numbers.size()> copies_keys_;
    // The copies held as last read, and the saved state's count of changes then.
    std::int32_t copies_ = 0;
    std::optional<std::uint64_t> copies_read_at_;
};

// What the panel shows that the game's own keys already hold.
std::int32_t items_found(const Prefs& prefs);
std::int32_t tubers_owned(const Prefs& prefs, std::int32_t shop_tubers);

} // namespace klipso
