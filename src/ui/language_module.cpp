/*
 * Reads the language table once, when the module is built, and on scene install hands pointers
 * into it to the text components. Those components keep the pointers, so the module has to outlive
 * the scene it was installed into. The language buttons and the panel buttons are bound to
 * handlers that call straight into the components added here. A table without a needed row stops
 * the install with a ContentError.
 */
#include "ui/language_module.hpp"

#include "core/paths.hpp"
#include "platform/content/content_dir.hpp"
#include "platform/scene/wiring.hpp"
#include "ui/panel_switch.hpp"

#include <algorithm>

namespace klipso {

namespace {

// The result points into `rows`, so that vector must not grow or move while the pointer is kept. A
// missing name throws, never yielding null, which lets install_main store the result unchecked. If
// two rows list the same element, the first one wins.
const LanguageRow* row_of(const std::vector<LanguageRow>& rows, std::string_view element) {
    for (const auto& row : rows)
        if (std::find(row.elements.begin(), row.elements.end(), element) != row.elements.end())
            return &row;
    throw ContentError("content/language.json", "languagec1",
                       "has no row for \"" + std::string(element) + "\"");
}

// A panel with the buttons that open and close it: the close button sits below the panel, the
// open button below `opener` (none for a panel that the subsystem it belongs to opens).
struct PanelButtons {
    std::string_view panel;
    std::string_view opener;
    const char* open_at;
    const char* open_handler;
    const char* close_at;
    const char* close_handler;
};

// The instructions and credits open from buttons inside the settings panel, so their opener is
// paths::settings, while their close buttons are looked up below their own panel.
constexpr PanelButtons kPanels[] = {
    {paths::settings, paths::settings_button, "", "open_settings", "Card/Close", "close_settings"},
    {paths::instructions, paths::settings, "Card/InstructionsButton", "open_instructions",
     "Card/OkButton", "close_instructions"},
    {paths::credits, paths::settings, "Card/CreditsButton", "open_credits", "Card/BackButton",
     "close_credits"},
    {paths::gift_offer, "", "", "", "Card/NoButton", "close_gift_offer"},
    {paths::double_coins_offer, "", "", "", "Card/NoButton", "close_double_coins_offer"},
};

void install_panels(const Wiring& w) {
    for (const auto& p : kPanels) {
        // The switch is added to the panel it controls, and both handlers hold a reference to that
        // component, not to the local variable.
        auto& panel_switch = w.object(p.panel).add<PanelSwitch>();
        panel_switch.panel = &w.object(p.panel);
        if (!p.opener.empty())
            w.bind(paths::below(p.opener, p.open_at), p.open_handler,
                   [&panel_switch] { panel_switch.open(); });
        w.bind(paths::below(p.panel, p.close_at), p.close_handler,
               [&panel_switch] { panel_switch.close(); });
    }
}

} // namespace

LanguageModule::LanguageModule(const ContentDir& content)
    : table_(LanguageTable::read(
          JsonField(content.read("language.json"), "content/language.json", ""))) {}

void LanguageModule::install_main(Scene& scene) {
    const Wiring w(scene, "the interface texts");
    // On the root, which is always active: the texts of hidden screens are kept current too.
    auto& texts = scene.root().add<language>();
    texts.table = &table_;
    texts.eng = table_.english_flag;
    texts.pol = table_.polish_flag;
    texts.icon = w.image(paths::settings_language);
    texts.icon2 = w.image(paths::first_pick_language);
    w.bind(paths::settings_language, "click_language", [&texts] { texts.click_language(); });
    w.bind(paths::first_pick_language, "click_language", [&texts] { texts.click_language(); });

    auto& headings = w.object(paths::level_up).add<languagec1>();
    headings.gratulacje = w.text(w.named("gratulacje").path());
    headings.otrzymujesz = w.text(w.named("otrzymujesz").path());
    headings.gratulacje_row = row_of(table_.languagec1, "gratulacje");
    headings.otrzymujesz_row = row_of(table_.languagec1, "otrzymujesz");

    install_panels(w);
}

} // namespace klipso
