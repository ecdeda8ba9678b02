#include "shop/shop_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "platform/scene/wiring.hpp"
#include "shop/buy_look.hpp"
#include "shop/gold_per_sec.hpp"
#include "shop/item_manager.hpp"
#include "shop/upgrade_manager.hpp"

namespace klipso {

namespace {

constexpr const char* kEntryTemplate = "ShopEntry";

// One entry object in `list`, below the ones before it, with its parts wired to `entry`.
template <class Entry>
Entry& add_entry(SceneObject& list, const Template& look, const std::string& name,
                 std::size_t index, const ShopRow& row, Click& click) {
    SceneObject& o = list.add_stacked(look, name, index);
    const Wiring w(list.scene(),
                   "the shop entry \"" + row.itemName + "\" (template " + kEntryTemplate + ")");
    const std::string at = o.path() + "/";
    // Parts the entry finds or reaches through its objects: checked here, so that a template
    // without one stops the game at start instead of leaving an entry that silently does less.
    w.image(o.path()); // the panel its tints go to
    w.slider(at + "Bar");
    w.button(at + "Buy");
    w.image(at + "Buy");

    Entry& entry = o.add<Entry>();
    entry.click = &click;
    entry.itemInfo = w.text(at + "Info");
    entry.cost = row.cost;
    entry.itemName = row.itemName;
    entry.itemNameENG = row.itemNameENG;
    entry.normalny = row.normalny;
    entry.posiadanie = row.posiadanie;
    entry.sliderfill = &w.object(at + "Bar/Fill");
    entry.wylacznikbtn = &w.object(at + "Buy");
    entry.lvlitemku = w.text(at + "Badge/Count");
    entry.sound = &w.object(at + "Sound");
    w.audio(at + "Sound")->clip.id = row.sound;
    w.image(at + "Icon")->sprite.id = row.icon;
    auto& button_look = o.add<BuyLook>();
    button_look.entry = &entry;
    button_look.required_level = row.level;
    button_look.glyph = w.image(at + "Buy/Glyph");
    return entry;
}

} // namespace

ShopModule::ShopModule(const ContentDir& content, const SceneLayout& main_layout)
    : table_(read_shop_table(content.read("shop.json"), "content/shop.json")),
      entry_(main_layout.make_template(kEntryTemplate, {})) {
    check_entry_template(main_layout.template_file(kEntryTemplate));
}

// One entry of each kind built into a scratch scene: a template that lacks a part stops the game
// at start, not when the main scene is first built. The error names the template's file.
void ShopModule::check_entry_template(const std::string& file) const {
    Runtime scratch;
    Scene scene(scratch, kMainScene, "main");
    Click& click = scene.root().add_child("Player").add<Click>();
    SceneObject& list = scene.root().add_child("List");
    try {
        if (!table_.upgrades.empty())
            add_entry<UpgradeManager>(list, entry_, "Upgrade", 0, table_.upgrades[0], click);
        if (!table_.generators.empty())
            add_entry<ItemManager>(list, entry_, "Generator", 0, table_.generators[0], click);
    } catch (const ContentError& e) {
        throw ContentError(file, std::string("templates/") + kEntryTemplate, e.what());
    }
}

void ShopModule::install_main(Scene& scene) {
    const Wiring w(scene, "the shop");
    Click& click = w.component<Click>(paths::tuber);

    SceneObject& upgrades = w.list(paths::upgrade_list);
    for (std::size_t i = 0; i < table_.upgrades.size(); ++i) {
        const ShopRow& row = table_.upgrades[i];
        auto& entry = add_entry<UpgradeManager>(upgrades, entry_, "Upgrade" + std::to_string(i + 1),
                                                i, row, click);
        entry.clickPower = row.power;
        entry.leveldoobjektu = row.level;
        entry.czarny = row.czarny;
        entry.wylacznikbtn->button->bind("PurchasedUpgrade",
                                         [&entry] { entry.PurchasedUpgrade(); });
    }

    SceneObject& generators = w.list(paths::generator_list);
    auto& income = w.object(paths::income).add<GoldPerSec>();
    for (std::size_t i = 0; i < table_.generators.size(); ++i) {
        const ShopRow& row = table_.generators[i];
        auto& entry = add_entry<ItemManager>(generators, entry_,
                                             "Generator" + std::to_string(i + 1), i, row, click);
        entry.tickValue = row.power;
        entry.levelobjektu = row.level;
        entry.wylacznikbtn->button->bind("PurchasedItem", [&entry] { entry.PurchasedItem(); });
        income.items.push_back(&entry);
    }
    income.gpsDisplay = w.text(paths::income);
    income.click = &click;
}

} // namespace klipso
