#!/usr/bin/python3
"""Collectable items: assets/items/item<N>.png, 256x256.

ITEMS maps each item number to its name, rarity and drawing function. Rarity
adds the finish: blue items are plain, purple ones get a gloss and a couple
of twinkles, gold ones get gold trim and more twinkles. No glow behind the
item: the game paints the rarity glow itself.

    /usr/bin/python3 tools/art/items.py
"""
import math
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (ASSETS, DOCS, Svg, circle, ellipse, outline_of, path, poly, rrect,
                    shade, smooth, star_points, font, save_png, checker)

S = 256
GOLD, GOLD_D = "#F6C23E", "#DDA12A"
STEEL = "#CFD8DC"
WOOD = "#B9773F"
INK = "#2B2B33"


def rot(el, a, cx=128, cy=128):
    return el.replace("/>", ' transform="rotate(%.1f %.1f %.1f)"/>' % (a, cx, cy), 1)


# ------------------------------------------------------------------ blue
def pipe(s):
    s.line("M 150 118 Q 190 94 226 70", outline_of("#3E2F2A"), 22)
    s.line("M 150 118 Q 190 94 226 70", "#4E3B34", 15)
    s.flat(rrect(214, 58, 22, 16, 6), "#2B2B33")
    bowl = path("M 52 96 L 150 96 L 146 150 C 142 196 118 214 100 214 C 80 214 58 196 56 150 Z")
    s.shaded(bowl, WOOD)
    s.shaded(ellipse(101, 96, 50, 14), shade(WOOD, -0.25))
    s.flat(ellipse(101, 98, 38, 8), "#3A2417", stroke=None)
    s.line("M 70 130 Q 72 170 92 194", shade(WOOD, 0.35), 6, opacity=0.7)
    s.flat(rrect(56, 118, 90, 12, 4), shade(WOOD, -0.3), stroke=None, opacity=0.6)


def speaker(s):
    s.shaded(rrect(58, 28, 140, 204, 26), "#455A64")
    s.flat(rrect(70, 40, 116, 180, 18), "#37474F", stroke=None)
    s.shaded(circle(128, 80, 26), "#90A4AE")
    s.flat(circle(128, 80, 10), "#263238")
    s.shaded(circle(128, 164, 46), "#78909C")
    s.flat(circle(128, 164, 30), "#546E7A")
    s.flat(circle(128, 164, 14), "#263238")
    s.flat(circle(122, 158, 5), "#B0BEC5", stroke=None)
    s.flat(circle(180, 212, 5), "#4FC3F7", stroke=None)


def cheap_headphones(s):
    s.line("M 56 150 C 46 40 210 40 200 150", outline_of("#E0E0E0"), 22)
    s.line("M 56 150 C 46 40 210 40 200 150", "#ECEFF1", 15)
    for x in (58, 198):
        s.shaded(rrect(x - 26, 122, 52, 80, 22), "#4FC3F7")
        s.flat(rrect(x - 14, 134, 28, 56, 12), "#B3E5FC", stroke=None)
    # a tangle of cable, the cheap kind
    s.line("M 58 202 C 60 240 110 214 96 236 C 84 250 140 250 128 232 C 116 214 170 226 164 246",
           "#90A4AE", 5)
    s.flat(rrect(158, 238, 18, 12, 4), "#607D8B")


def camera(s):
    s.shaded(rrect(80, 52, 56, 34, 10), "#37474F")
    s.shaded(rrect(30, 70, 196, 132, 26), "#455A64")
    s.flat(rrect(30, 108, 196, 44, 0), "#37474F", stroke=None)
    s.flat(rrect(30, 70, 196, 132, 26), "none", stroke=outline_of("#455A64"))
    s.shaded(circle(128, 136, 52), "#263238")
    s.shaded(circle(128, 136, 38), "#4FC3F7", dark="#1976D2")
    s.flat(circle(128, 136, 20), "#0D47A1", stroke=None)
    s.flat(circle(114, 122, 9), "#FFFFFF", stroke=None, opacity=0.8)
    s.flat(rrect(176, 84, 34, 18, 6), "#FFF59D")
    s.flat(circle(52, 90, 8), "#E53935")


def scrap_helmet(s):
    dome = path("M 32 170 C 32 80 80 40 128 40 C 176 40 224 80 224 170 Z")
    s.shaded(dome, "#A7B4BC")
    s.flat(path("M 60 110 L 112 98 L 118 138 L 64 148 Z"), "#C58B5A")          # rusty patch
    s.flat(path("M 150 70 L 196 92 L 188 126 L 146 110 Z"), "#8D9BA3")
    s.line("M 128 42 L 128 168", shade("#A7B4BC", -0.3), 5)
    s.shaded(rrect(18, 160, 220, 34, 14), "#78909C")
    for x in (40, 84, 128, 172, 216):
        s.flat(circle(x, 177, 6), "#ECEFF1")
    for x, y in ((70, 116), (106, 104), (160, 82), (184, 112)):
        s.flat(circle(x, y, 4), "#5D4037", stroke=None)
    s.line("M 90 60 Q 100 70 94 80", "#ECEFF1", 5, opacity=0.8)


def tt_bat(s):
    s.shaded(rot(rrect(112, 150, 32, 92, 12), -35), WOOD)
    s.shaded(circle(108, 100, 76), "#E53935")
    s.flat(circle(108, 100, 62), "#EF5350", stroke=None)
    for i in range(-3, 4):
        for j in range(-3, 4):
            if i * i + j * j < 11:
                s.flat(circle(108 + i * 16, 100 + j * 16, 2.2), "#C62828", stroke=None)
    s.shaded(circle(210, 206, 22), "#FFFFFF", dark="#E0E0E0", stroke="#9E9E9E")


def baseball_bat(s):
    bat = path("M 40 222 L 52 234 L 132 152 C 160 128 216 88 230 68 C 238 52 220 34 204 42 C 184 54 144 108 120 138 Z")
    s.shaded(bat, "#D9A066")
    s.flat(rot(rrect(28, 214, 34, 16, 6), -45, 45, 222), "#5D4037")
    s.line("M 150 120 C 170 100 196 74 210 60", shade("#D9A066", 0.4), 6, opacity=0.8)
    s.shaded(circle(70, 84, 36), "#FFFFFF", dark="#E6E6E6", stroke="#9E9E9E")
    s.line("M 44 64 Q 64 84 50 110", "#E53935", 4)
    s.line("M 96 60 Q 78 84 92 108", "#E53935", 4)


def knight_shield(s):
    d = "M 128 22 C 160 40 196 44 222 40 C 226 120 206 190 128 236 C 50 190 30 120 34 40 C 60 44 96 40 128 22 Z"
    s.shaded(path(d), "#B0BEC5")
    inner = "M 128 42 C 156 56 184 60 202 58 C 202 124 186 176 128 212 C 70 176 54 124 54 58 C 72 60 100 56 128 42 Z"
    s.shaded(path(inner), "#1E88E5")
    s.open_clip(path(inner))
    s.flat(path("M 110 30 L 146 30 L 146 240 L 110 240 Z M 40 100 L 220 100 L 220 132 L 40 132 Z"), "#FFFFFF", stroke=None)
    s.close()
    s.flat(path(inner), "none", stroke=outline_of("#1E88E5"))
    for x, y in ((60, 50), (196, 50), (128, 224)):
        s.flat(circle(x, y, 5), "#ECEFF1")


def peasant_horn(s):
    d = "M 30 96 C 60 70 76 90 98 120 C 130 164 180 176 222 150 L 232 188 C 170 226 100 206 64 150 C 50 128 42 114 30 96 Z"
    s.shaded(path(d), "#F3E2C0")
    s.shaded(ellipse(228, 168, 14, 22), "#D7B98A")
    s.flat(ellipse(229, 168, 7, 14), "#5D4037", stroke=None)
    s.flat(path("M 96 112 L 118 98 L 140 150 L 116 164 Z"), "#8D6E63")
    s.flat(path("M 170 164 L 190 150 L 204 194 L 182 200 Z"), "#8D6E63")
    s.line("M 108 110 C 130 60 180 60 196 156", "#795548", 5)
    s.line("M 56 100 C 70 100 84 116 98 136", "#FFFFFF", 5, opacity=0.6)


def football(s):
    s.shaded(circle(128, 128, 100), "#FFFFFF", dark="#E3E3E3", stroke="#5A5A5A")
    s.open_clip(circle(128, 128, 100))
    cells = [(128, 128, 0)] + [(128 + 98 * math.cos(math.radians(a)), 128 + 98 * math.sin(math.radians(a)), a + 90) for a in range(-90, 270, 72)]
    for x, y, a in cells:
        s.flat(path(poly(star_points(x, y, 34, 34 * 0.81, n=5, rot=-90 + (0 if a == 0 else 36 + a - 90)))), "#2B2B33", stroke=None)
    for a in range(-90, 270, 72):
        x1, y1 = 128 + 28 * math.cos(math.radians(a)), 128 + 28 * math.sin(math.radians(a))
        x2, y2 = 128 + 64 * math.cos(math.radians(a)), 128 + 64 * math.sin(math.radians(a))
        s.line("M %.1f %.1f L %.1f %.1f" % (x1, y1, x2, y2), "#5A5A5A", 3)
    s.close()
    s.flat(circle(128, 128, 100), "none", stroke="#3A3A3A")
    s.line("M 62 80 Q 80 54 110 44", "#FFFFFF", 8, opacity=0.7)


def whistle(s):
    s.add('<circle cx="200" cy="70" r="20" fill="none" stroke="#8D9BA3" stroke-width="8"/>')
    s.line("M 214 56 C 240 20 160 10 150 40", "#E53935", 6)
    body = path("M 48 120 C 48 80 80 62 112 62 L 206 62 L 206 110 L 168 110 C 172 120 176 132 176 144 "
                "C 176 184 144 210 112 210 C 76 210 48 180 48 144 Z")
    s.shaded(body, STEEL)
    s.flat(rrect(150, 60, 58, 24, 6), "#B0BEC5")
    s.flat(circle(112, 144, 22), "#90A4AE")
    s.flat(circle(112, 144, 12), "#546E7A", stroke=None)
    s.line("M 72 104 Q 84 86 108 80", "#FFFFFF", 7, opacity=0.85)


def toy_revolver(s):
    s.shaded(rrect(60, 64, 160, 40, 14), "#4FC3F7")
    s.flat(rrect(212, 62, 28, 44, 10), "#FF7043")
    s.shaded(path("M 70 96 L 128 96 L 120 120 L 100 130 L 84 226 L 36 226 C 30 180 50 130 70 96 Z"), "#FFCA28")
    s.shaded(circle(120, 104, 30), "#29B6F6")
    for a in range(0, 360, 60):
        s.flat(circle(120 + 16 * math.cos(math.radians(a)), 104 + 16 * math.sin(math.radians(a)), 5), "#0277BD", stroke=None)
    s.line("M 112 134 Q 118 168 146 150 L 128 122", "#0288D1", 6)
    s.flat(path("M 66 62 L 80 40 L 92 62 Z"), "#FF7043")
    s.line("M 80 74 L 190 74", "#FFFFFF", 5, opacity=0.7)
    for y in (170, 190, 210):
        s.line("M 50 %d L 82 %d" % (y, y - 6), shade("#FFCA28", -0.25), 4)


def rotten_egg(s):
    for x, ph in ((84, 0), (128, 1), (172, 0)):
        d = "M %d 78 C %d 62 %d 50 %d 34 C %d 18 %d 10 %d 0" % (x, x - 14 if ph else x + 14, x + 14 if ph else x - 14, x, x - 14 if ph else x + 14, x + 8, x)
        s.line(d, "#7CB342", 8, opacity=0.85)
    egg = path("M 128 70 C 176 70 206 140 206 180 C 206 222 172 246 128 246 C 84 246 50 222 50 180 C 50 140 80 70 128 70 Z")
    s.shaded(egg, "#D8DDB0", dark="#B8C289")
    s.flat(ellipse(150, 200, 24, 14), "#9CCC65", stroke=None, opacity=0.6)
    s.flat(ellipse(92, 168, 12, 8), "#9CCC65", stroke=None, opacity=0.6)
    s.line("M 100 116 L 116 136 L 106 150 L 126 170", "#6D6A3A", 4)
    s.line("M 168 140 L 156 156 L 170 168", "#6D6A3A", 4)
    s.line("M 96 100 Q 84 120 80 146", "#FFFFFF", 7, opacity=0.7)


# ------------------------------------------------------------------ purple
def megaphone(s):
    s.shaded(rot(rrect(60, 140, 30, 60, 10), -10), "#37474F")
    cone = path("M 56 104 L 176 40 C 206 60 222 130 206 196 L 56 156 Z")
    s.shaded(cone, "#E53935")
    s.shaded(ellipse(192, 118, 26, 80), "#EF9A9A", dark="#E57373")
    s.flat(ellipse(196, 118, 14, 56), "#B71C1C", stroke=None)
    s.shaded(rrect(28, 100, 36, 60, 12), "#ECEFF1")
    s.flat(path("M 92 98 L 168 58 L 170 74 L 96 112 Z"), "#FFFFFF", stroke=None, opacity=0.8)
    for i, r in enumerate((26, 40)):
        s.add('<path d="M %d %d A %d %d 0 0 1 %d %d" fill="none" stroke="#7E57C2" stroke-width="6" stroke-linecap="round"/>'
              % (214, 118 - r, r, r, 214, 118 + r))


def phone(s):
    body = rrect(64, 20, 128, 216, 28)
    s.shaded(body, "#B39DDB", dark="#9575CD")
    s.flat(rrect(78, 34, 54, 60, 16), "#7E57C2")
    for x, y in ((92, 50), (116, 50), (92, 76)):
        s.flat(circle(x, y, 9), "#263238")
        s.flat(circle(x - 2, y - 2, 3), "#FFFFFF", stroke=None, opacity=0.7)
    s.flat(circle(116, 76, 5), "#FFF59D", stroke=None)
    # the fruit: a plain round fruit with a leaf
    s.flat(path("M 128 118 C 150 104 166 126 162 148 C 158 172 142 184 128 178 C 114 184 98 172 94 148 C 90 126 106 104 128 118 Z"), "#F3E5F5", stroke="#7E57C2")
    s.flat(path("M 128 116 C 128 104 136 96 148 94 C 146 108 138 114 128 116 Z"), "#A5D6A7", stroke="#5E8F5F", sw=2.5)
    s.line("M 128 118 L 124 104", "#6D4C41", 3)
    s.line("M 76 200 L 82 60", "#FFFFFF", 5, opacity=0.35)


def snapback(s):
    c = "#7E57C2"
    crown = path("M 36 160 C 30 90 80 52 140 52 C 196 52 222 100 214 160 Z")
    s.shaded(crown, c)
    s.line("M 140 54 C 120 90 116 130 120 160", shade(c, -0.25), 4)
    s.line("M 140 54 C 170 90 180 130 182 160", shade(c, -0.25), 4)
    s.flat(circle(140, 52, 9), shade(c, -0.15))
    s.shaded(path("M 120 150 C 170 140 228 148 246 172 C 236 190 180 196 120 180 Z"), "#311B92")
    s.flat(rrect(24, 150, 112, 26, 10), shade(c, -0.2))
    s.flat(path(poly(star_points(90, 112, 22, 10))), "#FFD54F", stroke="#B8860B")
    s.flat(rrect(60, 182, 40, 10, 4), "#311B92")


def hoodie(s):
    c = "#8E24AA"
    body = path("M 76 60 L 180 60 L 232 96 L 240 192 L 206 196 L 200 132 L 196 236 L 60 236 L 56 132 L 50 196 L 16 192 L 24 96 Z")
    s.shaded(body, c)
    s.shaded(path("M 84 52 C 84 20 172 20 172 52 C 172 86 150 102 128 102 C 106 102 84 86 84 52 Z"), shade(c, -0.12))
    s.flat(path("M 100 54 C 110 40 146 40 156 54 C 150 80 106 80 100 54 Z"), "#4A148C", stroke=None)
    s.shaded(path("M 84 170 L 172 170 L 184 214 L 72 214 Z"), shade(c, -0.1))
    s.line("M 114 96 L 112 140 M 142 96 L 144 140", "#F3E5F5", 4.5)
    s.flat(circle(112, 144, 5), "#F3E5F5")
    s.flat(circle(144, 144, 5), "#F3E5F5")
    s.flat(rrect(58, 226, 140, 12, 4), shade(c, -0.2))


def console(s):
    s.shaded(rrect(40, 40, 176, 96, 18), "#ECEFF1")
    s.flat(rrect(40, 88, 176, 10, 0), "#7E57C2", stroke=None)
    s.flat(rrect(40, 40, 176, 96, 18), "none", stroke=outline_of("#ECEFF1"))
    s.flat(circle(194, 62, 6), "#4FC3F7", stroke=None)
    s.flat(rrect(58, 58, 60, 12, 6), "#B0BEC5", stroke=None)
    pad = path("M 60 156 C 80 142 176 142 196 156 C 226 178 236 236 208 240 C 186 242 176 214 160 208 L 96 208 "
               "C 80 214 70 242 48 240 C 20 236 30 178 60 156 Z")
    s.shaded(pad, "#5E35B1")
    s.flat(path("M 76 168 L 88 168 L 88 180 L 100 180 L 100 192 L 88 192 L 88 204 L 76 204 L 76 192 L 64 192 L 64 180 L 76 180 Z"), "#263238", stroke=None)
    for x, y, col in ((176, 172, "#EF5350"), (192, 186, "#66BB6A"), (160, 186, "#FFCA28"), (176, 200, "#42A5F5")):
        s.flat(circle(x, y, 7), col)
    s.line("M 128 136 L 128 148", "#455A64", 5)


def clapboard(s):
    board = rrect(34, 110, 188, 120, 14)
    s.shaded(board, "#37474F")
    s.flat(rrect(48, 150, 160, 6, 3), "#B0BEC5", stroke=None)
    s.flat(rrect(48, 178, 110, 6, 3), "#B0BEC5", stroke=None)
    s.flat(rrect(48, 204, 80, 6, 3), "#B0BEC5", stroke=None)
    stick = rot(rrect(34, 74, 188, 32, 8), -14, 38, 104)
    s.add('<g>')
    s.flat(stick, "#FFFFFF", stroke="#263238")
    s.open_clip(stick)
    for x in range(20, 240, 44):
        s.flat(path(poly([(x, 30), (x + 22, 30), (x + 2, 130), (x - 20, 130)])), "#263238", stroke=None)
    s.close()
    s.add('</g>')
    s.flat(rrect(34, 104, 188, 16, 6), "#FFFFFF", stroke="#263238")
    s.open_clip(rrect(34, 104, 188, 16, 6))
    for x in range(40, 240, 44):
        s.flat(path(poly([(x, 100), (x + 22, 100), (x + 12, 124), (x - 10, 124)])), "#263238", stroke=None)
    s.close()
    s.flat(circle(44, 108, 7), "#7E57C2")


# ------------------------------------------------------------------ gold
def trophy(s):
    for side in (-1, 1):
        s.add('<path d="M %d 64 C %d 64 %d 128 %d 132" fill="none" stroke="%s" stroke-width="17" stroke-linecap="round"/>'
              % (128 + side * 62, 128 + side * 112, 128 + side * 104, 128 + side * 50, outline_of(GOLD)))
        s.add('<path d="M %d 64 C %d 64 %d 128 %d 132" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
              % (128 + side * 62, 128 + side * 112, 128 + side * 104, 128 + side * 50, GOLD))
    cup = path("M 58 36 L 198 36 L 194 86 C 190 136 160 160 128 160 C 96 160 66 136 62 86 Z")
    s.shaded(cup, GOLD, dark=GOLD_D)
    s.shaded(rrect(112, 156, 32, 34, 8), GOLD_D)
    s.shaded(rrect(76, 188, 104, 22, 8), GOLD)
    s.shaded(rrect(62, 206, 132, 30, 10), "#6D4C41")
    s.flat(rrect(96, 214, 64, 12, 4), GOLD, stroke=None)
    s.flat(path(poly(star_points(128, 90, 30, 13))), "#FFF3C4", stroke="#C9951F")
    s.line("M 80 50 L 84 100", "#FFFFFF", 7, opacity=0.7)


def fast_sunglasses(s):
    for y, w in ((70, 60), (92, 84), (114, 50)):
        s.line("M %d %d L %d %d" % (10, y, 10 + w, y), "#FFB300", 6, opacity=0.9)
    lens = ("M 40 110 C 40 96 60 92 120 94 C 122 120 116 156 90 160 C 58 164 40 140 40 110 Z "
            "M 136 94 C 196 92 220 96 220 110 C 220 140 200 164 168 160 C 142 156 134 120 136 94 Z")
    s.flat(path(lens), "#E53935", stroke=None)
    s.add('<defs><linearGradient id="lg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7B1FA2"/>'
          '<stop offset="1" stop-color="#FF7043"/></linearGradient></defs>')
    s.add('<path d="%s" fill="url(#lg)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (lens, GOLD_D))
    s.line("M 28 96 C 80 82 176 82 232 96", GOLD, 12)
    s.line("M 28 96 C 80 82 176 82 232 96", "#FFF3C4", 4, opacity=0.8)
    s.line("M 120 100 Q 128 94 136 100", GOLD_D, 7)
    s.line("M 60 110 L 80 104 M 156 108 L 196 102", "#FFFFFF", 5, opacity=0.7)
    s.line("M 232 96 L 250 112", GOLD_D, 8)


def crown(s):
    pts = [(34, 200), (26, 70), (82, 130), (128, 40), (174, 130), (230, 70), (222, 200)]
    s.shaded(path(poly(pts)), GOLD, dark=GOLD_D)
    s.shaded(rrect(30, 182, 196, 40, 12), GOLD_D)
    for x, c in ((70, "#E53935"), (128, "#1E88E5"), (186, "#43A047")):
        s.flat(path(poly([(x, 188), (x + 14, 202), (x, 216), (x - 14, 202)])), c, stroke=shade(c, -0.4))
    for x, y in ((26, 70), (128, 40), (230, 70)):
        s.shaded(circle(x, y, 13), "#FFF3C4", dark="#FFE082")
    s.flat(ellipse(128, 146, 14, 18), "#E53935", stroke="#8E1B1B")
    s.line("M 50 176 L 46 100", "#FFFFFF", 6, opacity=0.6)


def big_knife(s):
    blade = path("M 86 168 C 60 110 76 40 150 16 C 214 0 246 40 236 70 C 206 44 150 52 124 90 C 108 114 108 142 116 164 Z")
    s.shaded(blade, "#E3ECF0", dark="#B8C7CF")
    s.line("M 110 150 C 100 108 118 72 160 50", "#FFFFFF", 6, opacity=0.9)
    s.flat(rot(rrect(66, 156, 76, 22, 10), -30, 104, 167), GOLD)
    handle = rot(rrect(74, 176, 28, 76, 12), 30, 88, 214)
    s.shaded(handle, "#4E342E")
    for t in (0.25, 0.55):
        x, y = 104 - 40 * t, 184 + 64 * t
        s.flat(circle(x, y, 5), GOLD)
    s.flat(circle(64, 244, 9), GOLD)


def sports_car(s):
    body = path("M 14 172 C 14 148 30 138 60 134 L 88 104 C 100 92 160 90 182 104 L 206 128 C 232 132 246 144 246 168 "
                "L 242 188 L 18 188 Z")
    s.shaded(body, "#E53935")
    s.flat(path("M 96 110 C 110 100 150 100 168 110 L 186 130 L 82 130 Z"), "#B3E5FC", stroke="#37474F")
    s.line("M 130 104 L 130 130", "#37474F", 5)
    s.line("M 22 158 L 240 158", GOLD, 6)
    s.flat(rrect(222, 146, 20, 10, 4), "#FFF59D")
    s.flat(rrect(14, 150, 16, 10, 4), "#FF8A65")
    for x in (66, 192):
        s.shaded(circle(x, 188, 30), "#263238")
        s.flat(circle(x, 188, 15), GOLD, stroke=GOLD_D)
        s.flat(circle(x, 188, 5), GOLD_D, stroke=None)
    s.flat(path("M 206 118 L 240 112 L 244 128 L 212 132 Z"), "#263238")
    s.line("M 40 146 Q 70 136 96 140", "#FFFFFF", 5, opacity=0.6)


def gaming_throne(s):
    c = "#263238"
    s.add('<g transform="translate(128 136) scale(0.88) translate(-128 -128)">')
    back = path("M 70 130 L 60 40 C 58 18 80 8 128 8 C 176 8 198 18 196 40 L 186 130 Z")
    s.shaded(back, c)
    s.flat(path("M 98 40 C 98 26 158 26 158 40 L 154 124 L 102 124 Z"), "#E53935", stroke=None)
    s.flat(path(poly([(92, 8), (104, -2), (116, 10), (128, -6), (140, 10), (152, -2), (164, 8)])), GOLD, stroke=GOLD_D)
    s.flat(rrect(90, 56, 76, 20, 10), "#37474F")
    s.shaded(rrect(40, 118, 176, 42, 16), "#37474F")
    s.flat(rrect(40, 118, 176, 8, 4), GOLD, stroke=None)
    for x in (32, 190):
        s.shaded(rrect(x, 100, 34, 20, 8), GOLD, dark=GOLD_D)
        s.flat(rrect(x + 10, 118, 14, 30, 4), "#455A64")
    s.shaded(rrect(118, 160, 20, 48, 6), "#546E7A")
    s.line("M 56 226 L 200 226 M 128 206 L 84 240 M 128 206 L 172 240", "#455A64", 9)
    for x in (56, 84, 172, 200):
        s.flat(circle(x, 236, 9), "#212121")
    s.flat(path(poly(star_points(128, 84, 14, 6))), GOLD, stroke=GOLD_D, sw=2.5)
    s.add('</g>')


def candy(s):
    c = "#F6C23E"
    for side in (-1, 1):
        x = 128 + side * 58
        d = "M %d 128 L %d 80 Q %d 92 %d 104 Q %d 116 %d 128 Q %d 140 %d 152 Q %d 164 %d 176 Z" % (
            x, x + side * 64, x + side * 54, x + side * 68, x + side * 56, x + side * 70, x + side * 56, x + side * 68, x + side * 54, x + side * 64)
        s.shaded(path(d), "#FFE082", dark="#FFCA28")
    body = ellipse(128, 128, 70, 54)
    s.shaded(body, "#E53935")
    s.open_clip(body)
    for x in range(40, 240, 36):
        s.line("M %d 60 L %d 200" % (x, x - 50), "#FFFFFF", 14, opacity=0.9)
    s.close()
    s.flat(body, "none", stroke=outline_of("#E53935"))
    for side in (-1, 1):
        s.flat(rrect(128 + side * 62 - 7, 110, 14, 36, 6), GOLD, stroke=GOLD_D)
    s.line("M 84 104 Q 100 88 124 86", "#FFFFFF", 8, opacity=0.7)


# ------------------------------------------------------------------ table
ITEMS = [
    (1, "pipe", "blue", pipe),
    (2, "speaker", "blue", speaker),
    (3, "cheap headphones", "blue", cheap_headphones),
    (4, "camera", "blue", camera),
    (5, "megaphone", "purple", megaphone),
    (6, "smartphone", "purple", phone),
    (7, "trophy cup", "gold", trophy),
    (8, "fast sunglasses", "gold", fast_sunglasses),
    (11, "scrap-metal helmet", "blue", scrap_helmet),
    (22, "table-tennis bat", "blue", tt_bat),
    (33, "baseball bat", "blue", baseball_bat),
    (44, "knight's shield", "blue", knight_shield),
    (55, "snapback cap", "purple", snapback),
    (66, "hoodie", "purple", hoodie),
    (77, "crown", "gold", crown),
    (88, "big knife", "gold", big_knife),
    (111, "peasant's horn", "blue", peasant_horn),
    (222, "football", "blue", football),
    (333, "whistle", "blue", whistle),
    (444, "toy revolver", "blue", toy_revolver),
    (555, "game console", "purple", console),
    (666, "film clapboard", "purple", clapboard),
    (777, "sports car", "gold", sports_car),
    (888, "gaming throne", "gold", gaming_throne),
    (1111, "rotten egg", "blue", rotten_egg),
    (2222, "wrapped candy", "gold", candy),
]

# where the twinkles go, so they sit beside the item and not on it
TWINKLES = {
    "purple": [(30, 34, 13), (226, 222, 10)],
    "gold": [(226, 30, 17), (28, 44, 11), (230, 210, 12), (40, 226, 9)],
}


# drawings that came out a little too big for the 256 box are shrunk about the centre
FIT = {5: 0.9, 1111: 0.9, 2222: 0.88}


def draw_item(num, rarity, fn):
    s = Svg(S, sw=3.5)
    k = FIT.get(num, 1.0)
    if k != 1.0:
        s.add('<g transform="translate(128 130) scale(%.3f) translate(-128 -128)">' % k)
    fn(s)
    if k != 1.0:
        s.add("</g>")
    if rarity == "purple":
        for x, y, r in TWINKLES["purple"]:
            s.sparkle(x, y, r, color="#F3E5F5", stroke="#7E57C2", sw=2.5)
    elif rarity == "gold":
        for x, y, r in TWINKLES["gold"]:
            s.sparkle(x, y, r, color="#FFF8DC", stroke="#C9951F", sw=2.5)
    return s


def build(row):
    num, name, rarity, fn = row
    out = os.path.join(ASSETS, "items", "item%d.png" % num)
    draw_item(num, rarity, fn).render(out)


RARITY_GLOW = {"blue": "#42A5F5", "purple": "#AB47BC", "gold": "#FFC107"}


def contact_sheet():
    from PIL import Image, ImageDraw, ImageFilter
    cell, cols = 150, 9
    rows = (len(ITEMS) + cols - 1) // cols
    w = cols * cell + 40
    h = 60 + rows * (cell + 24) + 40 + rows * 76 + 20
    sheet = Image.new("RGBA", (w, h * 2), "#FFFFFF")
    sheet.paste(Image.new("RGBA", (w, h), "#1E1E1E"), (0, h))
    d = ImageDraw.Draw(sheet)
    for half, fg in ((0, "#333333"), (1, "#DDDDDD")):
        oy = half * h
        d.text((20, oy + 16), "Items (%s theme, with the game's rarity glow mocked behind)" % ("light" if not half else "dark"), fill=fg, font=font(22, True))
        for i, (num, name, rarity, _) in enumerate(ITEMS):
            x, y = 20 + (i % cols) * cell, oy + 60 + (i // cols) * (cell + 24)
            glow = Image.new("RGBA", (cell, cell), (0, 0, 0, 0))
            ImageDraw.Draw(glow).ellipse([20, 20, cell - 20, cell - 20], fill=RARITY_GLOW[rarity] + "66")
            sheet.alpha_composite(glow.filter(ImageFilter.GaussianBlur(12)), (x, y - 6))
            im = Image.open(os.path.join(ASSETS, "items", "item%d.png" % num)).resize((cell - 20, cell - 20), Image.LANCZOS)
            sheet.alpha_composite(im, (x + 10, y))
            d.text((x + cell // 2, y + cell - 8), "item%d.png" % num, fill=fg, font=font(13), anchor="mm")
        y0 = oy + 60 + rows * (cell + 24) + 10
        d.text((20, y0), "at 64 px", fill=fg, font=font(18, True))
        for i, (num, *_r) in enumerate(ITEMS):
            im = Image.open(os.path.join(ASSETS, "items", "item%d.png" % num)).resize((64, 64), Image.LANCZOS)
            sheet.alpha_composite(im, (20 + (i % 13) * 76, y0 + 30 + (i // 13) * 76))
    save_png(sheet, os.path.join(DOCS, "items-contact-sheet.png"))


def main():
    with ThreadPoolExecutor(8) as ex:
        list(ex.map(build, ITEMS))
    contact_sheet()


if __name__ == "__main__":
    main()
