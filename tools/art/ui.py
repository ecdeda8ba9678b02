#!/usr/bin/python3
"""Interface art: assets/ui/*.png, assets/ui/slices.json and the app icon.

Everything here is drawn at twice the size it shows at. The 9-slice bases
are white or light grey so the game can tint them; icons are in colour.

    /usr/bin/python3 tools/art/ui.py
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (ASSETS, DOCS, Svg, circle, ellipse, outline_of, path, poly, rrect,
                    shade, smooth, sparkle_path, star_points, font, save_png, render_svg)

UI = os.path.join(ASSETS, "ui")
RED = "#E53935"
GOLD, GOLD_D = "#F6C23E", "#D9A22B"
INK = "#37474F"      # outline of the neutral glyphs
PALE = "#ECEFF1"     # fill of the neutral glyphs: reads on light and dark


# ------------------------------------------------------------------ 9-slice bases
SLICES = {}


def nine(name, w, h, r, body="#FFFFFF", inner=None, insets=None):
    s = Svg(w, h, sw=0)
    m = 1  # one pixel of air so the anti-aliased edge is not cut
    s.flat(rrect(m, m, w - 2 * m, h - 2 * m, r - m), body, stroke=None)
    if inner:
        s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="none" stroke="%s" stroke-width="2"/>'
              % (m + 2, m + 2, w - 2 * m - 4, h - 2 * m - 4, r - m - 2, inner))
    s.render(os.path.join(UI, name + ".png"))
    SLICES[name] = dict(zip(("left", "top", "right", "bottom"), insets or (r, r, r, r)))


def make_slices():
    nine("button", 128, 128, 32)
    # panel: light grey body with a brighter 2 px rim just inside the edge
    nine("panel", 128, 128, 24, body="#F4F4F4", inner="#FFFFFF")
    nine("pill", 128, 64, 32, insets=(32, 31, 32, 31))
    nine("circle", 128, 128, 64, insets=(63, 63, 63, 63))
    nine("bar_track", 128, 32, 16, body="#E6E6E6", insets=(16, 15, 16, 15))
    nine("bar_fill", 128, 32, 16, insets=(16, 15, 16, 15))
    make_video_frame()
    # insets are in image pixels; the images are drawn at 2x (scale), see assets/README.md
    doc = {"scale": 2, "slices": {n + ".png": v for n, v in SLICES.items()}}
    with open(os.path.join(UI, "slices.json"), "w") as f:
        json.dump(doc, f, indent=2, sort_keys=True)
        f.write("\n")


# ------------------------------------------------------------------ icon parts
def coin_at(s, cx, cy, r, grey=False):
    base, dark = (GOLD, GOLD_D) if not grey else ("#C7CCD1", "#A4ABB2")
    s.shaded(circle(cx, cy, r), base, dark=dark)
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (cx, cy, r * 0.72, dark, r * 0.09))
    k = r / 50.0
    s.flat(path(poly([(cx - 12 * k, cy - 18 * k), (cx + 20 * k, cy), (cx - 12 * k, cy + 18 * k)])), shade(base, 0.55),
           stroke=dark, sw=3 * k)
    s.line("M %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f" % (cx - r * 0.62, cy - r * 0.2, r * 0.65, r * 0.65, cx - r * 0.2, cy - r * 0.62),
           "#FFFFFF", 5 * k, opacity=0.8)


def star_at(s, cx, cy, r, col="#29B6F6", dark=None, grey=False):
    if grey:
        col, dark = "#C7CCD1", "#A4ABB2"
    s.shaded(path(poly(star_points(cx, cy + r * 0.06, r, r * 0.48))), col, dark=dark)
    s.flat(path(poly(star_points(cx, cy + r * 0.06, r * 0.45, r * 0.22))), shade(col, 0.5), stroke=None, opacity=0.9)


def person_at(s, cx, cy, k, col):
    s.shaded(path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        cx - 40 * k, cy + 44 * k, cx - 40 * k, cy - 4 * k, cx + 40 * k, cy - 4 * k, cx + 40 * k, cy + 44 * k)), col)
    s.shaded(circle(cx, cy - 22 * k, 22 * k), col)


def glyph(s, d, width=None):
    """Neutral glyph: pale fill, dark outline (reads on light and dark themes)."""
    s.flat(path(d), PALE, stroke=INK, sw=width or 6)


def thumb(s, col="#FFCC4D", cuff="#1E88E5"):
    hand = ("M 50 56 L 60 20 C 62 12 78 12 78 24 L 74 50 L 100 50 C 112 50 114 62 108 68 "
            "C 114 72 114 82 106 86 C 112 90 110 100 102 102 C 106 106 102 116 94 116 L 50 116 Z")
    s.shaded(path(hand), col)
    s.line("M 78 68 L 106 68 M 80 86 L 104 86 M 80 102 L 100 102", outline_of(col), 4)
    s.shaded(rrect(20, 52, 30, 68, 8), cuff)


# ------------------------------------------------------------------ icons (128 x 128)
def i_coin(s): coin_at(s, 64, 64, 54)


def i_xp(s): star_at(s, 64, 62, 58)


def i_level(s):
    d = "M 64 8 L 112 28 L 108 78 C 104 100 84 114 64 122 C 44 114 24 100 20 78 L 16 28 Z"
    s.shaded(path(d), "#43A047")
    s.flat(path("M 64 22 L 98 36 L 95 76 C 92 92 78 102 64 108 C 50 102 36 92 33 76 L 30 36 Z"), "#66BB6A", stroke=None)
    for y in (60, 88):
        s.line("M 40 %d L 64 %d L 88 %d" % (y, y - 22, y), "#FFFFFF", 12)


def i_subscribers(s): person_at(s, 64, 62, 1.25, RED)


def i_views(s):
    d = "M 6 64 C 30 24 98 24 122 64 C 98 104 30 104 6 64 Z"
    s.flat(path(d), "#FFFFFF", stroke=INK, sw=4)
    s.shaded(circle(64, 64, 26), "#1E88E5")
    s.flat(circle(64, 64, 12), "#0D2A4A", stroke=None)
    s.flat(circle(56, 56, 6), "#FFFFFF", stroke=None)


def i_like(s): thumb(s)


def i_dislike(s):
    s.add('<g transform="rotate(180 64 64)">')
    thumb(s, cuff=RED)
    s.add("</g>")


def i_trophy(s):
    for side in (-1, 1):
        d = "M %d 28 C %d 28 %d 70 %d 72" % (64 + side * 40, 64 + side * 62, 64 + side * 58, 64 + side * 30)
        s.line(d, outline_of(GOLD), 14)
        s.line(d, GOLD, 8)
    s.shaded(path("M 26 16 L 102 16 L 100 46 C 98 74 82 88 64 88 C 46 88 30 74 28 46 Z"), GOLD, dark=GOLD_D)
    s.shaded(rrect(54, 84, 20, 20, 4), GOLD_D)
    s.shaded(rrect(30, 100, 68, 20, 6), "#6D4C41")
    s.flat(path(poly(star_points(64, 48, 18, 8))), "#FFF3C4", stroke=GOLD_D, sw=3)


def i_upgrade(s):
    d = poly([(76, 4), (22, 72), (58, 72), (46, 124), (106, 50), (70, 50), (86, 4)])
    s.shaded(path(d), "#FFC928", dark="#FFA000", stroke="#C66A00", sw=5)


def i_tubers(s):
    person_at(s, 84, 58, 0.95, "#1E88E5")
    person_at(s, 48, 70, 1.05, RED)


def i_crates(s):
    s.shaded(rrect(14, 44, 100, 74, 10), "#B9773F")
    s.line("M 14 70 L 114 70 M 14 94 L 114 94", shade("#B9773F", -0.3), 4)
    s.shaded(rrect(8, 22, 112, 28, 8), "#A9652F")
    for x, y in ((8, 22), (110, 22), (14, 108), (104, 108)):
        s.flat(rrect(x, y, 10, 10, 3), GOLD, stroke=GOLD_D, sw=2.5)
    s.shaded(rrect(52, 40, 24, 26, 6), GOLD, dark=GOLD_D)


def i_items(s):
    c = "#EF6C00"
    s.add('<path d="M 44 30 C 44 6 84 6 84 30" fill="none" stroke="%s" stroke-width="14"/>' % outline_of(c))
    s.add('<path d="M 44 30 C 44 6 84 6 84 30" fill="none" stroke="%s" stroke-width="8"/>' % shade(c, -0.15))
    s.shaded(path("M 20 52 C 20 32 36 24 64 24 C 92 24 108 32 108 52 L 108 110 C 108 118 102 122 94 122 L 34 122 C 26 122 20 118 20 110 Z"), c)
    s.shaded(rrect(36, 74, 56, 38, 10), shade(c, 0.15))
    s.flat(rrect(50, 68, 28, 12, 5), "#FFD54F")
    s.line("M 28 50 Q 64 62 100 50", shade(c, -0.3), 4)


def gear_path(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = poly(pts)
    d += " M %.1f %.1f A %.1f %.1f 0 1 0 %.1f %.1f A %.1f %.1f 0 1 0 %.1f %.1f Z" % (
        cx - hole, cy, hole, hole, cx + hole, cy, hole, hole, cx - hole, cy)
    return d


def i_settings(s):
    s.shaded(path(gear_path(64, 64, 58, 44, 8, 18), 'fill-rule="evenodd" clip-rule="evenodd"'), "#90A4AE")


def note_at(s, col, k=1.0, ox=0, oy=0):
    d = ("M 46 92 L 46 28 L 104 14 L 104 80" )
    s.line(d, outline_of(col), 16)
    s.line(d, col, 9)
    s.line("M 46 36 L 104 22", col, 14)
    s.shaded(ellipse(34, 96, 20, 15), col)
    s.shaded(ellipse(92, 84, 20, 15), col)


def i_music_on(s): note_at(s, "#7E57C2")


def i_music_off(s):
    note_at(s, "#B0BEC5")
    s.line("M 16 16 L 112 112", "#FFFFFF", 18)
    s.line("M 16 16 L 112 112", RED, 10)


def i_sun(s):
    for i in range(8):
        a = math.radians(i * 45)
        x1, y1 = 64 + 42 * math.cos(a), 64 + 42 * math.sin(a)
        x2, y2 = 64 + 54 * math.cos(a), 64 + 54 * math.sin(a)
        s.line("M %.1f %.1f L %.1f %.1f" % (x1, y1, x2, y2), "#F57F17", 14)
        s.line("M %.1f %.1f L %.1f %.1f" % (x1, y1, x2, y2), "#FFCA28", 8)
    s.shaded(circle(64, 64, 32), "#FFCA28", dark="#FFA726")


def i_moon(s):
    # crescent: outer circle minus an offset circle
    d = ("M 86 104 A 48 48 0 1 1 78 18 A 38 38 0 1 0 110 88 A 48 48 0 0 1 86 104 Z")
    r1, (cx1, cy1) = 50, (60, 64)
    r2, (cx2, cy2) = 40, (86, 44)
    # intersection points of the two circles
    dx, dy = cx2 - cx1, cy2 - cy1
    dd = math.hypot(dx, dy)
    a = (r1 * r1 - r2 * r2 + dd * dd) / (2 * dd)
    h = math.sqrt(r1 * r1 - a * a)
    mx, my = cx1 + a * dx / dd, cy1 + a * dy / dd
    p1 = (mx + h * dy / dd, my - h * dx / dd)
    p2 = (mx - h * dy / dd, my + h * dx / dd)
    d = "M %.2f %.2f A %d %d 0 1 0 %.2f %.2f A %d %d 0 0 1 %.2f %.2f Z" % (p1 + (r1, r1) + p2 + (r2, r2) + p1)
    s.shaded(path(d), "#FFE082", dark="#FFCA28", stroke="#B28704")
    for x, y, r in ((94, 86, 8), (106, 26, 6)):
        s.sparkle(x, y, r, color="#FFF8E1", stroke="#B28704", sw=2)


def flag_shape():
    return rrect(6, 22, 116, 84, 14)


def i_flag_en(s):
    f = flag_shape()
    s.open_clip(f)
    s.flat(rrect(0, 0, 128, 128, 0), "#1F4FA8", stroke=None)
    s.line("M 0 10 L 128 118 M 128 10 L 0 118", "#FFFFFF", 22, cap="butt")
    s.line("M 0 10 L 128 118 M 128 10 L 0 118", "#D32F2F", 8, cap="butt")
    s.line("M 64 0 L 64 128 M 0 64 L 128 64", "#FFFFFF", 30, cap="butt")
    s.line("M 64 0 L 64 128 M 0 64 L 128 64", "#D32F2F", 16, cap="butt")
    s.close()
    s.flat(f, "none", stroke="#2B3A55", sw=5)


def i_flag_pl(s):
    f = flag_shape()
    s.open_clip(f)
    s.flat(rrect(0, 0, 128, 64, 0), "#FFFFFF", stroke=None)
    s.flat(rrect(0, 64, 128, 64, 0), "#DC143C", stroke=None)
    s.close()
    s.flat(f, "none", stroke="#5A5A66", sw=5)


def i_padlock(s):
    s.add('<path d="M 38 60 L 38 40 C 38 6 90 6 90 40 L 90 60" fill="none" stroke="%s" stroke-width="20"/>' % "#546E7A")
    s.add('<path d="M 38 60 L 38 40 C 38 6 90 6 90 40 L 90 60" fill="none" stroke="%s" stroke-width="11"/>' % "#B0BEC5")
    s.shaded(rrect(20, 54, 88, 66, 14), GOLD, dark=GOLD_D)
    s.flat(path("M 64 74 A 10 10 0 0 1 70 92 L 72 106 L 56 106 L 58 92 A 10 10 0 0 1 64 74 Z"), "#5D4037", stroke=None)


def i_double_coins_on(s):
    coin_at(s, 46, 74, 38)
    coin_at(s, 80, 52, 42)
    s.sparkle(112, 108, 12, color="#FFFFFF", stroke=GOLD_D, sw=2.5)


def i_double_coins_off(s):
    s.add('<g opacity="0.85">')
    coin_at(s, 46, 74, 38, grey=True)
    coin_at(s, 80, 52, 42, grey=True)
    s.add("</g>")


def i_double_xp_on(s):
    star_at(s, 44, 78, 40)
    star_at(s, 82, 50, 44)
    s.sparkle(112, 108, 12, color="#FFFFFF", stroke="#0288D1", sw=2.5)


def i_double_xp_off(s):
    s.add('<g opacity="0.85">')
    star_at(s, 44, 78, 40, grey=True)
    star_at(s, 82, 50, 44, grey=True)
    s.add("</g>")


def corner_arrow(cx, cy, sx, sy, inward):
    # an L-shaped chevron in the corner pointing out (or in)
    k = 30
    if inward:
        cx, cy = cx + sx * 40, cy + sy * 40
        sx, sy = -sx, -sy
    return "M %d %d L %d %d L %d %d" % (cx, cy + sy * k, cx, cy, cx + sx * k, cy)


def arrows_icon(s, inward):
    d = ""
    for sx, sy, x, y in ((1, 1, 14, 14), (-1, 1, 114, 14), (1, -1, 14, 114), (-1, -1, 114, 114)):
        if inward:
            x, y = x + sx * 4, y + sy * 4
            ex, ey = x + sx * 36, y + sy * 36
            d += "M %d %d L %d %d L %d %d M %d %d L %d %d " % (ex, ey - sy * 26, ex, ey, ex - sx * 26, ey, ex, ey, x, y)
        else:
            d += "M %d %d L %d %d L %d %d M %d %d L %d %d " % (x, y + sy * 30, x, y, x + sx * 30, y, x, y, x + sx * 36, y + sy * 36)
    s.line(d, INK, 18)
    s.line(d, PALE, 10)


def i_fullsize(s): arrows_icon(s, False)


def i_minsize(s): arrows_icon(s, True)


def i_volume(s):
    body = "M 18 48 L 42 48 L 72 22 L 72 106 L 42 80 L 18 80 Z"
    s.flat(path(body), PALE, stroke=INK, sw=8)
    s.line("M 88 46 Q 100 64 88 82", INK, 10)
    s.line("M 100 30 Q 124 64 100 98", INK, 10)


def i_gift(s):
    s.shaded(rrect(16, 56, 96, 64, 8), RED)
    s.shaded(rrect(8, 36, 112, 26, 8), "#EF5350")
    s.flat(rrect(54, 36, 20, 84, 0), GOLD, stroke=GOLD_D, sw=3)
    for side in (-1, 1):
        d = "M 64 36 C %d 4 %d 10 %d 28 C %d 38 %d 38 64 36 Z" % (64 + side * 12, 64 + side * 44, 64 + side * 40, 64 + side * 36, 64 + side * 20)
        s.shaded(path(d), GOLD, dark=GOLD_D)
    s.flat(circle(64, 34, 8), GOLD_D)


def i_back(s):
    d = "M 104 64 L 28 64 M 58 30 L 24 64 L 58 98"
    s.line(d, INK, 22)
    s.line(d, PALE, 14)


def i_info(s):
    s.shaded(circle(64, 64, 56), "#1E88E5")
    s.flat(circle(64, 36, 9), "#FFFFFF", stroke=None)
    s.flat(rrect(55, 54, 18, 46, 6), "#FFFFFF", stroke=None)


def i_play(s):
    s.shaded(rrect(8, 22, 112, 84, 26), RED)
    s.flat(path("M 52 44 L 86 64 L 52 84 Z"), "#FFFFFF", stroke="#FFFFFF", sw=6)


def i_subscribe(s):
    c = "#FFB300"
    d = "M 64 14 C 90 14 98 36 98 58 L 98 80 L 112 98 L 16 98 L 30 80 L 30 58 C 30 36 38 14 64 14 Z"
    s.shaded(path(d), c)
    s.shaded(circle(64, 108, 12), shade(c, -0.1))
    s.flat(circle(64, 12, 7), c)
    for side in (-1, 1):
        s.add('<path d="M %d 30 A 40 40 0 0 %d %d 70" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
              % (64 + side * 48, 1 if side > 0 else 0, 64 + side * 52, RED))


def avatar_base(s, col):
    s.shaded(circle(64, 64, 60), col)


def i_avatar0(s):
    s.flat(circle(64, 64, 60), "#E0E0E0", stroke="#9E9E9E", sw=4)
    s.open_clip(circle(64, 64, 58))
    s.flat(path("M 18 130 C 18 80 110 80 110 130 Z"), "#BDBDBD", stroke=None)
    s.flat(circle(64, 50, 24), "#BDBDBD", stroke=None)
    s.close()


def i_avatar1(s):  # cat
    avatar_base(s, "#FF8A65")
    c = "#FFFFFF"
    s.flat(path("M 30 52 L 34 18 L 56 38 Z M 98 52 L 94 18 L 72 38 Z"), c, stroke="#5D4037", sw=4)
    s.flat(ellipse(64, 68, 40, 34), c, stroke="#5D4037", sw=4)
    s.flat(circle(50, 64, 6), "#3E2723", stroke=None)
    s.flat(circle(78, 64, 6), "#3E2723", stroke=None)
    s.flat(path("M 58 76 L 70 76 L 64 82 Z"), "#F48FB1", stroke=None)
    s.line("M 56 88 Q 64 94 72 88 M 20 72 L 38 74 M 20 84 L 38 80 M 108 72 L 90 74 M 108 84 L 90 80", "#5D4037", 3.5)


def i_avatar2(s):  # rocket
    avatar_base(s, "#42A5F5")
    s.add('<g transform="rotate(35 64 64)">')
    s.flat(path("M 64 14 C 84 30 88 60 82 92 L 46 92 C 40 60 44 30 64 14 Z"), "#FFFFFF", stroke="#263238", sw=4)
    s.flat(circle(64, 52, 10), "#4FC3F7", stroke="#263238", sw=4)
    s.flat(path("M 46 72 L 30 96 L 48 92 Z M 82 72 L 98 96 L 80 92 Z"), RED, stroke="#263238", sw=4)
    s.flat(path("M 52 94 L 76 94 L 64 120 Z"), "#FFCA28", stroke="#F57F17", sw=3)
    s.add("</g>")


def i_avatar3(s):  # gamepad
    avatar_base(s, "#66BB6A")
    s.flat(path("M 30 50 C 44 42 84 42 98 50 C 114 60 118 96 104 98 C 94 100 88 86 80 84 L 48 84 C 40 86 34 100 24 98 C 10 96 14 60 30 50 Z"),
           "#37474F", stroke="#1B262C", sw=4)
    s.line("M 38 66 L 54 66 M 46 58 L 46 74", "#FFFFFF", 6)
    s.flat(circle(84, 62, 5), "#FFCA28", stroke=None)
    s.flat(circle(94, 72, 5), RED, stroke=None)


def i_avatar4(s):  # music note
    avatar_base(s, "#AB47BC")
    s.line("M 54 88 L 54 36 L 88 28 L 88 80", "#FFFFFF", 8)
    s.flat(ellipse(46, 90, 12, 9), "#FFFFFF", stroke=None)
    s.flat(ellipse(80, 82, 12, 9), "#FFFFFF", stroke=None)


ICONS = ["coin", "xp", "level", "subscribers", "views", "like", "dislike", "trophy", "upgrade", "tubers",
         "crates", "items", "settings", "music_on", "music_off", "sun", "moon", "flag_en", "flag_pl", "padlock",
         "double_coins_on", "double_coins_off", "double_xp_on", "double_xp_off", "fullsize", "minsize", "volume", "gift",
         "back", "info", "play", "subscribe", "avatar0", "avatar1", "avatar2", "avatar3", "avatar4"]


def make_icons():
    for name in ICONS:
        s = Svg(128, sw=4)
        globals()["i_" + name](s)
        s.render(os.path.join(UI, name + ".png"))


# ------------------------------------------------------------------ bigger pieces
def make_particles():
    s = Svg(64, sw=0)
    s.defn('<radialGradient id="d"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
           '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0.75"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    s.add('<circle cx="32" cy="32" r="31" fill="url(#d)"/>')
    s.render(os.path.join(UI, "particle_dot.png"))
    s = Svg(64, sw=0)
    s.flat(path(poly(star_points(32, 33, 30, 13))), "#FFFFFF", stroke="#FFFFFF", sw=3)
    s.render(os.path.join(UI, "particle_star.png"))
    s = Svg(128, sw=4)
    coin_at(s, 64, 64, 58)
    s.render(os.path.join(UI, "particle_coin.png"), 64, 64)


def make_highlight():
    s = Svg(512, sw=0)
    s.defn('<radialGradient id="g" cx="256" cy="256" r="256" gradientUnits="userSpaceOnUse">'
           '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.95"/><stop offset="0.35" stop-color="#FFFFFF" stop-opacity="0.45"/>'
           '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    s.defn('<radialGradient id="r" cx="256" cy="256" r="256" gradientUnits="userSpaceOnUse">'
           '<stop offset="0.1" stop-color="#FFFFFF" stop-opacity="0.6"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    d = ""
    for i in range(16):
        a0 = math.radians(i * 22.5 - 4.5)
        a1 = math.radians(i * 22.5 + 4.5)
        d += "M 256 256 L %.1f %.1f L %.1f %.1f Z " % (256 + 260 * math.cos(a0), 256 + 260 * math.sin(a0), 256 + 260 * math.cos(a1), 256 + 260 * math.sin(a1))
    s.add('<path d="%s" fill="url(#r)"/>' % d)
    s.add('<circle cx="256" cy="256" r="256" fill="url(#g)"/>')
    s.render(os.path.join(UI, "highlight.png"))


def make_levelup_panel():
    W, H = 900, 700
    s = Svg(W, H, sw=5)
    rng = random.Random(7)
    s.flat(rrect(40, 110, 820, 560, 48), "#FFFFFF", stroke="#D7DCE0", sw=6)
    s.flat(rrect(64, 134, 772, 512, 32), "none", stroke="#F1F3F5", sw=4)
    # confetti on the panel edges, kept clear of the middle where the text goes
    cols = ["#E53935", "#FFCA28", "#42A5F5", "#66BB6A", "#AB47BC", "#FF7043"]
    placed = 0
    while placed < 56:
        x, y = rng.uniform(20, W - 20), rng.uniform(150, H - 20)
        if 140 < x < W - 140 and 200 < y < H - 90:
            continue
        c = rng.choice(cols)
        a = rng.uniform(0, 180)
        if rng.random() < 0.6:
            el = rrect(x - 13, y - 6, 26, 12, 4).replace("/>", ' transform="rotate(%.1f %.1f %.1f)"/>' % (a, x, y))
        else:
            el = circle(x, y, rng.uniform(6, 10))
        s.flat(el, c, stroke=None)
        placed += 1
    for x, y, r in ((110, 190, 22), (800, 200, 18), (90, 600, 16), (820, 590, 22), (160, 640, 11), (740, 640, 12)):
        s.sparkle(x, y, r, color="#FFF3C4", stroke=GOLD_D, sw=3)
    # ribbon across the top
    for side in (-1, 1):
        x = 450 + side * 330
        d = poly([(x - side * 10, 90), (x + side * 110, 90), (x + side * 80, 140), (x + side * 110, 190), (x - side * 10, 190)])
        s.shaded(path(d), "#C62828")
        s.flat(path(poly([(x - side * 10, 190), (x + side * 30, 190), (x - side * 10, 216)])), "#8E1B1B")
    s.shaded(path("M 130 60 L 770 60 L 770 190 Q 450 220 130 190 Z"), RED)
    s.line("M 150 78 L 750 78", "#FFFFFF", 4, opacity=0.5)
    for x in (250, 650):
        s.flat(path(poly(star_points(x, 124, 26, 11))), GOLD, stroke=GOLD_D, sw=4)
    s.flat(path(poly(star_points(450, 46, 40, 17))), GOLD, stroke=GOLD_D, sw=5)
    s.render(os.path.join(UI, "levelup_panel.png"))


def make_video_frame():
    """The video's border, 9-sliced so it keeps its width at any size: square outside (the video
    clips to its rect), rounded inside, open in the middle where the picture shows."""
    W, H, b, r = 160, 90, 12, 10
    s = Svg(W, H, sw=0)
    inner = ("M %d %d L %d %d A %d %d 0 0 1 %d %d L %d %d A %d %d 0 0 1 %d %d L %d %d A %d %d 0 0 1 %d %d "
             "L %d %d A %d %d 0 0 1 %d %d Z" % (b + r, b, W - b - r, b, r, r, W - b, b + r, W - b, H - b - r, r, r,
                                                W - b - r, H - b, b + r, H - b, r, r, b, H - b - r, b, b + r, r, r,
                                                b + r, b))
    s.flat(path("M 0 0 L %d 0 L %d %d L 0 %d Z " % (W, W, H, H) + inner, 'fill-rule="evenodd"'), "#E4E6E9",
           stroke=None)
    s.add('<path d="%s" fill="none" stroke="#C4C9CE" stroke-width="3"/>' % inner)
    s.render(os.path.join(UI, "video_frame.png"))
    SLICES["video_frame"] = {"left": 24, "top": 24, "right": 24, "bottom": 24}


def heart_path(cx, cy, r):
    return ("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f Z" % (
        cx, cy + r, cx - 1.5 * r, cy, cx - r, cy - 1.2 * r, cx, cy - 0.45 * r, cx + r, cy - 1.2 * r, cx + 1.5 * r, cy, cx, cy + r))


def make_background(name, base, ink):
    W, H = 1080, 1920
    s = Svg(W, H, sw=0)
    s.flat(rrect(0, 0, W, H, 0), base, stroke=None)
    rng = random.Random(11)
    # a jittered grid, wrapped at the edges so the picture tiles both ways
    step = 180
    for gy in range(H // step):
        for gx in range(W // step):
            x = gx * step + step / 2 + rng.uniform(-40, 40) + (step / 2 if gy % 2 else 0)
            y = gy * step + step / 2 + rng.uniform(-40, 40)
            kind = rng.choice(("play", "heart", "play", "heart", "dot"))
            r = rng.uniform(22, 34)
            a = rng.uniform(-20, 20)
            for ox in (-W, 0, W):
                for oy in (-H, 0, H):
                    px, py = x + ox, y + oy
                    if not (-80 < px < W + 80 and -80 < py < H + 80):
                        continue
                    t = ' transform="rotate(%.1f %.1f %.1f)"' % (a, px, py)
                    if kind == "play":
                        s.add('<g%s><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
                              '<path d="%s" fill="%s"/></g>' % (t, px - r * 1.3, py - r * 0.95, r * 2.6, r * 1.9, r * 0.55, ink,
                                                                poly([(px - r * 0.35, py - r * 0.5), (px + r * 0.55, py), (px - r * 0.35, py + r * 0.5)]), base))
                    elif kind == "heart":
                        s.add('<path d="%s" fill="%s"%s/>' % (heart_path(px, py, r * 0.8), ink, t))
                    else:
                        s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (px, py, r * 0.35, ink))
    s.render(os.path.join(UI, name + ".png"))


def hand_cursor(s, ox, oy, k):
    """A white pointing hand (index finger up)."""
    d = ("M 40 8 C 48 8 54 14 54 22 L 54 62 C 56 56 70 56 72 64 C 76 58 90 60 90 70 C 94 66 108 68 108 80 "
         "L 108 112 C 108 136 94 152 70 152 L 58 152 C 40 152 30 144 22 130 L 6 100 C 0 90 12 80 22 88 L 26 94 L 26 22 C 26 14 32 8 40 8 Z")
    s.add('<g transform="translate(%.1f %.1f) scale(%.3f)">' % (ox, oy, k))
    s.add('<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="22" stroke-linejoin="round"/>' % d)
    s.shaded(path(d), "#FFFFFF", dark="#E2E6EA", stroke="#263238", sw=9, size=160)
    s.line("M 54 62 L 54 84 M 72 64 L 72 86 M 90 70 L 90 88", "#263238", 6)
    s.add("</g>")


def make_app_icon():
    s = Svg(256, sw=6)
    s.shaded(rrect(12, 12, 232, 232, 56), RED, dark="#C62828", stroke="#9A1B1B", sw=6)
    s.flat(rrect(24, 22, 208, 90, 44), "#FFFFFF", stroke=None, opacity=0.12)
    s.flat(path("M 82 62 L 176 118 L 82 174 Z"), "#FFFFFF", stroke="#FFFFFF", sw=16)
    hand_cursor(s, 130, 110, 0.82)
    svg = s.text()
    os.makedirs(os.path.join(ASSETS, "icon"), exist_ok=True)
    with open(os.path.join(ASSETS, "icon", "klipso-clicker.svg"), "w") as f:
        f.write(svg + "\n")
    s.render(os.path.join(ASSETS, "icon", "klipso-clicker-256.png"))


# ------------------------------------------------------------------ contact sheet
def contact_sheet():
    from PIL import Image, ImageDraw
    W = 1400
    cols = 12
    icon_cell = 112
    rows = (len(ICONS) + cols - 1) // cols
    H = 60 + rows * (icon_cell + 22) + 60 + 40 * 3 + 40 + 300 + 40 + 60
    sheet = Image.new("RGBA", (W * 2, H), "#FFFFFF")
    sheet.paste(Image.new("RGBA", (W, H), "#1E1E1E"), (W, 0))
    d = ImageDraw.Draw(sheet)

    def put(name, x, y, size):
        im = Image.open(os.path.join(UI, name + ".png") if not name.startswith("/") else name)
        im = im.copy()
        im.thumbnail(size, Image.LANCZOS)
        sheet.alpha_composite(im, (int(x), int(y)))
        return im.size

    for half, fg in ((0, "#333333"), (1, "#DDDDDD")):
        ox = half * W
        d.text((ox + 20, 16), "Interface art (%s theme)" % ("light" if not half else "dark"), fill=fg, font=font(22, True))
        for i, n in enumerate(ICONS):
            x, y = ox + 20 + (i % cols) * icon_cell, 60 + (i // cols) * (icon_cell + 22)
            put(n, x + 12, y, (88, 88))
            d.text((x + 56, y + 100), n, fill=fg, font=font(11), anchor="mm")
        y = 60 + rows * (icon_cell + 22) + 10
        d.text((ox + 20, y), "icons at 32 px", fill=fg, font=font(16, True))
        for i, n in enumerate(ICONS):
            put(n, ox + 20 + (i % 18) * 40, y + 28 + (i // 18) * 40, (32, 32))
        y += 28 + 2 * 40 + 20
        d.text((ox + 20, y), "9-slice bases (tinted red / grey here as the game would)", fill=fg, font=font(16, True))
        x = ox + 20
        for n, tint in (("button", (229, 57, 53)), ("panel", (120, 144, 156)), ("pill", (255, 202, 40)), ("circle", (66, 165, 245)),
                        ("bar_track", (200, 200, 200)), ("bar_fill", (102, 187, 106))):
            im = Image.open(os.path.join(UI, n + ".png")).convert("RGBA")
            r, g, b, a = im.split()
            r = r.point(lambda v, t=tint[0]: v * t // 255)
            g = g.point(lambda v, t=tint[1]: v * t // 255)
            b = b.point(lambda v, t=tint[2]: v * t // 255)
            im = Image.merge("RGBA", (r, g, b, a))
            sheet.alpha_composite(im, (x, y + 30))
            x += im.size[0] + 20
        y += 30 + 128 + 20
        px = ox + 20
        for n, size in (("levelup_panel", (300, 240)), ("video_frame", (160, 90)), ("highlight", (160, 160)),
                        ("background", (90, 160)), ("background_dark", (90, 160))):
            if n == "highlight":
                glow = Image.new("RGBA", (160, 160), (255, 193, 7, 0))
                hl = Image.open(os.path.join(UI, n + ".png")).resize((160, 160), Image.LANCZOS)
                glow.putalpha(hl.split()[3])
                sheet.alpha_composite(glow, (px, y))
                w = 160
            else:
                w, _ = put(n, px, y, size)
            px += w + 20
        ImageDraw.Draw(sheet).rounded_rectangle([px - 4, y - 4, px + 68, y + 212], 8, fill="#8A8F96")
        for j, n in enumerate(("particle_dot", "particle_star", "particle_coin")):
            put(n, px, y + j * 72, (64, 64))
        px += 84
        put(os.path.join(ASSETS, "icon", "klipso-clicker-256.png"), px, y, (128, 128))
        put(os.path.join(ASSETS, "icon", "klipso-clicker-256.png"), px, y + 140, (48, 48))
        put(os.path.join(ASSETS, "icon", "klipso-clicker-256.png"), px + 60, y + 140, (32, 32))
    save_png(sheet, os.path.join(DOCS, "ui-contact-sheet.png"))


def main():
    os.makedirs(UI, exist_ok=True)
    make_slices()
    make_icons()
    make_particles()
    make_highlight()
    make_levelup_panel()
    make_background("background", "#F7F7F8", "#EEEEF1")
    make_background("background_dark", "#1E1E1E", "#262627")
    make_app_icon()
    contact_sheet()


if __name__ == "__main__":
    main()
