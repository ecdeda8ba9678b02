#!/usr/bin/env python3
"""Measures the page: its size, the first frame's time from a cold and a warm browser cache, and
the processor time an idle page takes against the desktop window on its idle main screen.

usage: measure_page.py WEB_BUILD_DIR [DESKTOP_KLIPSO] [--seconds N]

Both games are brought to the same screen first (a Tuber picked, a channel named, 100 taps), then
left alone; the processor time of every process of the browser (or of the game and its X server)
over N seconds (default 20) is given as a share of one core.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
from browser_session import Game, open_game  # noqa: E402
from chromium import Browser, Serve  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            with open(f"/proc/{p}/task/{p}/children") as f:
                todo += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / TICKS


def idle_share(pids_of, seconds):
    before = cpu_seconds(pids_of())
    time.sleep(seconds)
    return (cpu_seconds(pids_of()) - before) / seconds


def first_run(game, page):
    game.press("wyborek2")
    x, y = game.where("NameField")
    page.click(x, y)
    game.frames_pass()
    game.type("Idle Fans")
    game.press("wybornazwy@ConfirmName")
    x, y = game.where("Clicked")
    for _ in range(100):
        page.tap(x, y)


def measure_page(build, seconds):
    sizes = {name: (build / name).stat().st_size for name in ("klipso.wasm", "klipso.data", "klipso.js", "klipso.html")}
    for name, size in sizes.items():
        print(f"{name}: {size / 1e6:.2f} MB")
    print(f"wasm + data: {(sizes['klipso.wasm'] + sizes['klipso.data']) / 1e6:.2f} MB")
    with Serve(build) as server, Browser() as browser:
        page, game = open_game(browser, server.url + "klipso.html")
        print(f"first frame, cold cache: {game.wait_started():.0f} ms")
        first_run(game, page)
        time.sleep(2)  # the level-up panel comes and goes
        page.reload()
        print(f"first frame, warm cache: {game.wait_started():.0f} ms")
        time.sleep(3)
        share = idle_share(lambda: descendants(browser.process.pid), seconds)
        print(f"idle page: {share * 100:.1f} % of a core (every browser process)")


def measure_desktop(klipso, seconds):
    data = Path(tempfile.mkdtemp(prefix="klipso-idle-"))
    try:
        script = "press wyborek2\nframe\ntype NameField Idle Fans\npress wybornazwy@ConfirmName\ntap 100\nframe 200\nquit\n"
        subprocess.run([klipso, "--headless", "--data-dir", str(data), "--script", "-"], input=script.encode(),
                       check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", klipso, "--data-dir", str(data)],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            time.sleep(5)
            share = idle_share(lambda: descendants(game.pid), seconds)
            print(f"idle desktop window: {share * 100:.1f} % of a core (the game and its X server)")
        finally:
            os.killpg(game.pid, 15)
            game.wait()
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("klipso", nargs="?")
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    measure_page(args.build, args.seconds)
    if args.klipso:
        measure_desktop(args.klipso, args.seconds)


if __name__ == "__main__":
    main()
