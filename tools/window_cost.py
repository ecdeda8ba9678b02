#!/usr/bin/env python3
"""What the game's window costs the machine, beside a blank SDL window measured in the same run.

Starts an Xvfb of its own, then for each case starts the game on a fresh copy of a prepared
returning player's data folder, lets it settle, and measures over a window of seconds: the CPU
of the game and of the X server (from /proc, as % of one core), the game's PSS and its threads.
Cases: idle (the main screen, nothing pressed, the background drifting), still (the same with
reduced motion on, so the background stands still), tapping (the Tuber clicked 10 times a second with
xdotool), scrolling (the Upgrades list turned by the wheel, 20 notches a second, down and up).
Each case is the median of --repeat runs, taken in rounds (the floor, then every case) so that
the machine's load changing meanwhile weighs on all alike; the game is stopped with SIGTERM. The
floor is a blank SDL window presenting 60 frames a second (a small program this script builds).
The start line is the wall time from starting to the first frame drawn and quitting (a script
"frame 1, quit"), against the blank window opening, presenting one frame and quitting, the two
taken in turn. --binary given more than once compares builds: each round runs every case of each
build in turn, each build with a data and cache folder of its own, and each gets its own table.

Usage: tools/window_cost.py [--binary build/rel/klipso ...] [--seconds 30] [--repeat 3]
                            [--cases idle,still,tapping,scrolling,start]
Needs: Xvfb, xdotool, a C compiler and the SDL2 headers (tools/setup.sh installs them).
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

SCREEN = "1280x1024x24"
TICKS = os.sysconf("SC_CLK_TCK")
SETTLE = 7.0  # seconds: past the art decoded ahead at start (let go after 300 frames)

# Window coordinates of the 540x960 window the game opens.
TUBER = (270, 277)
UPGRADES_TAB = (203, 910)
LIST = (270, 560)

BLANK_SOURCE = r"""
// A blank SDL window: presents a cleared frame 60 times a second until it is told to quit, or
// N frames and then quits. Its renderer is chosen as the game chooses it.
#include <SDL2/SDL.h>
#include <glob.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    int frames = argc > 1 ? atoi(argv[1]) : -1;
    glob_t nodes;
    int device = glob("/dev/dri/renderD*", 0, NULL, &nodes) == 0 || access("/dev/nvidiactl", F_OK) == 0;
    if (!getenv("SDL_RENDER_DRIVER") && !device) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int quit = 0; !quit && frames != 0; --frames) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) quit |= e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        next.tv_nsec += 1000000000L / 60;
        if (next.tv_nsec >= 1000000000L) next.tv_sec += 1, next.tv_nsec -= 1000000000L;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
"""

RETURNING_PLAYER = """set postac100 int 100
set dziala int 100
set pseudonim string Measured
set pseudonimwpis int 1
quit
"""
REDUCED_MOTION = "set options.reduced_motion int 1\nquit\n"


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of every thread


def pss_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    return 0.0


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def build_blank(folder):
    source = os.path.join(folder, "blank.c")
    binary = os.path.join(folder, "blank")
    with open(source, "w") as f:
        f.write(BLANK_SOURCE)
    flags = subprocess.run(["sdl2-config", "--cflags", "--libs"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", binary, source, *flags], check=True)
    return binary


class Xserver:
    def __init__(self):
        read, write = os.pipe()
        # -noreset, as a desktop's server never resets between programs: else it resets as each
        # program's last client leaves, a program connecting meanwhile may find no display, and
        # one connecting at once (the blank window) waits through the reset (~28 ms a start).
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("window_cost: Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True).stdout.split()


def window_of(env, proc, log, timeout=20):
    """The program's window; a program that ended or never showed one is reported with its
    last words, so a failed run says why."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError(f"{proc.args[0]} ended with {proc.returncode} before its window "
                               f"showed{last_words(log)}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.05)
    raise RuntimeError(f"the window of {proc.args[0]} never showed in {timeout} s"
                       f"{last_words(log)}")


def last_words(log, lines=5):
    log.flush()
    log.seek(0)
    tail = log.read().decode(errors="replace").splitlines()[-lines:]
    return "".join("\n  " + line for line in tail)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        print("window_cost: SIGTERM did not stop", proc.args[0], file=sys.stderr)


def click_loop(env, wid, point, button, count, delay_ms):
    """One xdotool that clicks `count` times, `delay_ms` apart, at `point` of the window."""
    return subprocess.Popen(
        ["xdotool", "mousemove", "--window", wid, str(point[0]), str(point[1]),
         "click", "--repeat", str(count), "--delay", str(delay_ms), str(button)],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wheel_loop(env, wid, seconds):
    """One xdotool turning the wheel 20 notches a second, 8 down then 8 up, over the list."""
    steps = ["mousemove", "--window", wid, str(LIST[0]), str(LIST[1])]
    for _ in range(int(seconds * 20 / 16) + 2):
        steps += ["click", "--repeat", "8", "--delay", "50", "5"]
        steps += ["click", "--repeat", "8", "--delay", "50", "4"]
    return subprocess.Popen(["xdotool", *steps], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def measure(command, env, x, case, seconds):
    """CPU % of the program and the X server over `seconds`, PSS (MB) and threads at the end."""
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=log)
    driver = None
    try:
        wid = window_of(env, proc, log)
        time.sleep(SETTLE)
        if case == "scrolling":  # once the game takes clicks: the menu slides in, then settles
            xdotool(env, "mousemove", "--window", wid, *map(str, UPGRADES_TAB), "click", "1")
            time.sleep(2)
        if case == "tapping":
            driver = click_loop(env, wid, TUBER, 1, int(seconds * 10) + 20, 100)
        elif case == "scrolling":
            driver = wheel_loop(env, wid, seconds)
        if driver:
            time.sleep(0.5)
        t0, g0, x0 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(x.proc.pid)
        time.sleep(seconds)
        t1, g1, x1 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(x.proc.pid)
        pss, count = pss_mb(proc.pid), threads(proc.pid)
    finally:
        if driver:
            driver.kill()
            driver.wait()
        stop(proc)
        log.close()
    core = (t1 - t0) * TICKS / 100
    return (g1 - g0) / core, (x1 - x0) / core, pss, count


def start_to_quit(commands, envs, repeat):
    """Median wall time of each command (run with its own environment), run in turn round after
    round, so that a machine growing busier or quieter during the measurement weighs on all of
    them alike."""
    times = [[] for _ in commands]
    for _ in range(repeat):
        for command, env, own in zip(commands, envs, times):
            t0 = time.monotonic()
            subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            own.append(time.monotonic() - t0)
    return [statistics.median(own) for own in times]


class Build:
    """One build of the game under measure: its prepared returning player (and the same with
    reduced motion), its own art cache folder, and the runs measured of it."""

    def __init__(self, binary, folder, display):
        self.binary, self.folder, self.runs = binary, folder, defaultdict(list)
        self.prepared = os.path.join(folder, "prepared")
        self.still = os.path.join(folder, "still")
        subprocess.run([binary, "--headless", "--data-dir", self.prepared, "--script", "-"],
                       input=RETURNING_PLAYER, text=True, check=True, stdout=subprocess.DEVNULL)
        shutil.copytree(self.prepared, self.still)
        subprocess.run([binary, "--headless", "--data-dir", self.still, "--script", "-"],
                       input=REDUCED_MOTION, text=True, check=True, stdout=subprocess.DEVNULL)
        # The art a window keeps between runs in its own cache folder: the first start makes
        # it, the later ones (a returning player's) read it.
        self.env = dict(os.environ, DISPLAY=display, XDG_CACHE_HOME=os.path.join(folder, "cache"))
        self.env.pop("WAYLAND_DISPLAY", None)

    def game(self, run, case="idle"):
        data = os.path.join(self.folder, f"data-{run}")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(self.still if case == "still" else self.prepared, data)
        return [self.binary, "--data-dir", data]


def median_of(runs):
    return tuple(statistics.median(r[i] for r in runs) for i in range(len(runs[0])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", action="append",
                        help="the game to measure (again for each build to compare)")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cases", default="idle,tapping,scrolling,start")
    args = parser.parse_args()
    binaries = [os.path.abspath(b) for b in args.binary or ["build/rel/klipso"]]
    cases = args.cases.split(",")
    for tool in ("Xvfb", "xdotool", "cc", "sdl2-config"):
        if not shutil.which(tool):
            sys.exit(f"window_cost: {tool} is missing (tools/setup.sh installs it)")

    work = tempfile.mkdtemp(prefix="window-cost-")
    x = Xserver()
    try:
        blank = build_blank(work)
        builds = [Build(binary, os.path.join(work, f"build-{i}"), x.display)
                  for i, binary in enumerate(binaries)]
        env = builds[0].env

        # Round after round, the blank window and then each case of each build, so that a
        # machine growing busier or quieter during the run weighs on all of them alike.
        measured = [c for c in cases if c != "start"]
        floor_runs = []
        for r in range(args.repeat):
            floor_runs.append(measure([blank], env, x, "idle", args.seconds))
            for build in builds:
                for case in measured:
                    build.runs[case].append(
                        measure(build.game(r, case), build.env, x, case, args.seconds))
        floor = median_of(floor_runs)
        row = "{:<10} {:>6.2f} {:>6.2f} {:>7.2f} {:>7.2f} {:>7.1f} {:>7d}"
        named = len(builds) > 1
        for build in builds:
            if named:
                print(build.binary)
            print(f"{'case':<10} {'game%':>6} {'X%':>6} {'total%':>7} {'floor%':>7} "
                  f"{'PSS MB':>7} {'threads':>7}")
            for case, runs in [("blank", floor_runs)] + [(c, build.runs[c]) for c in measured]:
                g, xs, pss, count = median_of(runs)
                print(row.format(case, g, xs, g + xs, floor[0] + floor[1], pss, round(count)))
        if "start" in cases:
            script = os.path.join(work, "first-frame")
            with open(script, "w") as f:
                f.write("frame 1\nquit\n")
            commands = [build.game("start") + ["--script", script] for build in builds]
            # Each build with its own art cache folder, as in the other cases.
            envs = [build.env for build in builds] + [env]
            *ours, theirs = start_to_quit(commands + [[blank, "1"]], envs, 2 * args.repeat + 1)
            for build, own in zip(builds, ours):
                print(f"start to first frame and quit: game {own:.3f} s, blank window "
                      f"{theirs:.3f} s ({own / theirs:.2f}x)" + (f"  {build.binary}" * named))
    finally:
        x.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
