#pragma once
// The real game with handles on the crate offers and the opened crates they spawn.

#include "items/crate_draw.hpp"
#include "items/crate_opening.hpp"
#include "items/crate_purchase.hpp"
#include "items_play.hpp"

#include <vector>

namespace klipso::test {

class CratesPlay : public ItemsPlay {
public:
    using ItemsPlay::ItemsPlay;

    // The offer of crate class `k` (0 Case … 3 case4).
    CratePurchase& offer(std::size_t k) {
        for (CratePurchase* c : play.scene().components_of<CratePurchase>())
            if (c->crate().class_name == kClasses[k]) return *c;
        throw std::runtime_error("no offer of crate class " + std::to_string(k));
    }
    void show_crate_menu() { play.press("caseMenu_c"); }
    // Opened crates on screen, oldest first.
    std::vector<SceneObject*> opened() {
        std::vector<SceneObject*> crates;
        for (const auto& child : play.scene().root().children())
            if (!child->destroyed() && child->get<caseanim>()) crates.push_back(child.get());
        return crates;
    }
    // Buys crate `k` with coins to spare and returns the new crate.
    SceneObject& buy(std::size_t k) {
        click().gold += offer(k).cost;
        offer(k).Skrzynia();
        return *opened().back();
    }
    static CrateDraw& draw(SceneObject& crate) { return *crate.get<CrateDraw>(); }
    static caseanim& anim(SceneObject& crate) { return *crate.get<caseanim>(); }
    static void open(SceneObject& crate) { crate.find("Crate/Lid")->button->press(); }
    static void close(SceneObject& crate) { crate.find("Reveal/Close")->button->press(); }

private:
    static constexpr const char* kClasses[] = {"Case", "Case2", "Case3", "case4"};
};

} // namespace klipso::test
