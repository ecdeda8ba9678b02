/*
 * Builds the subsystem modules of one game and hands them over as a single owned list. Each is
 * made with only what it needs: the content, the main layout, the log or a callback into the game.
 * The list's order matters, since modules add to a scene in that order and some build on what
 * earlier ones added.
 */
#include "app/modules.hpp"

#include "ads/ads_module.hpp"
#include "app/game.hpp"
#include "backends/local/local_game_services.hpp"
#include "comfort/comfort_module.hpp"
#include "core/core_module.hpp"
#include "events/events_module.hpp"
#include "items/items_module.hpp"
#include "online/links_module.hpp"
#include "online/online_module.hpp"
#include "saves/saves_module.hpp"
#include "shop/shop_module.hpp"
#include "tubers/tubers_module.hpp"
#include "ui/language_module.hpp"
#include "ui/settings_module.hpp"
#include "ui/ui_module.hpp"

namespace klipso {

// The game must already have its content, main layout and log, because the accessors used here
// dereference them.
std::vector<std::unique_ptr<GameModule>> make_modules(Game& game,
                                                      const GameServicesSettings& boards) {
    std::vector<std::unique_ptr<GameModule>> modules;
    modules.push_back(std::make_unique<CoreModule>());
    modules.push_back(std::make_unique<UiModule>());
    modules.push_back(std::make_unique<ShopModule>(game.content(), game.main_layout()));
    modules.push_back(std::make_unique<ItemsModule>(game.content(), game.main_layout()));
    // The callback holds the game by reference, so this module must not call it once the game is
    // gone.
    modules.push_back(std::make_unique<OnlineModule>(
        [&game](BoardViewer* viewer) { game.attach_board_viewer(viewer); }, boards));
    modules.push_back(
        std::make_unique<TubersModule>(game.content(), game.main_layout(), game.log()));
    modules.push_back(std::make_unique<EventsModule>(game.content()));
    modules.push_back(std::make_unique<LanguageModule>(game.content()));
    modules.push_back(std::make_unique<AdsModule>(game.content())); // after the shop: its entries
    modules.push_back(std::make_unique<SettingsModule>(game.content()));
    modules.push_back(std::make_unique<LinksModule>(game.content()));
    // After the menus and panels: it keys them.
    modules.push_back(std::make_unique<ComfortModule>());
    // Last: the statistics' routine runs after the passive income's.
    modules.push_back(std::make_unique<SavesModule>(game.content()));
    return modules;
}

} // namespace klipso
