/*
 * Builds the item and crate components and wires them to the objects of the main scene by path.
 * The constructor loads the catalogue, prepares one template per crate row and tries them out, so
 * faulty content throws before any scene is installed. Installing then gives every item its slot,
 * card, upgrade and bars under one shared index, and every offer a pointer to its template. The
 * templates call back into attach_crate, which equips each copy, so the module must outlive their
 * use.
 */
#include "items/items_module.hpp"

#include "core/click.hpp"
#include "core/paths.hpp"
#include "items/crate_draw.hpp"
#include "items/crate_opening.hpp"
#include "items/crate_purchase.hpp"
#include "items/item_bars.hpp"
#include "items/item_details.hpp"
#include "items/item_needs.hpp"
#include "items/item_panel.hpp"
#include "items/item_upgrade.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/content/layout.hpp"
#include "platform/scene/wiring.hpp"

#include <utility>

namespace klipso {

namespace {

constexpr const char* kCrateTemplate = "OpenedCrate";
constexpr const char* kCrateLayout = "content/scenes/main/40-crates.json";

// The member of `Family` for the item at `index` of the item order, as its own type.
template <class Family, std::size_t... I, class... Args>
Family& add_member_of_item(SceneObject& o, std::size_t index, std::index_sequence<I...>,
                           Args&&... args) {
    // The fold compares index with every position and calls add only at the match, so the
    // arguments are forwarded at most once although they appear in each branch. An index outside
    // the pack would leave added null, so callers must pass one below kItemCount.
    Family* added = nullptr;
    ((I == index
          ? (added = &o.add<ItemMember<Family, keys::item_numbers[I]>>(std::forward<Args>(args)...))
          : nullptr),
     ...);
    return *added;
}

// Turns a run-time index into a compile-time type: the index sequence spells out every position,
// and index 0 selects the member for keys::item_numbers[0].
template <class Family, class... Args>
Family& add_item_member(SceneObject& o, std::size_t index, Args&&... args) {
    return add_member_of_item<Family>(o, index, std::make_index_sequence<kItemCount>{},
                                      std::forward<Args>(args)...);
}

// The member of `Family` for the crate class at `crate`, as its own type.
template <class Family, std::size_t... I, class... Args>
Family& add_member_of_crate(SceneObject& o, std::size_t crate, std::index_sequence<I...>,
                            Args&&... args) {
    // Works like the item version, but the position itself is the template argument, with no table
    // of numbers between.
    Family* added = nullptr;
    ((I == crate ? (added = &o.add<CrateMember<Family, I>>(std::forward<Args>(args)...)) : nullptr),
     ...);
    return *added;
}

// The sequence of four matches the limit CrateMember asserts, so crate must be 0 to 3.
template <class Family, class... Args>
Family& add_crate_member(SceneObject& o, std::size_t crate, Args&&... args) {
    return add_member_of_crate<Family>(o, crate, std::make_index_sequence<4>{},
                                       std::forward<Args>(args)...);
}

// A part of an opened crate, by its path below the copy.
class CrateParts {
public:
    // Keeps only a reference, so the copy must outlive this helper.
    explicit CrateParts(SceneObject& copy) : copy_(copy) {}
    // Throws instead of returning null, which lets attach_crate take addresses and dereference the
    // results without checks of its own.
    SceneObject& object(const char* path) const {
        SceneObject* o = copy_.find(path);
        if (!o) missing(path, "is missing");
        return *o;
    }
    TextElement& text(const char* path) const {
        SceneObject& o = object(path);
        if (!o.text) missing(path, "needs a text");
        return *o.text;
    }
    SceneObject& with_image(const char* path) const {
        SceneObject& o = object(path);
        if (!o.image) missing(path, "needs an image");
        return o;
    }
    SceneObject& with_button(const char* path) const {
        SceneObject& o = object(path);
        if (!o.button) missing(path, "needs a button");
        return o;
    }

private:
    // Builds the place in the layout from the part's path: "Reveal/Name" is reported as
    // "templates.OpenedCrate/Reveal/Name". Being noreturn, it lets the callers dereference right
    // after their null test.
    [[noreturn]] static void missing(const char* path, const char* problem) {
        throw ContentError(kCrateLayout, std::string("templates.") + kCrateTemplate + "/" + path,
                           std::string(problem) + " (the opened crate uses it)");
    }
    SceneObject& copy_;
};

} // namespace

// The catalogue comes first because the number of templates depends on it. Each closure holds this
// module's address and its own crate index by value, so the module may not move once the templates
// exist. The checks come last, as check_templates needs the finished list.
ItemsModule::ItemsModule(const ContentDir& content, const SceneLayout& layout)
    : catalogue_(ItemCatalogue::load(content)) {
    for (std::size_t crate = 0; crate < catalogue_.crates.size(); ++crate)
        crate_templates_.push_back(
            layout.make_template(kCrateTemplate, {0.0f, 0.0f},
                                 [this, crate](SceneObject& copy) { attach_crate(copy, crate); }));
    check_states(content);
    check_templates(content);
}

// The opening's states are plain names in the data, so a misspelt one is caught here; the first
// name without an animation ends the check with an error.
void ItemsModule::check_states(const ContentDir& content) const {
    const OpeningStates& s = catalogue_.opening;
    for (const std::string* state : {&s.tloanimenter, &s.tloanimexit, &s.anim1case,
                                     &s.anim1casewyjscie, &s.resztaanim, &s.reveal_in, &s.opened})
        if (!content.animations().find(*state))
            throw ContentError("content/crates.json", "opening",
                               "no animation state \"" + *state + "\"");
    // This name is a constant of CratePurchase and not part of the opening table, so the error
    // points at the animations instead.
    if (!content.animations().find(CratePurchase::popup_state))
        throw ContentError("content/animations", "",
                           std::string("no animation state \"") + CratePurchase::popup_state +
                               "\" for the info popup");
}

// Builds one copy of each opened crate where nothing runs, so a part the crate needs that the
// template lacks stops the game at start rather than at the first purchase.
void ItemsModule::check_templates(const ContentDir& content) const {
    // Declared before the scene that uses it, so it is destroyed after it. The cast is needed
    // because Runtime takes a mutable pointer while the content hands out a const library.
    Runtime scratch;
    scratch.animations = const_cast<AnimationLibrary*>(&content.animations());
    Scene scene(scratch, -1, "check");
    for (const Template& t : crate_templates_)
        t.build(scene.root().add_child(t.name));
}

void ItemsModule::install_main(Scene& scene) {
    install_items(scene);
    install_crates(scene);
}

// Keeps panel slots, cards and needs in catalogue order, so one index i means the same item in all
// of them. The bindings and pointers made here refer straight to components, which must therefore
// stay at their addresses while later ones are added.
void ItemsModule::install_items(Scene& scene) const {
    const Wiring w(scene, "the item panel");
    Click& click = w.component<Click>(paths::tuber);
    SceneObject& holder = scene.root().add_child("ItemCollection");
    // Added before the upgrades on the same holder: both write price and bonus into the slot when
    // created, and the upgrade's checked values have to be the ones that remain.
    auto& panel = holder.add<itemek>(catalogue_);
    panel.click = &click;
    auto& details = w.object(paths::item_details).add<ItemDetails>();
    auto& needs = w.object(paths::item_details).add<ItemNeeds>();
    needs.click = &click;
    needs.panel = &panel;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const ItemRow& row = catalogue_.items[i];
        const std::string n = std::to_string(row.number);
        // For item 44 the entry is "Cell44/Item44" below the list, and the card is "Item44" below
        // the details.
        const std::string entry = paths::below(paths::item_list, "Cell" + n + "/Item" + n);
        const std::string card = paths::below(paths::item_details, "Item" + n);
        ItemSlot& slot = panel.items[i];
        slot.guzik = &w.object(entry);
        slot.ilosc = w.text(entry + "/Count");
        slot.displaycost = w.text(card + "/Card/Cost");
        slot.displaylvl = w.text(card + "/Card/Level");
        slot.displayklik = w.text(card + "/Card/Bonus");
        slot.btn = &w.object(card + "/Card/Upgrade");
        slot.buttontext = w.text(card + "/Card/Upgrade/Label");
        details.cards.push_back(&w.object(card));
        // The price text is shared: the upgrade writes its words through the slot, while ItemNeeds
        // sets only its colour.
        needs.cards.push_back({w.text(card + "/Card/Copies"), slot.displaycost});
        // The index is captured by value because the loop variable is gone by the time the entry
        // is pressed.
        w.bind(entry, "open_item", [&details, i] { details.open(i); });
        w.bind(card + "/Card/Close", "close_item", [&details] { details.close(); });

        auto& upgrade = add_item_member<ItemUpgrade>(holder, i, row);
        upgrade.click = &click;
        upgrade.itemek = &panel;
        upgrade.btn = slot.btn;
        w.bind(card + "/Card/Upgrade", "Upgrade", [&upgrade] { upgrade.Upgrade(); });

        // Each bar component sits on the object of the slider it drives, unlike the upgrade, which
        // sits on the common holder.
        auto& price = add_item_member<PriceBar>(w.object(entry + "/PriceBar"), i, row);
        price.itemek = &panel;
        price.click = &click;
        price.suwakcost = w.slider(entry + "/PriceBar");
        auto& copies = add_item_member<CopiesBar>(w.object(entry + "/CopiesBar"), i, row);
        copies.itemek = &panel;
        copies.click = &click;
        copies.suwakupg = w.slider(entry + "/CopiesBar");
    }
}

// Offer k, catalogue row k and template k belong together, so a purchase copies the crate it was
// priced for.
void ItemsModule::install_crates(Scene& scene) const {
    const Wiring w(scene, "the crate offers");
    Click& click = w.component<Click>(paths::tuber);
    for (std::size_t k = 0; k < catalogue_.crates.size(); ++k) {
        const CrateRow& crate = catalogue_.crates[k];
        const std::string offer = paths::below(paths::case_menu, crate.offer);
        auto& purchase = add_crate_member<CratePurchase>(w.object(offer), k, crate);
        purchase.click = &click;
        purchase.cost = crate.cost;
        purchase.casenazwa = w.text(offer + "/Name");
        purchase.casekoszt = w.text(offer + "/Price");
        purchase.niepostac = catalogue_.refusal_tint;
        // All offers share this one popup and its message, so a later refusal or notice replaces
        // the text of an earlier one.
        purchase.textowo = &w.object(paths::info_popup);
        purchase.text = w.text(paths::below(paths::info_popup, "Message"));
        // Points into the vector, which must not grow after this; it is filled in the constructor
        // only.
        purchase.o7 = &crate_templates_[k];
        w.bind(offer + "/Buy", "Skrzynia", [&purchase] { purchase.Skrzynia(); });
    }
}

// Equips one fresh copy of the template for crate k. Every component and binding made here refers
// to parts of that same copy, so several opened crates do not share state through them. A missing
// part throws, which is how check_templates finds it at start.
void ItemsModule::attach_crate(SceneObject& copy, std::size_t k) const {
    const CrateRow& crate = catalogue_.crates[k];
    const CrateParts parts(copy);
    auto& draw = add_crate_member<CrateDraw>(copy, k, catalogue_, crate);
    draw.item = &parts.with_image("Reveal/Item");
    draw.nazwa_przedmiotu = &parts.text("Reveal/Name");
    draw.flara = &parts.object("Flare");
    // For this part and the flares below, the template must supply only the object; the sound and
    // the particles are asked for here, whereas a missing text or image throws.
    draw.flara->ensure_audio();
    draw.particleflary = &parts.object("Reveal/Flares");
    draw.particleflary->ensure_particles();
    draw.iloscdropu = &parts.text("Reveal/Copies");
    // The same part as the line above, once as its text and once as the whole object.
    draw.ilosccc = &parts.object("Reveal/Copies");
    draw.podswietlenie = &parts.with_image("Reveal/Highlight");

    const OpeningStates& states = catalogue_.opening;
    auto& anim = copy.add<caseanim>();
    anim.o7 = &copy;
    anim.tlo_a = &parts.object("Backdrop");
    anim.case_a = &parts.object("Crate");
    anim.reszta = &parts.object("Reveal");
    // These are the names check_states has already looked up in the animation library.
    anim.tloanimenter = states.tloanimenter;
    anim.tloanimexit = states.tloanimexit;
    anim.anim1case = states.anim1case;
    anim.anim1casewyjscie = states.anim1casewyjscie;
    anim.resztaanim = states.resztaanim;

    auto& lid = copy.add<CrateLid>();
    lid.draw = &draw;
    lid.lid = &parts.with_button("Crate/Lid");
    // The lid needs a button and an image; with_image confirms the image before it is dereferenced
    // for the closed sprite.
    parts.with_image("Crate/Lid").image->sprite = crate.sprite;
    lid.open_sprite = crate.open_sprite;
    lid.opened_state = states.opened;
    // Taken from anim, so the animation's parts must be set before the lid's.
    lid.reveal = anim.reszta;
    lid.reveal_state = states.reveal_in;
    lid.lid->button->bind("caseClick", [&lid] { lid.open(); });

    auto& sparkles = copy.add<ButtonParticle>();
    sparkles.monety = &parts.object("Reveal/Sparkles").ensure_particles();
    // This part was required to have an image for the draw; here it must have a button as well,
    // since pressing the item sets off the sparkles.
    parts.with_button("Reveal/Item").button->bind("partmonety", [&sparkles] {
        sparkles.partmonety();
    });
    parts.with_button("Reveal/Close").button->bind("getout", [&anim] { anim.getout(); });
}

} // namespace klipso
