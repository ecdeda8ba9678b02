#!/usr/bin/env python3
"""The page's boards on a real klipso-scores server (with a throw-away Redis), reached from the
page's own origin as a site serves them: the page and the server's /v1 routes side by side (the
test's server passes /v1 on), the server named by the site's klipso-settings.json. The page signs
in, posts a level-up's three scores, shows the shared standings, keeps its token in the browser's
storage across a reload (no second registration) and never shows the token in the console or an
address; once the server is gone the page says so and shows its own boards; a server of another
origin is refused without a request.

usage: browser_boards.py WEB_BUILD_DIR KLIPSO_SCORES SETTINGS_JSON
Exit status 77: the page or the server was never built.
"""

import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from browser_session import HEIGHT, WIDTH, check, fail, name_channel, open_game, tap_tuber  # noqa: E402
from chromium import Browser, Serve  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ScoresServer:
    """redis-server and klipso-scores on free loopback ports in a temporary folder; both stop when
    the `with` ends, also when the test fails."""

    def __init__(self, binary, settings):
        self.folder = tempfile.mkdtemp(prefix="klipso-web-scores-")
        self.processes = []
        try:
            self._start_both(binary, settings)
        except BaseException:
            self.__exit__()
            raise

    def _start_both(self, binary, settings):
        redis_port = free_port()
        self._start(["redis-server", "--port", str(redis_port), "--bind", "127.0.0.1", "--save", "",
                     "--appendonly", "no", "--dir", self.folder], "redis.log")
        self._wait(lambda: subprocess.run(["redis-cli", "-p", str(redis_port), "ping"], capture_output=True)
                   .stdout.strip() == b"PONG", "redis-server")
        self.log = os.path.join(self.folder, "scores.log")
        self.scores = self._start([binary, "--listen", "127.0.0.1:0", "--redis", f"127.0.0.1:{redis_port}",
                                   "--settings", settings], "scores.log")
        self._wait(lambda: "listening on" in self.log_text(), "klipso-scores")
        port = re.search(r"listening on 127\.0\.0\.1:(\d+)", self.log_text()).group(1)
        self.url = f"http://127.0.0.1:{port}"

    def _start(self, args, log):
        out = open(os.path.join(self.folder, log), "w")
        self.processes.append((subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT,
                                                stdin=subprocess.DEVNULL), out))
        return self.processes[-1][0]

    def _wait(self, ready, what):
        for _ in range(200):
            if ready():
                return
            time.sleep(0.05)
        raise RuntimeError(f"{what} did not start: {self.log_text() if what == 'klipso-scores' else ''}")

    def log_text(self):
        with open(self.log) as f:
            return f.read()

    def board(self, board):
        with urllib.request.urlopen(f"{self.url}/v1/boards/{board}?top=10", timeout=5) as answer:
            return json.load(answer)

    def stop_scores(self):
        self.scores.terminate()
        self.scores.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process, out in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            out.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# All boards at once, as the server ranks them: the one player is first of one on each.
SHARED = "Your place: 1 of 1"


def boards_text(game):
    return (game.texts() or {}).get("Overlays/Leaderboards/Boards", "")


def main():
    build, scores_binary, settings = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    if not (build / "klipso.html").exists() or not os.access(scores_binary, os.X_OK):
        print("the page or klipso-scores was never built")
        sys.exit(77)
    if not shutil.which("redis-server"):
        fail("redis-server is missing (tools/setup.sh installs it)")
    keep = os.environ.get("KLIPSO_SCREENSHOTS")
    shots = Path(keep) if keep else Path(tempfile.mkdtemp(prefix="klipso-web-shots-"))
    shots.mkdir(parents=True, exist_ok=True)
    site = {"/klipso-settings.json": json.dumps({"game_services": {"scores_url": "/"}}).encode()}

    with ScoresServer(scores_binary, settings) as scores, \
            Serve(build, files=site, proxy=("/v1/", scores.url)) as server, \
            Browser(WIDTH, HEIGHT) as browser:
        page, game = open_game(browser, server.url + "klipso.html")
        game.wait_started()

        game.press("wyborek2")
        name_channel(game, page, "Łódź Fans")
        tap_tuber(game, page, 100)
        check(game.prefs().get("lvl", 1) >= 2, "100 taps made no level-up")

        # The level-up's three scores reach the shared boards under the channel's name.
        deadline = time.monotonic() + 15
        while not scores.board("klipso.subscribers")["top"]:
            if time.monotonic() > deadline:
                fail(f"no score reached the server; page log: {game.query('log')}")
            time.sleep(0.1)
        for board in ("klipso.biggest_level", "klipso.likes", "klipso.subscribers"):
            top = scores.board(board)["top"]
            check([row["name"] for row in top] == ["Łódź Fans"], f"{board} on the server: {top}")
        check(scores.board("klipso.biggest_level")["top"][0]["score"] == game.prefs()["lvl"], "the level posted")

        # The page's boards screen shows the shared standings.
        game.press("ShowLeaderboard")
        game.wait_until(lambda: SHARED in boards_text(game), "the shared standings on the screen")
        check("Łódź Fans" in boards_text(game), f"the board screen: {boards_text(game)}")
        page.screenshot(shots / "boards_shared.png")

        # The token lives in the browser's storage, readable by the page alone, and goes only in
        # the Authorization header of requests to the page's own site.
        token = json.loads(page.evaluate("new TextDecoder().decode(FS.readFile('/saves/scores-token.json'))"))["token"]
        check(len(token) == 64, "no token kept")
        check(all(token not in path for _, path, _ in server.passed), "the token in an address")
        check(all(token not in line for line in page.console), "the token in the console")
        check(all(token not in line for line in game.query("log")), "the token in the game's log")
        check(token not in scores.log_text(), "the token in the server's log")
        check(all(headers.get("Origin", server.url.rstrip("/")) == server.url.rstrip("/")
                  for _, _, headers in server.passed), "a request from another origin")

        # A reload signs in with the kept token: no second registration.
        page.wait_for("!Module.klipsoSyncing", 10, "the save folder to reach the browser's storage")
        registrations = sum(1 for method, path, _ in server.passed if path == "/v1/players")
        check(registrations == 1, f"{registrations} registrations")
        page.reload()
        game.wait_started()
        game.press("ShowLeaderboard")
        game.wait_until(lambda: SHARED in boards_text(game), "the standings after a reload")
        check(sum(1 for _, path, _ in server.passed if path == "/v1/players") == 1,
              f"the reload registered again: {[p for _, p, _ in server.passed]}")
        check(any(m == "GET" and p == "/v1/me" for m, p, _ in server.passed), "no sign-in with the kept token")

        # The server goes: the page says so and shows its own boards; the game plays on.
        scores.stop_scores()
        page.reload()
        game.wait_started()
        game.press("ShowLeaderboard")
        game.wait_until(lambda: "cannot be reached" in boards_text(game), "the offline boards", timeout=20)
        page.screenshot(shots / "boards_offline.png")

        # A server on another origin is never asked (it would be handed the token): the page
        # says why in its log and keeps its own boards.
        site["/klipso-settings.json"] = json.dumps({"game_services": {"scores_url": scores.url}}).encode()
        page.reload()
        game.wait_started()
        game.wait_until(lambda: any("only the site it comes from" in line for line in game.query("log")),
                        "the other origin refused in the log")
        check(not any("exception" in line for line in page.console), f"console: {page.console}")
        print(f"screenshots in {shots}")
    print("browser boards: ok")


if __name__ == "__main__":
    main()
