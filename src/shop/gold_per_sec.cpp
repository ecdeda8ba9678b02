#include "shop/gold_per_sec.hpp"

#include "core/click.hpp"
#include "core/keys.hpp"
#include "core/numbers.hpp"
#include "platform/prefs/prefs.hpp"
#include "shop/item_manager.hpp"

#include <cstdint>

namespace klipso {

void GoldPerSec::create() {
    start_routine(AutoTick());
}

Routine GoldPerSec::AutoTick() {
    for (;;) {
        AutoGoldPerSec();
        co_await WaitSeconds{0.1f};
    }
}

float GoldPerSec::GetGoldPerSec() const {
    float income = 0.0f;
    // The product in 64 bits: a count raised by edited saves or endless rewards must not wrap
    // into a negative income. Within 32 bits it is the same number.
    for (const ItemManager* item : items)
        income += static_cast<float>(static_cast<std::int64_t>(item->tickValue) * item->count);
    return income;
}

void GoldPerSec::AutoGoldPerSec() {
    const float income = GetGoldPerSec();
    click->gold += income / 10.0f;
    click->suby = round_half_even(click->suby + income / 100.0f);
    click->wyswietlenia = round_half_even(click->wyswietlenia + income / 50.0f);
    click->like = round_half_even(click->like + income / 200.0f);
}

void GoldPerSec::frame() {
    if (!gpsDisplay) return;
    const auto language = language_of(prefs().get_int(keys::jezyk, 0));
    if (language)
        gpsDisplay->text = "+ " + number_text(GetGoldPerSec()) +
                           (*language == Language::English ? "$ /sec" : "$ /sek");
    if (auto size = ladder_size(GetGoldPerSec(), ladders::per_second))
        gpsDisplay->font_size = *size;
}

} // namespace klipso
