#pragma once
// The item panel: holds every item's values in memory for the item upgrades and price bars, and
// on every frame reveals the entry of each found item with its copy counter.

#include "items/catalogue.hpp"
#include "platform/scene/scene.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace klipso {

class Click;

// One item's group of the panel: its entry, its counter and the values the upgrade works on.
struct ItemSlot {
    SceneObject* guzik = nullptr; // the entry, shown once the item is found
    TextElement* ilosc = nullptr; // "held/needed"
    std::int32_t baseilosc = 0;   // copies held, refreshed from the saved state every frame
    std::int32_t maxilosc = 0;    // copies needed; the item upgrade loads and changes it
    float cost = 0.0f;
    TextElement* displaycost = nullptr;
    std::int32_t lvl = 1;
    TextElement* displaylvl = nullptr;
    std::int32_t klik = 1;
    TextElement* displayklik = nullptr;
    SceneObject* btn = nullptr;
    TextElement* buttontext = nullptr;
};

class itemek final : public Component {
public:
    explicit itemek(const ItemCatalogue& catalogue);

    Click* click = nullptr; // wired like its neighbours; the panel itself has no use for it
    std::array<ItemSlot, kItemCount> items; // in the item order
    // Each item's last-drop count as the panel found it when it was created.
    std::array<std::int32_t, kItemCount> iloscmin{};

    ItemSlot& slot(std::int32_t number) { return items[*item_index(number)]; }

    void create() override;
    void frame() override;

private:
    void read_saved();
    void show_found(std::size_t index);
    const ItemCatalogue& catalogue_;
    // The saved counts and finds, as last read, and the saved state's count of changes then.
    struct Saved {
        std::array<std::int32_t, kItemCount> counts{};
        std::array<bool, kItemCount> found{};
        std::optional<std::uint64_t> read_at;
    } saved_;
};

} // namespace klipso
