#!/usr/bin/python3
"""The display options' art: assets/comfort/display.png (the settings' button to the display
options: a screen with three sliders) and muted.png (the mark that all sound is off: a speaker
struck through). Drawn at twice the size they show at, in the neutral ink of the interface's
glyphs so they read on both themes; no randomness.

    /usr/bin/python3 tools/art/comfort.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import ASSETS, Svg, circle, path, rrect
from ui import INK, PALE, RED

OUT = os.path.join(ASSETS, "comfort")
KNOBS = ("#1E88E5", "#43A047", "#FBC02D")


def display():
    s = Svg(128, sw=4)
    s.flat(rrect(40, 98, 48, 14, 6), PALE, stroke=INK, sw=6)
    s.flat(rrect(8, 14, 112, 84, 14), PALE, stroke=INK, sw=7)
    for row, (y, at) in enumerate(((36, 80), (56, 46), (76, 66))):
        s.line("M 26 %d L 102 %d" % (y, y), INK, 6)
        s.flat(circle(at, y, 9), KNOBS[row], stroke=INK, sw=4)
    s.render(os.path.join(OUT, "display.png"))


def muted():
    s = Svg(128, sw=4)
    s.flat(path("M 14 48 L 38 48 L 66 22 L 66 106 L 38 80 L 14 80 Z"), PALE, stroke=INK, sw=7)
    for d in ("M 82 44 L 118 84", "M 118 44 L 82 84"):
        s.line(d, INK, 18)
        s.line(d, RED, 10)
    s.render(os.path.join(OUT, "muted.png"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    display()
    muted()
