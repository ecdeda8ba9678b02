#!/usr/bin/python3
"""Shop entry icons: assets/shop/<name>.png, one per row of content/shop.json.

Drawn on a 128-unit canvas in the house style of svgkit (two-tone fills, darker
outline of the same hue) and rendered at 192 px: the shop shows them at 88
interface units, drawn at twice that like the other interface art. No
randomness: every run gives the same bytes.

    /usr/bin/python3 tools/art/shop_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import ASSETS, DOCS, Svg, checker, circle, ellipse, font, path, poly, rrect, save_png, shade

OUT = os.path.join(ASSETS, "shop")
SIZE = 192
RED, GOLD, GOLD_D = "#E53935", "#F6C23E", "#D9A22B"
INK, STEEL, SCREEN = "#37474F", "#78909C", "#263238"


def play_mark(s, cx, cy, r, col="#FFFFFF"):
    s.flat(path(poly([(cx - r * 0.7, cy - r), (cx + r, cy), (cx - r * 0.7, cy + r)])), col, stroke=col, sw=r * 0.35)


def label(s, x, y, text, size, col="#FFFFFF"):
    s.add('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-weight="bold" font-size="%.1f" '
          'text-anchor="middle" fill="%s">%s</text>' % (x, y, size, col, text))


# ------------------------------------------------------------ click-power upgrades
def microphone(s):
    s.line("M 34 58 C 34 96 94 96 94 58", INK, 7)
    s.shaded(rrect(52, 94, 24, 8, 3), STEEL)
    s.shaded(rrect(36, 110, 56, 12, 6), STEEL)
    s.line("M 64 86 L 64 110", INK, 7)
    s.shaded(rrect(42, 8, 44, 74, 22), "#546E7A")
    for y in (24, 36, 48):
        s.line("M 48 %d L 80 %d" % (y, y), shade("#546E7A", -0.35), 3)


def webcam(s):
    s.shaded(path("M 40 104 L 88 104 L 80 118 L 48 118 Z"), STEEL)
    s.shaded(rrect(58, 86, 12, 22, 3), STEEL)
    s.shaded(circle(64, 52, 44), "#ECEFF1")
    s.shaded(circle(64, 52, 26), SCREEN)
    s.flat(circle(64, 52, 12), "#1E88E5", stroke=None)
    s.flat(circle(58, 46, 5), "#FFFFFF", stroke=None)
    s.flat(circle(98, 24, 5), RED, stroke=None)


def ring_light(s):
    s.line("M 64 94 L 64 120 M 44 122 L 84 122", INK, 7)
    s.add('<circle cx="64" cy="52" r="40" fill="none" stroke="%s" stroke-width="22"/>' % shade("#FFF59D", -0.45))
    s.add('<circle cx="64" cy="52" r="40" fill="none" stroke="#FFF59D" stroke-width="14"/>')
    s.add('<circle cx="62" cy="50" r="40" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.8"/>')
    s.shaded(rrect(52, 40, 24, 40, 5), SCREEN)


def green_screen(s):
    s.line("M 20 26 L 20 122 M 108 26 L 108 122 M 10 122 L 30 122 M 98 122 L 118 122", INK, 6)
    s.shaded(rrect(14, 14, 100, 10, 4), STEEL)
    s.shaded(path("M 22 22 L 106 22 L 106 96 C 84 104 44 104 22 96 Z"), "#43A047")
    s.line("M 34 34 L 34 86", shade("#43A047", 0.35), 4, opacity=0.7)


def editing_software(s):
    s.shaded(rrect(8, 16, 112, 96, 12), "#5C6BC0")
    s.flat(rrect(18, 26, 92, 40, 6), SCREEN, stroke=None)
    play_mark(s, 64, 46, 10)
    for y, col, x0, x1 in ((78, "#FFB74D", 18, 70), (78, "#4FC3F7", 74, 110), (96, "#81C784", 18, 50), (96, "#F06292", 54, 96)):
        s.flat(rrect(x0, y - 6, x1 - x0, 12, 4), col, stroke=None)
    s.line("M 62 68 L 62 106", RED, 4)


def thumbnail_design(s):
    s.shaded(rrect(8, 22, 112, 72, 10), "#FFFFFF")
    s.flat(path("M 16 86 L 46 52 L 66 72 L 82 58 L 112 86 Z"), "#66BB6A")
    s.flat(circle(94, 40, 9), GOLD)
    s.shaded(path("M 70 96 L 104 62 L 118 76 L 84 110 L 66 114 Z"), "#FF7043")
    s.flat(path("M 70 96 L 84 110 L 66 114 Z"), "#FFE0B2")


def camera_4k(s):
    s.shaded(path("M 92 50 L 122 34 L 122 92 L 92 76 Z"), "#455A64")
    s.shaded(rrect(8, 30, 88, 66, 12), "#37474F")
    s.shaded(circle(44, 63, 22), "#263238")
    s.flat(circle(44, 63, 11), "#1E88E5", stroke=None)
    s.flat(rrect(58, 102, 40, 20, 5), RED, stroke=None)
    label(s, 78, 117, "4K", 15)


def recording_studio(s):
    s.shaded(path("M 8 96 L 20 56 L 108 56 L 120 96 Z"), "#6D4C41")
    for i, x in enumerate((34, 54, 74, 94)):
        s.line("M %d 64 L %d 88" % (x, x), SCREEN, 5)
        s.flat(rrect(x - 6, 68 + (i * 7) % 16, 12, 6, 2), "#FFCA28", stroke=None)
    s.shaded(rrect(8, 96, 112, 14, 4), "#4E342E")
    s.add('<path d="M 28 44 C 28 4 100 4 100 44" fill="none" stroke="%s" stroke-width="10"/>' % INK)
    s.shaded(rrect(18, 30, 20, 30, 8), RED)
    s.shaded(rrect(90, 30, 20, 30, 8), RED)


def video_editor(s):
    s.shaded(rrect(12, 54, 104, 62, 8), SCREEN)
    s.shaded(path("M 14 34 L 108 14 L 112 34 L 18 54 Z"), SCREEN)
    for x in (30, 56, 82):
        s.flat(path(poly([(x, 30 - (x - 30) * 0.21), (x + 14, 27 - (x - 30) * 0.21), (x + 8, 46 - (x - 30) * 0.21),
                          (x - 6, 49 - (x - 30) * 0.21)])), "#FFFFFF", stroke=None)
    s.line("M 24 74 L 104 74", "#FFFFFF", 3, opacity=0.6)
    label(s, 64, 104, "CUT", 22)


def drone(s):
    for x in (22, 106):
        s.line("M %d 60 L %d 40" % (x, x), INK, 5)
        s.flat(ellipse(x, 36, 20, 5), "#B0BEC5", stroke=INK, sw=3)
    s.line("M 22 60 L 106 60", INK, 8)
    s.shaded(rrect(40, 50, 48, 26, 10), "#ECEFF1")
    s.shaded(circle(64, 84, 12), SCREEN)
    s.flat(circle(64, 84, 5), "#1E88E5", stroke=None)
    s.flat(circle(80, 58, 3), RED, stroke=None)


# ------------------------------------------------------------ income generators
def playlists(s):
    s.shaded(rrect(8, 18, 112, 92, 12), "#FFFFFF")
    for i, y in enumerate((38, 64, 90)):
        s.flat(rrect(20, y - 8, 22, 16, 4), (RED, "#1E88E5", "#43A047")[i], stroke=None)
        s.line("M 52 %d L 104 %d" % (y, y), "#90A4AE", 6)
    play_mark(s, 31, 38, 5)


def shorts(s):
    s.shaded(rrect(34, 6, 60, 116, 14), SCREEN)
    s.flat(rrect(40, 16, 48, 92, 6), RED, stroke=None)
    play_mark(s, 66, 62, 14)
    s.flat(circle(64, 114, 3), "#90A4AE", stroke=None)


def social_posts(s):
    s.shaded(path("M 16 18 L 112 18 C 118 18 120 22 120 28 L 120 80 C 120 86 118 90 112 90 L 50 90 L 26 112 "
                  "L 30 90 L 16 90 C 10 90 8 86 8 80 L 8 28 C 8 22 10 18 16 18 Z"), "#29B6F6")
    s.shaded(path("M 64 78 C 34 58 36 34 52 34 C 58 34 62 38 64 44 C 66 38 70 34 76 34 C 92 34 94 58 64 78 Z"), RED)


def live_streams(s):
    for r in (22, 38):
        for side in (-1, 1):
            sweep = 1 if side > 0 else 0
            s.add('<path d="M %.1f %.1f A %d %d 0 0 %d %.1f %.1f" fill="none" stroke="%s" stroke-width="8" '
                  'stroke-linecap="round"/>' % (64 + side * r * 0.7, 46 - r * 0.7, r, r, sweep,
                                                 64 + side * r * 0.7, 46 + r * 0.7, RED))
    s.shaded(circle(64, 46, 12), RED)
    s.shaded(rrect(22, 92, 84, 30, 10), RED)
    label(s, 64, 114, "LIVE", 20)


def collaborations(s):
    for cx, col in ((42, "#1E88E5"), (86, "#FB8C00")):
        s.shaded(path("M %d 118 C %d 70 %d 70 %d 118 Z" % (cx - 30, cx - 30, cx + 30, cx + 30)), col)
        s.shaded(circle(cx, 48, 20), col)
    s.flat(circle(64, 20, 12), GOLD, stroke=GOLD_D, sw=3)
    s.line("M 58 20 L 70 20 M 64 14 L 64 26", GOLD_D, 3)


def channel_ads(s):
    s.shaded(path("M 22 50 L 74 22 L 74 106 L 22 78 Z"), "#FFB300")
    s.shaded(rrect(8, 48, 22, 32, 6), "#FB8C00")
    s.shaded(path("M 30 80 L 46 80 L 54 114 L 38 114 Z"), "#FB8C00")
    for d in ("M 88 44 L 110 32", "M 90 64 L 118 64", "M 88 84 L 110 96"):
        s.line(d, RED, 7)


def merch_shop(s):
    d = ("M 44 14 C 52 24 76 24 84 14 L 118 32 L 106 58 L 96 52 L 96 118 L 32 118 L 32 52 L 22 58 L 10 32 Z")
    s.shaded(path(d), "#8E24AA")
    s.flat(rrect(48, 52, 32, 24, 6), RED, stroke=None)
    play_mark(s, 65, 64, 7)


def patrons(s):
    s.shaded(path("M 64 112 C 10 76 10 28 40 26 C 52 26 60 34 64 42 C 68 34 76 26 88 26 C 118 28 118 76 64 112 Z"),
             "#EC407A")
    s.shaded(circle(64, 62, 20), GOLD, dark=GOLD_D)
    label(s, 64, 70, "$", 22, GOLD_D)


def sponsors(s):
    s.shaded(rrect(10, 40, 108, 76, 10), "#6D4C41")
    s.add('<path d="M 44 40 L 44 26 C 44 20 48 18 54 18 L 74 18 C 80 18 84 20 84 26 L 84 40" fill="none" '
          'stroke="%s" stroke-width="8"/>' % shade("#6D4C41", -0.35))
    s.line("M 10 72 L 118 72", shade("#6D4C41", -0.35), 4)
    s.shaded(rrect(54, 62, 20, 20, 4), GOLD, dark=GOLD_D)


def channel_network(s):
    nodes = [(64, 64), (24, 28), (104, 28), (24, 100), (104, 100), (64, 16), (64, 112)]
    for x, y in nodes[1:]:
        s.line("M 64 64 L %d %d" % (x, y), INK, 5)
    s.line("M 24 28 L 64 16 L 104 28 M 24 100 L 64 112 L 104 100", INK, 4)
    s.shaded(circle(64, 64, 22), RED)
    play_mark(s, 67, 64, 9)
    for (x, y), col in zip(nodes[1:], ("#1E88E5", "#43A047", "#FB8C00", "#8E24AA", GOLD, "#29B6F6")):
        s.shaded(circle(x, y, 11), col)


# Icon file names, in the order of content/shop.json.
UPGRADES = [microphone, webcam, ring_light, green_screen, editing_software, thumbnail_design, camera_4k,
            recording_studio, video_editor, drone]
GENERATORS = [playlists, shorts, social_posts, live_streams, collaborations, channel_ads, merch_shop, patrons,
              sponsors, channel_network]


def contact_sheet(images):
    cell = SIZE + 24
    cols = 10
    sheet = checker(cols * cell, 2 * cell)
    for i, img in enumerate(images):
        sheet.alpha_composite(img, (12 + (i % cols) * cell, 12 + (i // cols) * cell))
    save_png(sheet, os.path.join(DOCS, "shop-contact-sheet.png"))


def main():
    images = []
    for draw in UPGRADES + GENERATORS:
        s = Svg(128, sw=4)
        draw(s)
        images.append(s.render(os.path.join(OUT, draw.__name__ + ".png"), SIZE, SIZE))
    contact_sheet(images)


if __name__ == "__main__":
    main()
