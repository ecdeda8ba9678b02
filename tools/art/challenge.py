#!/usr/bin/python3
"""The tapping challenge's art: assets/challenge/*.png and their slices.json.

The bar's track and fill are 9-slice images (they stretch to the bar's width),
the badge is white and light grey so the game tints it for the mode's on and
off look, and the announcement is the burst that pops up when double XP
starts. Drawn at twice the size they show at; no randomness, so every run
gives the same bytes.

    /usr/bin/python3 tools/art/challenge.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import ASSETS, DOCS, Svg, checker, circle, font, path, poly, rrect, save_png, sparkle_path, star_points
from ui import GOLD_D, hand_cursor, star_at

OUT = os.path.join(ASSETS, "challenge")
FLAME_TOP, FLAME_MID, FLAME_LOW, FLAME_EDGE = "#FFE082", "#FFB300", "#FB8C00", "#E65100"
XP_BLUE, XP_DARK = "#29B6F6", "#0277BD"

# Insets in image pixels: the rounded ends stay whole, the middle column stretches.
SLICES = {
    "bar_track.png": {"left": 22, "top": 21, "right": 22, "bottom": 20},
    "bar_fill.png": {"left": 22, "top": 21, "right": 22, "bottom": 20},
}


def bar_track():
    """A sunken channel: light grey with a shadow along its top inside edge."""
    w, h, r = 128, 42, 21
    s = Svg(w, h, sw=0)
    s.defn('<linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#C9CED4"/><stop offset="0.35" stop-color="#E4E7EB"/>'
           '<stop offset="1" stop-color="#F2F4F6"/></linearGradient>')
    s.add(rrect(1, 1, w - 2, h - 2, r - 1).replace("/>", ' fill="url(#t)" stroke="#B0B7BF" stroke-width="2"/>'))
    s.render(os.path.join(OUT, "bar_track.png"))


def bar_fill():
    """Warm flame colours from top to bottom with a gloss stripe: reads as heat filling up."""
    w, h, r = 128, 42, 21
    s = Svg(w, h, sw=0)
    s.defn('<linearGradient id="f" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="%s"/><stop offset="0.45" stop-color="%s"/>'
           '<stop offset="1" stop-color="%s"/></linearGradient>' % (FLAME_TOP, FLAME_MID, FLAME_LOW))
    s.add(rrect(3, 3, w - 6, h - 6, r - 3).replace("/>", ' fill="url(#f)" stroke="%s" stroke-width="2.5"/>' % FLAME_EDGE))
    s.add(rrect(12, 8, w - 24, 8, 4).replace("/>", ' fill="#FFFFFF" opacity="0.55"/>'))
    s.render(os.path.join(OUT, "bar_fill.png"))


def badge():
    """A round medal in white and greys: the scene tints it grey while off and gold while on."""
    s = Svg(128, sw=0)
    s.add(circle(64, 64, 60).replace("/>", ' fill="#D5D9DE"/>'))
    s.add(circle(64, 64, 52).replace("/>", ' fill="#FFFFFF"/>'))
    s.add('<circle cx="64" cy="64" r="44" fill="none" stroke="#E6E9EC" stroke-width="4"/>')
    for i in range(12):
        a = math.radians(i * 30)
        x, y = 64 + 56 * math.cos(a), 64 + 56 * math.sin(a)
        s.add(circle(x, y, 2.6).replace("/>", ' fill="#FFFFFF"/>'))
    s.add('<path d="M 26 50 A 40 40 0 0 1 78 24" fill="none" stroke="#FFFFFF" stroke-width="6" '
          'stroke-linecap="round" opacity="0.9"/>')
    s.render(os.path.join(OUT, "badge.png"))


def tap_hint():
    """A finger tapping with ripples round its tip: what fills the bar."""
    s = Svg(128, sw=4)
    tip_x, tip_y = 58, 36
    for r, o in ((18, 0.95), (29, 0.6), (40, 0.3)):
        s.add('<path d="M %.1f %.1f A %d %d 0 1 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="6" '
              'stroke-linecap="round" opacity="%.2f"/>' % (tip_x - r * 0.94, tip_y + r * 0.34, r, r,
                                                            tip_x + r * 0.94, tip_y + r * 0.34, FLAME_LOW, o))
    hand_cursor(s, 35, 32, 0.56)
    s.render(os.path.join(OUT, "tap.png"))


def announcement():
    """The double-XP burst: gold rays, two XP stars and a big x2, with a ribbon for the caption."""
    W, H = 640, 420
    cx, cy = W / 2, 170
    s = Svg(W, H, sw=6)
    s.defn('<radialGradient id="glow" cx="%d" cy="%d" r="230" gradientUnits="userSpaceOnUse">'
           '<stop offset="0" stop-color="#FFF8E1" stop-opacity="1"/><stop offset="0.5" stop-color="#FFE082" '
           'stop-opacity="0.7"/><stop offset="1" stop-color="#FFE082" stop-opacity="0"/></radialGradient>' % (cx, cy))
    rays = ""
    for i in range(20):
        a0, a1 = math.radians(i * 18 - 4), math.radians(i * 18 + 4)
        rays += "M %.1f %.1f L %.1f %.1f L %.1f %.1f Z " % (
            cx, cy, cx + 200 * math.cos(a0), cy + 165 * math.sin(a0), cx + 200 * math.cos(a1), cy + 165 * math.sin(a1))
    s.add('<path d="%s" fill="%s" opacity="0.55"/>' % (rays, FLAME_MID))
    s.add('<ellipse cx="%d" cy="%d" rx="230" ry="170" fill="url(#glow)"/>' % (cx, cy))
    # the burst: a many-pointed star in flame colours
    s.shaded(path(poly(star_points(cx, cy, 150, 118, n=16, rot=-90))), FLAME_MID, dark=FLAME_LOW,
             stroke=FLAME_EDGE, sw=7)
    s.flat(path(poly(star_points(cx, cy, 118, 100, n=16, rot=-78.75))), FLAME_TOP, stroke=None, opacity=0.8)
    star_at(s, cx - 70, cy - 4, 62, col=XP_BLUE, dark=XP_DARK)
    s.add('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-weight="bold" font-size="96" text-anchor="middle" '
          'fill="#FFFFFF" stroke="%s" stroke-width="14" stroke-linejoin="round" paint-order="stroke">x2</text>'
          % (cx + 56, cy + 34, FLAME_EDGE))
    for x, y, r in ((cx - 190, cy - 110, 22), (cx + 186, cy - 96, 18), (cx + 150, cy + 104, 14),
                    (cx - 160, cy + 92, 12), (cx + 10, cy - 146, 14)):
        s.sparkle(x, y, r, color="#FFFFFF", stroke=GOLD_D, sw=3)
    # the ribbon the caption sits on
    ry, rh = 300, 84
    for side in (-1, 1):
        x = cx + side * 240
        tail = poly([(x - side * 30, ry + 14), (x + side * 56, ry + 14), (x + side * 36, ry + 14 + rh / 2),
                     (x + side * 56, ry + 14 + rh), (x - side * 30, ry + 14 + rh)])
        s.shaded(path(tail), "#0288D1", dark=XP_DARK)
    s.shaded(path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
        cx - 252, ry, cx + 252, ry, cx + 252, ry + rh, cx, ry + rh + 22, cx - 252, ry + rh)), XP_BLUE, dark="#039BE5",
        stroke=XP_DARK, sw=6)
    s.line("M %.1f %.1f L %.1f %.1f" % (cx - 240, ry + 14, cx + 240, ry + 14), "#FFFFFF", 5, opacity=0.45)
    s.render(os.path.join(OUT, "announcement.png"))


def write_slices():
    with open(os.path.join(OUT, "slices.json"), "w") as f:
        json.dump({"scale": 2, "slices": SLICES}, f, indent=2, sort_keys=True)
        f.write("\n")


def contact_sheet():
    """The pieces on light and dark, the bar stretched and filled part way, the badge in both tints."""
    from PIL import Image, ImageDraw
    W, H = 1400, 560
    sheet = Image.new("RGBA", (W, H), "#FFFFFF")
    sheet.paste(Image.new("RGBA", (W // 2, H), "#1E1E1E"), (W // 2, 0))
    d = ImageDraw.Draw(sheet)

    def load(name):
        return Image.open(os.path.join(OUT, name + ".png")).convert("RGBA")

    def stretch(name, width):
        im, ins = load(name), SLICES[name + ".png"]
        l, r = ins["left"], ins["right"]
        w, h = im.size
        mid = im.crop((l, 0, w - r, h)).resize((max(1, width - l - r), h))
        out = Image.new("RGBA", (width, h), (0, 0, 0, 0))
        out.paste(im.crop((0, 0, l, h)), (0, 0))
        out.paste(mid, (l, 0))
        out.paste(im.crop((w - r, 0, w, h)), (width - r, 0))
        return out

    def tinted(im, rgb):
        r, g, b, a = im.split()
        ch = [c.point(lambda v, t=t: v * t // 255) for c, t in zip((r, g, b), rgb)]
        return Image.merge("RGBA", ch + [a])

    for half, fg in ((0, "#333333"), (1, "#DDDDDD")):
        ox = half * W // 2
        d.text((ox + 20, 14), "Tapping challenge (%s)" % ("light" if not half else "dark"), fill=fg, font=font(22, True))
        for i, frac in enumerate((0.0, 0.35, 0.8)):
            y = 60 + i * 56
            sheet.alpha_composite(stretch("bar_track", 600), (ox + 40, y))
            if frac:
                sheet.alpha_composite(stretch("bar_fill", max(44, int(600 * frac))), (ox + 40, y))
        y = 240
        for j, rgb in enumerate(((176, 184, 192), (255, 193, 7))):
            b = tinted(load("badge"), rgb).resize((96, 96), Image.LANCZOS)
            sheet.alpha_composite(b, (ox + 40 + j * 120, y))
            star = Image.open(os.path.join(ASSETS, "ui", "double_xp_%s.png" % ("on" if j else "off"))).convert("RGBA")
            sheet.alpha_composite(star.resize((60, 60), Image.LANCZOS), (ox + 58 + j * 120, y + 18))
        sheet.alpha_composite(load("tap").resize((96, 96), Image.LANCZOS), (ox + 280, y))
        sheet.alpha_composite(load("announcement").resize((320, 210), Image.LANCZOS), (ox + 360, y + 40))
    save_png(sheet, os.path.join(DOCS, "challenge-contact-sheet.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    bar_track()
    bar_fill()
    badge()
    tap_hint()
    announcement()
    write_slices()
    contact_sheet()


if __name__ == "__main__":
    main()
