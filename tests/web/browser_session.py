#!/usr/bin/env python3
"""The game in headless Chromium, played as a player would: pick a Tuber, name the channel, tap
the Tuber 100 times, reload the page and find the same coins and level; the credits' links open
new tabs; then a shop and a crate opening. Screenshots go to $KLIPSO_SCREENSHOTS (or a temporary
folder that is removed).

usage: browser_session.py WEB_BUILD_DIR
Exit status 77: the page was never built (a desktop-only build).
"""

import json
import os
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from chromium import Browser, Serve  # noqa: E402

WIDTH, HEIGHT = 540, 960
SLIDE = 0.7  # a tab slides its menu in over 0.4 s: press inside it only once it stands still

# The page going out of sight and back (as another tab in front does), and losing the focus.
VISIBILITY = """(h => {{ Object.defineProperty(document, "hidden", {{value: h, configurable: true}});
    Object.defineProperty(document, "visibilityState", {{value: h ? "hidden" : "visible", configurable: true}});
    document.dispatchEvent(new Event("visibilitychange")); }})({})"""
HIDE, SHOW = VISIBILITY.format("true"), VISIBILITY.format("false")
BLUR, FOCUS = 'window.dispatchEvent(new FocusEvent("blur"))', 'window.dispatchEvent(new FocusEvent("focus"))'


class Game:
    """The page's game, reached through the page's test hook and real input events."""

    def __init__(self, page):
        self.page = page

    def query(self, command):
        answer = self.page.evaluate(f"Module.ccall('klipso_query', 'string', ['string'], [{json.dumps(command)}])")
        return json.loads(answer) if answer else None

    def prefs(self):
        return self.query("prefs")

    def texts(self):
        return self.query("texts")

    def wait_started(self, timeout=30):
        self.page.wait_for("typeof Module.ccall === 'function' && Module.klipsoFirstFrame", timeout, "the first frame")
        self.page.wait_for("Module.ccall('klipso_query', 'string', ['string'], ['prefs']) !== 'null'", timeout,
                           "the main scene")
        return self.page.evaluate("Module.klipsoFirstFrame")

    def where(self, spec, timeout=10):
        """The page pixel at the centre of a button or object, once it is drawn."""
        deadline = time.monotonic() + timeout
        while True:
            at = self.query(f"where {spec}")
            if at:
                return self.page.evaluate(
                    f"(() => {{ const r = Module.canvas.getBoundingClientRect();"
                    f" return [r.left + {at['x']} * r.width / Module.canvas.width,"
                    f" r.top + {at['y']} * r.height / Module.canvas.height]; }})()")
            if time.monotonic() > deadline:
                raise AssertionError(f"{spec} is not on the screen; console: {self.page.console[-10:]}")
            time.sleep(0.05)

    def press(self, spec, settle=0.3):
        x, y = self.where(spec)
        self.page.click(x, y)
        time.sleep(settle)

    def type(self, text):
        # As a keyboard sends a character: key down, the character (the page's keypress), key up.
        for ch in text:
            self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", key=ch)
            self.page.call("Input.dispatchKeyEvent", type="char", key=ch, text=ch, unmodifiedText=ch)
            self.page.call("Input.dispatchKeyEvent", type="keyUp", key=ch)

    def wait_until(self, condition, what, timeout=10):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                fail(f"waited {timeout} s for {what}; saved: {self.prefs()}")
            time.sleep(0.05)

    def frames_pass(self, n=3):
        """Waits until the page has run n more frames (drawn or not)."""
        self.page.evaluate(f"new Promise(done => {{ let k = {n}; const f = () => --k ? requestAnimationFrame(f) : done(); requestAnimationFrame(f); }})")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def open_game(browser, url):
    page = browser.open(url)
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
    return page, Game(page)


def wait_saved(game):
    """Waits until the saved state as it is now has been flushed and is in the browser's storage."""
    game.wait_until(lambda: not game.query("saved")["unsaved"], "the next flush", timeout=5)
    flushes = game.query("saved")["flushes"]
    game.page.wait_for(f"Module.klipsoSynced >= {flushes}", 10, "the save to reach the browser's storage")


def name_channel(game, page, name):
    """Types the channel's name into the first-run field and confirms it."""
    x, y = game.where("NameField")
    page.click(x, y)
    game.frames_pass()  # the click reaches the game on its next frame: typing starts then
    game.type(name)
    game.press("wybornazwy@ConfirmName")
    game.wait_until(lambda: game.prefs().get("pseudonim") == name, "the channel's name saved")


def tap_tuber(game, page, times):
    """Taps the Tuber as on a phone, with a finger."""
    x, y = game.where("Clicked")
    for _ in range(times):
        page.tap(x, y)
    game.frames_pass()


def main():
    build = Path(sys.argv[1])
    if not (build / "klipso.html").exists():
        print(f"no page in {build}: build it with bash tools/web/build.sh")
        sys.exit(77)
    keep = os.environ.get("KLIPSO_SCREENSHOTS")
    shots = Path(keep) if keep else Path(tempfile.mkdtemp(prefix="klipso-web-shots-"))
    shots.mkdir(parents=True, exist_ok=True)

    with Serve(build) as server, Browser(WIDTH, HEIGHT) as browser:
        url = server.url + "klipso.html"
        page, game = open_game(browser, url)
        first_frame = game.wait_started()
        print(f"first frame after {first_frame:.0f} ms")

        # A browser keeps a page silent until the player's first gesture (headless Chromium does
        # not, so the sound is held here as a browser would hold it): the first tap lets it play.
        audio = "Module.SDL2.audioContext"
        page.evaluate(f"{audio}.suspend()")
        check(page.evaluate(f"{audio}.state") == "suspended", "the sound could not be held")

        # The first run: pick the second Tuber, name the channel (typed, with a Polish letter).
        game.press("wyborek2")
        page.wait_for(f"{audio}.state === 'running'", 5, "the sound to start on the first tap")
        name_channel(game, page, "Łódź Fans")
        tap_tuber(game, page, 100)
        wait_saved(game)
        before = game.prefs()
        check(before.get("gold") == 100.0, f"100 taps gave {before.get('gold')} coins")
        check(before.get("lvl", 1) >= 2, f"100 taps left the level at {before.get('lvl')}")
        page.screenshot(shots / "main.png")

        page.reload()
        game.wait_started()
        game.frames_pass()
        after = game.prefs()
        for key in ("gold", "lvl", "exp", "pseudonim", "postac102"):
            check(after.get(key) == before.get(key), f"after the reload {key} is {after.get(key)}, was {before.get(key)}")
        texts = game.texts()
        check(texts.get("Menus/MainMenu/Channel/ChannelName") == "Łódź Fans", f"the channel card after the reload: {texts}")
        page.screenshot(shots / "reloaded.png")

        # Out of sight (another tab) or out of focus, the game stands still: taps on it then do
        # nothing, and it plays on when the page is back.
        x, y = game.where("Clicked")
        gold = after["gold"]
        for leave, back in ((HIDE, SHOW), (BLUR, FOCUS)):
            page.evaluate(leave)
            for _ in range(10):
                page.tap(x, y)
            game.frames_pass()
            page.evaluate(back)
            game.frames_pass()
            page.tap(x, y)
            game.frames_pass()
            gold += 1
            check(game.prefs()["gold"] == gold, f"away from the page ({leave}) taps counted: {game.prefs()['gold']} coins")

        # Taps just before the page goes out of sight are saved then, without waiting for the
        # next flush: a reload after that finds them.
        for _ in range(5):  # until the taps are held unsaved (a flush may come between)
            for _ in range(7):
                page.tap(x, y)
            game.frames_pass(2)
            gold += 7
            check(game.prefs()["gold"] == gold, f"7 more taps: {game.prefs()['gold']} coins, not {gold}")
            if game.query("saved")["unsaved"]:
                break
        page.evaluate(HIDE)
        check(not game.query("saved")["unsaved"], "the page went out of sight and the taps stayed unsaved")
        page.wait_for(f"Module.klipsoSynced >= {game.query('saved')['flushes']}", 10, "the save on leaving")
        page.reload()
        game.wait_started()
        check(game.prefs()["gold"] == gold, f"after leaving and a reload: {game.prefs()['gold']} coins, not {gold}")

        # Links open in a new tab, cut off from the game's page; the privacy policy the game
        # ships opens from its bytes. (window.open is recorded instead of opening a tab.)
        page.evaluate("window.klipsoOpened = []; window.open = function(url, target, features) {"
                      " window.klipsoOpened.push([String(url), target, features]); return null; }")
        game.press("open_settings")
        game.press("open_credits")
        game.press("fb")
        game.press("policy@PolicyButton")
        opened = page.evaluate("window.klipsoOpened")
        check(len(opened) == 2, f"links opened: {opened}")
        check(opened[0] == ["https://www.facebook.com/KlipsoClicker", "_blank", "noopener,noreferrer"],
              f"the page's link: {opened[0]}")
        check(opened[1][0].startswith("blob:") and opened[1][1:] == ["_blank", "noopener"],
              f"the privacy policy: {opened[1]}")
        game.press("close_credits")
        game.press("close_settings")

        # A shop: the upgrades.
        game.press("upgradeMenu_c", settle=SLIDE)
        page.screenshot(shots / "shop.png")

        # The saved game leaves the page as a download and comes back as a file the player picks:
        # taps after the export are undone by importing it.
        downloads = shots / "downloads"
        downloads.mkdir(exist_ok=True)
        page.call("Page.setDownloadBehavior", behavior="allow", downloadPath=str(downloads))
        page.call("Page.setInterceptFileChooserDialog", enabled=True)
        game.press("mainMenu_c")
        exported_gold = game.prefs()["gold"]
        game.press("open_settings")
        game.press("open_saves")
        game.press("export_save")
        export = downloads / "klipso-save.txt"
        game.wait_until(export.exists, "the exported save's download")
        check(export.read_text().startswith("KLIPSO-SAVE 1 "), f"the download: {export.read_text()[:40]!r}")
        page.screenshot(shots / "exported.png")
        game.press("close_saves")
        game.press("close_settings")
        x, y = game.where("Clicked")
        for _ in range(5):
            page.tap(x, y)
        game.frames_pass()
        check(game.prefs()["gold"] == exported_gold + 5, f"5 taps after the export: {game.prefs()['gold']} coins")
        game.press("open_settings")
        game.press("open_saves")
        page.events.clear()
        game.press("import_save")
        chooser = page.wait_event("Page.fileChooserOpened", 10)
        page.call("DOM.setFileInputFiles", files=[str(export)], backendNodeId=chooser["backendNodeId"])
        game.wait_until(lambda: game.prefs()["gold"] == exported_gold, "the picked file imported")
        game.frames_pass()
        page.screenshot(shots / "imported.png")

        # Coins for a crate, quickly: clicks made in the page itself (one protocol round trip for
        # all of them), then a Valuable crate bought and tapped open.
        game.press("mainMenu_c", settle=SLIDE)
        x, y = game.where("Clicked")
        page.evaluate(f"""(() => {{
            const c = Module.canvas, at = {{clientX: {x}, clientY: {y}, bubbles: true, button: 0}};
            for (let i = 0; i < 2500; ++i)
                for (const kind of ["mousemove", "mousedown", "mouseup"]) c.dispatchEvent(new MouseEvent(kind, at));
        }})()""")
        game.frames_pass()
        check(game.prefs().get("gold", 0) >= 2500, f"2500 clicks left {game.prefs().get('gold')} coins")
        game.press("caseMenu_c", settle=SLIDE)
        game.press("Skrzynia@ValuableCrate/Buy", settle=1.0)
        page.screenshot(shots / "crate.png")
        game.press("caseClick", settle=1.0)
        page.screenshot(shots / "crate_open.png")
        check(not page.console or not any("exception" in line for line in page.console), f"console: {page.console}")
        print(f"screenshots in {shots}")
    print("browser session: ok")


if __name__ == "__main__":
    main()
