#pragma once
// The objects of the layouts (content/scenes/) that the game wires its components to, in one
// place: a renamed object is renamed here and nowhere else. Parts inside a copied template
// ("Card/Cost") are named where the copy is wired.

#include <string>
#include <string_view>

namespace klipso::paths {

// A part below an object: below(level_up, "Sound") is "Overlays/LevelUp/Sound".
inline std::string below(std::string_view path, std::string_view part) {
    std::string joined(path);
    if (!part.empty()) joined.append("/").append(part);
    return joined;
}

// Start scene.
inline constexpr std::string_view sign_in = "SignIn";
inline constexpr std::string_view play_button = "PlayButton";

// The camera, the scrolling background and the music player.
inline constexpr std::string_view camera = "Camera";
inline constexpr std::string_view background = "Background";
inline constexpr std::string_view music = "Music";

// The video on the main menu: its parts, and the backdrop shown behind it when enlarged.
inline constexpr std::string_view video = "Menus/MainMenu/Video";
inline constexpr std::string_view video_screen = "Menus/MainMenu/Video/Screen";
inline constexpr std::string_view video_frame = "Menus/MainMenu/Video/Frame";
inline constexpr std::string_view video_time_bar = "Menus/MainMenu/Video/TimeBar";
inline constexpr std::string_view video_volume = "Menus/MainMenu/Video/TimeBar/VolumeButton";
inline constexpr std::string_view video_size = "Menus/MainMenu/Video/SizeButton";
inline constexpr std::string_view video_backdrop = "Menus/MainMenu/Backdrop";

// The Tuber's picture: the tap, and the player's state (`Click`) sits on it.
inline constexpr std::string_view tuber = "Menus/MainMenu/Video/Tuber";
inline constexpr std::string_view tap_coins = "Menus/MainMenu/Video/Tuber/TapCoins";
inline constexpr std::string_view tap_sparks = "Menus/MainMenu/Video/Tuber/TapSparks";
inline constexpr std::string_view title_bar = "Menus/MainMenu/Video/TitleBar";
inline constexpr std::string_view leaderboard_button = "Menus/MainMenu/Channel/LeaderboardButton";

// The channel card of the main menu.
inline constexpr std::string_view channel_name_text = "Menus/MainMenu/Channel/ChannelName";
inline constexpr std::string_view subscribers_text = "Menus/MainMenu/Channel/Subscribers";
inline constexpr std::string_view views_text = "Menus/MainMenu/Channel/Views";
inline constexpr std::string_view likes_text = "Menus/MainMenu/Channel/Likes";
inline constexpr std::string_view dislikes_text = "Menus/MainMenu/Channel/Dislikes";
inline constexpr std::string_view channel_card = "Menus/MainMenu/Channel";
inline constexpr std::string_view channel_card_panel = "Menus/MainMenu/Channel/Card";
inline constexpr std::string_view subscribe_button = "Menus/MainMenu/Channel/SubscribeButton";
inline constexpr std::string_view like_button = "Menus/MainMenu/Channel/LikeButton";
inline constexpr std::string_view dislike_button = "Menus/MainMenu/Channel/DislikeButton";

// The tapping challenge under the channel card, and its double-XP announcement.
inline constexpr std::string_view challenge = "Menus/MainMenu/Challenge";
inline constexpr std::string_view challenge_badge = "Menus/MainMenu/Challenge/Badge";
inline constexpr std::string_view challenge_bar = "Menus/MainMenu/Challenge/Bar";
inline constexpr std::string_view challenge_bar_text = "Menus/MainMenu/Challenge/Bar/BarText";
inline constexpr std::string_view challenge_filling_caption = "Menus/MainMenu/Challenge/wyzwanie";
inline constexpr std::string_view challenge_double_xp_caption =
    "Menus/MainMenu/Challenge/podwojny_exp_trwa";
inline constexpr std::string_view double_xp_announcement = "Overlays/DoubleXp";

// The heads-up display.
inline constexpr std::string_view hud_bar = "HUD/Bar";
inline constexpr std::string_view per_tap = "HUD/PerTap";
inline constexpr std::string_view coins = "HUD/Coins";
inline constexpr std::string_view level = "HUD/Level";
inline constexpr std::string_view xp_text = "HUD/XpText";
inline constexpr std::string_view xp_bar = "HUD/XpBar";
inline constexpr std::string_view income = "HUD/Income";
inline constexpr std::string_view settings_button = "HUD/SettingsButton";

// The four menus and the tab bar that switches them.
inline constexpr std::string_view menus = "Menus";
inline constexpr std::string_view main_menu = "Menus/MainMenu";
inline constexpr std::string_view upgrade_menu = "Menus/UpgradeMenu";
inline constexpr std::string_view level_menu = "Menus/LevelMenu";
inline constexpr std::string_view case_menu = "Menus/CaseMenu";
inline constexpr std::string_view main_tab = "TabBar/MainTab";
inline constexpr std::string_view upgrade_tab = "TabBar/UpgradeTab";
inline constexpr std::string_view level_tab = "TabBar/LevelTab";
inline constexpr std::string_view case_tab = "TabBar/CaseTab";
inline constexpr std::string_view tab_bar = "TabBar";

// The shop's two lists.
inline constexpr std::string_view upgrade_list = "Menus/UpgradeMenu/PerClick/List";
inline constexpr std::string_view generator_list = "Menus/UpgradeMenu/PerSecond/List";

// The items and crates.
inline constexpr std::string_view item_list = "Menus/LevelMenu/Items/List";
inline constexpr std::string_view item_details = "Menus/LevelMenu/Items/Details";
inline constexpr std::string_view info_popup = "Overlays/InfoPopup";

// The Tuber shop, the first run and the channel screen.
inline constexpr std::string_view tuber_panel = "Menus/LevelMenu/Tubers/List/Panel";
inline constexpr std::string_view overlays = "Overlays";
inline constexpr std::string_view tuber_notice = "Overlays/TuberNotice";
inline constexpr std::string_view tuber_sounds = "Overlays/TuberSounds";
inline constexpr std::string_view first_pick = "Overlays/FirstPick";
inline constexpr std::string_view channel_name = "Overlays/ChannelName";
inline constexpr std::string_view channel_screen = "Overlays/ChannelScreen";

// The level-up panel.
inline constexpr std::string_view level_up = "Overlays/LevelUp";
inline constexpr std::string_view level_up_sound = "Overlays/LevelUp/Sound";
inline constexpr std::string_view plus_subscribers = "Overlays/LevelUp/PlusSubscribers";
inline constexpr std::string_view plus_likes = "Overlays/LevelUp/PlusLikes";
inline constexpr std::string_view plus_views = "Overlays/LevelUp/PlusViews";

// Settings and the panels opened from them.
inline constexpr std::string_view settings = "Overlays/Settings";
// Shown where no reminders are set.
inline constexpr std::string_view reminders_off = "Overlays/Settings/Card/przypomnienia";
inline constexpr std::string_view settings_language =
    "Overlays/Settings/Card/LanguageRow/LanguageButton";
inline constexpr std::string_view first_pick_language = "Overlays/FirstPick/Card/LanguageButton";
inline constexpr std::string_view first_pick_policy = "Overlays/FirstPick/Card/polityka1";
inline constexpr std::string_view settings_card = "Overlays/Settings/Card";
inline constexpr std::string_view settings_music = "Overlays/Settings/Card/MusicRow/MusicButton";
inline constexpr std::string_view settings_volume = "Overlays/Settings/Card/VolumeRow/VolumeSlider";
inline constexpr std::string_view settings_theme = "Overlays/Settings/Card/ThemeRow/ThemeButton";
inline constexpr std::string_view settings_reset = "Overlays/Settings/Card/ResetButton";
inline constexpr std::string_view reset_confirm = "Overlays/ResetConfirm";
inline constexpr std::string_view credits_card = "Overlays/Credits/Card";
inline constexpr std::string_view instructions = "Overlays/Instructions";
inline constexpr std::string_view instructions_card = "Overlays/Instructions/Card";
inline constexpr std::string_view credits = "Overlays/Credits";
inline constexpr std::string_view gift_offer = "Overlays/GiftOffer";
inline constexpr std::string_view double_coins_offer = "Overlays/DoubleCoinsOffer";
inline constexpr std::string_view double_xp_icon = "Overlays/Settings/Card/DoubleXpRow/Icon";

// The saved game: the statistics and the saves (backups, export, import), opened from the
// settings, and the mark that says the game was saved.
inline constexpr std::string_view statistics_button = "Overlays/Settings/Card/StatisticsButton";
inline constexpr std::string_view saves_button = "Overlays/Settings/Card/SavesButton";
inline constexpr std::string_view statistics = "Overlays/Statistics";
inline constexpr std::string_view saves = "Overlays/Saves";
inline constexpr std::string_view saved_mark = "Overlays/SavedMark";
inline constexpr std::string_view saved_notice = "Overlays/SavedNotice";

// The in-game board screen.
inline constexpr std::string_view leaderboards = "Overlays/Leaderboards";

// The ads: the screen a network draws its full-screen cards on (the offers sit on it too), the
// banner's place, and the buttons that open the two offers.
inline constexpr std::string_view ad_screen = "AdScreen";
inline constexpr std::string_view ad_card = "AdScreen/Card";
inline constexpr std::string_view ad_card_panel = "AdScreen/Card/Panel";
inline constexpr std::string_view ad_banner = "Overlays/AdBanner";
inline constexpr std::string_view info_popup_text = "Overlays/InfoPopup/Message";
inline constexpr std::string_view gift_button = "Menus/MainMenu/GiftButton";
inline constexpr std::string_view double_coins_row = "Overlays/Settings/Card/DoubleCoinsRow";
inline constexpr std::string_view double_coins_button =
    "Overlays/Settings/Card/DoubleCoinsRow/WatchButton";

// The display options and the mark of muted sound.
inline constexpr std::string_view display_options = "Overlays/DisplayOptions";
inline constexpr std::string_view display_button = "Overlays/Settings/Card/DisplayButton";
inline constexpr std::string_view muted_mark = "HUD/MutedMark";

} // namespace klipso::paths
