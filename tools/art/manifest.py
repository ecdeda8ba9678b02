"""Every asset file the game loads: path, size, what it is, which script makes it.

Used by check_assets.py (are they all there and sound?) and by
asset_index.py (writes assets/README.md).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ART = "tools/art/"


def describe(l):
    hair = "bald" if l.get("hair") == "bald" else "%s %s hair" % (l.get("hc", ""), l.get("back") or l.get("hair"))
    acc = [a.split(":")[0] for a in l.get("acc", []) if a.split(":")[0] not in ("sparkles", "stubble")]
    return ", ".join([hair] + acc)


def _tubers():
    from tubers import LOOKS
    rows = []
    names = {"zenbolt": "Zenbolt, starting Tuber: calm young man, lightning-bolt headphones and hoodie",
             "mirraq": "Mirra Q, starting Tuber: young woman with a hand-mirror badge and sparkles"}
    tiers = {1: "plain ring", 2: "silver ring", 3: "gold ring with twinkles", 4: "gold ring, twinkles and a gem"}
    for l in LOOKS:
        what = names.get(l["name"]) or "Tuber portrait, %s: %s" % (tiers[l["tier"]], describe(l))
        rows.append(("tubers/%s.png" % l["name"], (512, 512), what, ART + "tubers.py", "badge"))
    return rows


def _items():
    from items import ITEMS
    return [("items/item%d.png" % n, (256, 256), "%s item: %s" % (r, name), ART + "items.py", "sprite")
            for n, name, r, _ in ITEMS]


def _crates():
    from crates import CRATES
    rows = []
    for c in CRATES:
        rows.append(("crates/crate%d.png" % c["n"], (512, 512), c["name"], ART + "crates.py", "sprite"))
        rows.append(("crates/crate%d-open.png" % c["n"], (512, 512), c["name"] + ", opened: lid off, light rays",
                     ART + "crates.py", "rays"))
    return rows


ICON_WHAT = {
    "coin": "coin", "xp": "XP star", "level": "level badge", "subscribers": "subscribers (person)",
    "views": "views (eye)", "like": "thumb up", "dislike": "thumb down", "trophy": "leaderboard trophy",
    "upgrade": "shop tab (lightning bolt)", "tubers": "Tubers tab (people)", "crates": "crates tab",
    "items": "items tab (backpack)", "settings": "settings gear", "music_on": "music on", "music_off": "music off",
    "sun": "light theme", "moon": "dark theme", "flag_en": "English", "flag_pl": "Polish", "padlock": "locked",
    "double_coins_on": "double coins active", "double_coins_off": "double coins inactive",
    "double_xp_on": "double XP active", "double_xp_off": "double XP inactive", "fullsize": "enlarge window", "volume": "sound volume",
    "minsize": "reduce window", "gift": "gift", "back": "back arrow", "info": "information", "play": "video play",
    "subscribe": "subscribe bell", "avatar0": "empty channel avatar", "avatar1": "channel avatar: cat",
    "avatar2": "channel avatar: rocket", "avatar3": "channel avatar: gamepad", "avatar4": "channel avatar: music note",
}


def _ui():
    from ui import ICONS
    u = ART + "ui.py"
    rows = [
        ("ui/button.png", (128, 128), "9-slice button base, white, radius 32", u, "slice"),
        ("ui/panel.png", (128, 128), "9-slice panel base, light grey with a lighter inner rim, radius 24", u, "slice"),
        ("ui/pill.png", (128, 64), "9-slice pill base, white, round ends", u, "slice"),
        ("ui/circle.png", (128, 128), "white circle (9-slice: stretches into a pill)", u, "slice"),
        ("ui/bar_track.png", (128, 32), "9-slice progress bar track, light grey", u, "slice"),
        ("ui/bar_fill.png", (128, 32), "9-slice progress bar fill, white", u, "slice"),
        ("ui/slices.json", None, "9-slice insets (left, top, right, bottom) in image pixels", u, "json"),
    ]
    rows += [("ui/%s.png" % n, (128, 128), "icon: " + ICON_WHAT[n], u, "sprite") for n in ICONS]
    rows += [
        ("ui/levelup_panel.png", (900, 700), "level-up panel: ribbon on top, confetti", u, "sprite"),
        ("ui/highlight.png", (512, 512), "soft radial glow with rays, white (tint by rarity)", u, "glow"),
        ("ui/particle_dot.png", (64, 64), "soft white dot particle", u, "glow"),
        ("ui/particle_star.png", (64, 64), "white star particle", u, "sprite"),
        ("ui/particle_coin.png", (64, 64), "small coin particle", u, "sprite"),
        ("ui/video_frame.png", (160, 90), "video frame: light grey border, 9-slice, open middle", u, "sprite"),
        ("ui/background.png", (1080, 1920), "light theme scrolling background, tiles both ways", u, "opaque"),
        ("ui/background_dark.png", (1080, 1920), "dark theme scrolling background, tiles both ways", u, "opaque"),
        ("icon/klipso-clicker.svg", None, "app icon, vector", u, "svg"),
        ("icon/klipso-clicker-256.png", (256, 256), "app icon, 256 px", u, "sprite"),
    ]
    return rows


def _challenge():
    c = ART + "challenge.py"
    return [
        ("challenge/bar_track.png", (128, 42), "9-slice challenge bar track: sunken light grey channel", c, "slice"),
        ("challenge/bar_fill.png", (128, 42), "9-slice challenge bar fill: flame gradient with a gloss stripe", c, "slice"),
        ("challenge/slices.json", None, "9-slice insets of the challenge bar, in image pixels", c, "json"),
        ("challenge/badge.png", (128, 128), "round medal in white and greys, tinted for double XP on and off", c, "sprite"),
        ("challenge/tap.png", (128, 128), "tapping finger with ripples: the challenge's hint", c, "sprite"),
        ("challenge/announcement.png", (640, 420), "double-XP burst: rays, XP star, x2 and a ribbon for the caption",
         c, "sprite"),
    ]


def _comfort():
    c = ART + "comfort.py"
    return [
        ("comfort/display.png", (128, 128), "screen with three sliders: the settings' button to the display options", c, "sprite"),
        ("comfort/muted.png", (128, 128), "speaker struck through: the mark that all sound is muted", c, "sprite"),
    ]


SOUND_WHAT = {
    "tap": "tap on the Tuber: soft pop", "coin": "coin ting", "levelup": "level-up fanfare",
    "purchase": "purchase chime", "confirm": "confirm blip", "error": "error buzz",
    "flare": "crate opening: whoosh and shimmer", "popup": "notification pop",
}


def _sounds():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sound"))
    from make_sounds import SOUNDS
    rows = [("sounds/%s.wav" % n, (lo, hi), SOUND_WHAT[n], "tools/sound/make_sounds.py", "wav")
            for n, (_, lo, hi) in SOUNDS.items()]
    from make_music import SONGS
    for s in SONGS:
        kind = "chiptune" if s["style"] == "chip" else "lo-fi"
        rows.append(("music/%s.ogg" % s["name"], (40, 60), "%s track, %d bpm, ends on its home chord" % (kind, s["bpm"]),
                     "tools/sound/make_music.py", "ogg"))
    return rows


def _documents():
    return [("privacy_policy.html", None, "privacy policy, English and Polish; the game copies it into its data folder to open it",
             "written by hand", "html")]


def all_assets():
    return _tubers() + _items() + _crates() + _ui() + _challenge() + _comfort() + _sounds() + _documents()
