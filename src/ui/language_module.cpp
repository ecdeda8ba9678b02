#include "ui/language_module.hpp"

#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"
#include "ui/panel_switch.hpp"

#include <algorithm>

namespace klipso {

namespace paths {
constexpr const char* settings_flag = "Overlays/Settings/Card/LanguageRow/LanguageButton";
constexpr const char* first_pick_flag = "Overlays/FirstPick/Card/LanguageButton";
constexpr const char* level_up = "Overlays/LevelUp";
} // namespace paths

namespace {

const LanguageRow* row_of(const std::vector<LanguageRow>& rows, std::string_view element) {
    for (const auto& row : rows)
        if (std::find(row.elements.begin(), row.elements.end(), element) != row.elements.end())
            return &row;
    throw ContentError("content/language.json", "languagec1",
                       "has no row for \"" + std::string(element) + "\"");
}

// A panel with the buttons that open and close it; `open_at` is empty for a panel that the
// subsystem it belongs to opens.
struct PanelButtons {
    const char* panel;
    const char* open_at;
    const char* open_handler;
    const char* close_at;
    const char* close_handler;
};

constexpr PanelButtons kPanels[] = {
    {"Overlays/Settings", "HUD/SettingsButton", "open_settings", "Overlays/Settings/Card/Close",
     "close_settings"},
    {"Overlays/Instructions", "Overlays/Settings/Card/InstructionsButton", "open_instructions",
     "Overlays/Instructions/Card/OkButton", "close_instructions"},
    {"Overlays/Credits", "Overlays/Settings/Card/CreditsButton", "open_credits",
     "Overlays/Credits/Card/BackButton", "close_credits"},
    {"Overlays/GiftOffer", "", "", "Overlays/GiftOffer/Card/NoButton", "close_gift_offer"},
    {"Overlays/DoubleCoinsOffer", "", "", "Overlays/DoubleCoinsOffer/Card/NoButton",
     "close_double_coins_offer"},
};

void install_panels(const Wiring& w) {
    for (const auto& p : kPanels) {
        auto& panel_switch = w.object(p.panel).add<PanelSwitch>();
        panel_switch.panel = &w.object(p.panel);
        if (*p.open_at) w.bind(p.open_at, p.open_handler, [&panel_switch] { panel_switch.open(); });
        w.bind(p.close_at, p.close_handler, [&panel_switch] { panel_switch.close(); });
    }
}

} // namespace

LanguageModule::LanguageModule(const ContentDir& content)
    : table_(LanguageTable::read(
          JsonField(content.read("language.json"), "content/language.json", ""))) {}

void LanguageModule::install(Scene& scene) {
    if (scene.number() != 1) return;
    const Wiring w(scene, "the interface texts");
    // On the root, which is always active: the texts of hidden screens are kept current too.
    auto& texts = scene.root().add<language>();
    texts.table = &table_;
    texts.eng = table_.english_flag;
    texts.pol = table_.polish_flag;
    texts.icon = w.image(paths::settings_flag);
    texts.icon2 = w.image(paths::first_pick_flag);
    w.bind(paths::settings_flag, "click_language", [&texts] { texts.click_language(); });
    w.bind(paths::first_pick_flag, "click_language", [&texts] { texts.click_language(); });

    auto& headings = w.object(paths::level_up).add<languagec1>();
    headings.gratulacje = w.text(w.named("gratulacje").path());
    headings.otrzymujesz = w.text(w.named("otrzymujesz").path());
    headings.gratulacje_row = row_of(table_.languagec1, "gratulacje");
    headings.otrzymujesz_row = row_of(table_.languagec1, "otrzymujesz");

    install_panels(w);
}

} // namespace klipso
