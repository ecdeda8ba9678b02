#!/usr/bin/python3
"""Crates: assets/crates/crate1..4.png and crate1..4-open.png, 512x512.

One crate builder; the CRATES table gives each crate its materials and its
decoration. The open picture has the lid knocked off to the side and light
pouring up out of the box.

    /usr/bin/python3 tools/art/crates.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (ASSETS, DOCS, Svg, circle, ellipse, outline_of, path, poly, rrect,
                    shade, star_points, font, save_png, checker)

S = 512
SW = 4.0

CRATES = [
    dict(n=1, name="Valuable crate", body="#B9773F", lid="#A9652F", trim="#F6C23E", trim_d="#C9951F",
         deco="planks", ray="#FFD54F", big=False),
    dict(n=2, name="Magical crate", body="#7E57C2", lid="#673AB7", trim="#E1D5F7", trim_d="#9C85C9",
         deco="runes", ray="#D29BF0", big=False, glow="#7CF5FF"),
    dict(n=3, name="Giant crate", body="#4F7FB8", lid="#3E6BA3", trim="#C5D3E0", trim_d="#8394A6",
         deco="steel", ray="#7FD3F7", big=True),
    dict(n=4, name="Halloween crate", body="#FB8C00", lid="#EF6C00", trim="#5E35B1", trim_d="#3B1F78",
         deco="pumpkin", ray="#FFB74D", big=False, glow="#FFE066"),
]


def geom(c):
    if c["big"]:
        return dict(x0=52, x1=460, y0=196, y1=476, ly0=132, ly1=210, over=20)
    return dict(x0=96, x1=416, y0=222, y1=454, ly0=160, ly1=232, over=18)


def corner_brackets(s, c, x0, y0, x1, y1, k=40):
    for (x, y, sx, sy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        d = "M %d %d L %d %d L %d %d L %d %d L %d %d L %d %d Z" % (
            x, y, x + sx * k, y, x + sx * k, y + sy * 16, x + sx * 16, y + sy * 16, x + sx * 16, y + sy * k, x, y + sy * k)
        s.shaded(path(d), c["trim"], dark=c["trim_d"])
        s.flat(circle(x + sx * 9, y + sy * 9, 4), shade(c["trim"], 0.5), stroke=None)


def draw_body(s, c, g, opened):
    x0, x1, y0, y1 = g["x0"], g["x1"], g["y0"], g["y1"]
    w, h = x1 - x0, y1 - y0
    body = rrect(x0, y0, w, h, 18)
    s.shaded(body, c["body"])
    s.open_clip(body)
    deco = c["deco"]
    if deco == "planks":
        for i in range(1, 4):
            y = y0 + h * i / 4
            s.line("M %d %.1f L %d %.1f" % (x0, y, x1, y), shade(c["body"], -0.3), 5)
        for x in (x0 + 60, x1 - 60):
            s.flat(rrect(x - 18, y0 - 4, 36, h + 8, 4), shade(c["body"], -0.1))
        s.line("M %d %d L %d %d" % (x0 + 80, y1 - 10, x1 - 80, y0 + 10), shade(c["body"], -0.1), 26)
        s.line("M %d %d L %d %d" % (x0 + 80, y1 - 10, x1 - 80, y0 + 10), outline_of(c["body"]), 2, opacity=0.5)
    elif deco == "runes":
        s.flat(rrect(x0 + 26, y0 + 26, w - 52, h - 52, 14), shade(c["body"], -0.15), stroke=shade(c["body"], 0.25), sw=4)
        glow = c["glow"]
        rune_w = (w - 100) / 4
        for i in range(4):
            x = x0 + 50 + rune_w * i + rune_w / 2
            y = y0 + h / 2 + 20
            d = ["M %d %d L %d %d L %d %d" % (x - 14, y + 22, x, y - 24, x + 14, y + 22),
                 "M %d %d L %d %d M %d %d L %d %d" % (x - 14, y - 20, x + 14, y + 20, x + 14, y - 20, x - 14, y + 20),
                 "M %d %d L %d %d L %d %d L %d %d" % (x - 12, y - 22, x + 12, y - 8, x - 12, y + 8, x + 12, y + 22),
                 "M %d %d L %d %d M %d %d L %d %d L %d %d" % (x, y - 24, x, y + 24, x - 14, y - 8, x, y + 4, x + 14, y - 8)][i]
            s.line(d, glow, 10, opacity=0.35)
            s.line(d, glow, 5)
        for x, y, r in ((x0 + 48, y0 + 50, 12), (x1 - 52, y0 + 56, 9), (x1 - 46, y1 - 52, 13), (x0 + 56, y1 - 46, 8)):
            s.flat(path(poly(star_points(x, y, r, r * 0.45))), "#FFF59D", stroke=None)
    elif deco == "steel":
        for x in range(x0 + 20, x1 - 20, (w - 40) // 3):
            s.flat(rrect(x + 10, y0 + 22, (w - 40) // 3 - 20, h - 44, 12), shade(c["body"], 0.08), stroke=shade(c["body"], -0.3), sw=4)
            s.line("M %d %d L %d %d" % (x + 24, y0 + 40, x + 24, y1 - 40), shade(c["body"], 0.35), 6, opacity=0.6)
        s.flat(rrect(x0 - 4, y0 + h / 2 - 18, w + 8, 36, 4), c["trim"], stroke=c["trim_d"])
        for x in range(x0 + 26, x1 - 10, 46):
            s.flat(circle(x, y0 + h / 2, 6), shade(c["trim"], 0.4), stroke=c["trim_d"], sw=2.5)
    elif deco == "pumpkin":
        for x in range(x0 + 60, x1 - 20, 64):
            s.add('<path d="M %d %d Q %d %d %d %d" fill="none" stroke="%s" stroke-width="5" opacity="0.6"/>'
                  % (x, y0, x - 14, y0 + h / 2, x, y1, shade(c["body"], -0.25)))
        glow = c["glow"]
        cx, cy = (x0 + x1) / 2, y0 + h / 2 + 6
        face = ("M %d %d L %d %d L %d %d Z M %d %d L %d %d L %d %d Z M %d %d L %d %d Z " % (
            cx - 86, cy - 20, cx - 52, cy - 74, cx - 20, cy - 20, cx + 20, cy - 20, cx + 52, cy - 74, cx + 86, cy - 20,
            cx - 10, cy, cx + 10, cy)) 
        s.flat(path(face), "#4A2300", stroke=None)
        eyes = "M %d %d L %d %d L %d %d Z M %d %d L %d %d L %d %d Z" % (
            cx - 80, cy - 24, cx - 52, cy - 68, cx - 24, cy - 24, cx + 24, cy - 24, cx + 52, cy - 68, cx + 80, cy - 24)
        s.flat(path(eyes), glow, stroke="#4A2300", sw=6)
        top = [(cx + x, cy + 10 + 30 * (1 - (x / 110.0) ** 2)) for x in range(-110, 111, 22)]
        teeth = [(cx + 92, cy + 56), (cx + 64, cy + 58), (cx + 56, cy + 40), (cx + 40, cy + 76), (cx + 14, cy + 62),
                 (cx - 10, cy + 82), (cx - 24, cy + 60), (cx - 46, cy + 64), (cx - 56, cy + 44), (cx - 70, cy + 70), (cx - 94, cy + 56)]
        mouth = poly(top + teeth)
        s.flat(path(mouth), glow, stroke="#4A2300", sw=6)
        s.flat(path(poly([(cx - 8, cy - 2), (cx + 8, cy - 2), (cx, cy - 18)])), "#4A2300", stroke=None)
    s.close()
    s.flat(body, "none", stroke=outline_of(c["body"]), sw=SW)
    corner_brackets(s, c, x0, y0, x1, y1, k=48 if c["big"] else 40)
    if opened:
        # inside of the box seen over the front wall
        s.flat(rrect(x0 + 14, y0 - 30, w - 28, 44, 10), shade(c["body"], -0.45))
        s.flat(rrect(x0 + 14, y0 - 30, w - 28, 14, 7), c["ray"], stroke=None, opacity=0.9)


def draw_lid(s, c, g, transform=None):
    x0, x1, ly0, ly1, o = g["x0"] - g["over"], g["x1"] + g["over"], g["ly0"], g["ly1"], g["over"]
    if transform:
        s.add('<g transform="%s">' % transform)
    lid = rrect(x0, ly0, x1 - x0, ly1 - ly0, 18)
    s.shaded(lid, c["lid"])
    s.open_clip(lid)
    if c["deco"] == "planks":
        s.line("M %d %d L %d %d" % (x0, (ly0 + ly1) / 2, x1, (ly0 + ly1) / 2), shade(c["lid"], -0.3), 5)
    elif c["deco"] == "steel":
        for x in range(x0 + 30, x1, 48):
            s.flat(circle(x, (ly0 + ly1) / 2, 6), shade(c["trim"], 0.3), stroke=c["trim_d"], sw=2.5)
    elif c["deco"] == "runes":
        for x in range(x0 + 40, x1 - 20, 60):
            s.flat(path(poly(star_points(x, (ly0 + ly1) / 2, 10, 4.5))), c["glow"], stroke=None)
    elif c["deco"] == "pumpkin":
        for x in range(x0 + 50, x1, 70):
            s.line("M %d %d Q %d %d %d %d" % (x, ly0, x - 8, (ly0 + ly1) / 2, x, ly1), shade(c["lid"], -0.25), 5, opacity=0.6)
    s.close()
    s.flat(lid, "none", stroke=outline_of(c["lid"]), sw=SW)
    corner_brackets(s, c, x0, ly0, x1, ly1, k=34)
    mx = (x0 + x1) / 2
    if c["deco"] == "pumpkin":
        s.shaded(path("M %d %d C %d %d %d %d %d %d L %d %d C %d %d %d %d %d %d Z" % (
            mx - 14, ly0 + 4, mx - 16, ly0 - 30, mx + 2, ly0 - 54, mx + 30, ly0 - 56,
            mx + 30, ly0 - 38, mx + 14, ly0 - 36, mx + 12, ly0 - 20, mx + 14, ly0 + 4)), "#689F38")
        s.add('<path d="M %d %d q 30 -30 56 -6" fill="none" stroke="#7CB342" stroke-width="6" stroke-linecap="round"/>' % (mx + 10, ly0 - 16))
    else:
        # the latch hangs down from the lid over the front
        s.shaded(rrect(mx - 30, ly1 - 14, 60, 62, 14), c["trim"], dark=c["trim_d"])
        s.flat(circle(mx, ly1 + 14, 9), shade(c["trim_d"], -0.4), stroke=None)
        s.flat(rrect(mx - 4, ly1 + 16, 8, 20, 3), shade(c["trim_d"], -0.4), stroke=None)
        if c["n"] == 1:
            s.flat(path(poly([(mx, ly0 - 10), (mx + 16, ly0 + 8), (mx, ly0 + 26), (mx - 16, ly0 + 8)])), "#E53935", stroke="#8E1B1B")
    if transform:
        s.add("</g>")


def draw_rays(s, c, g):
    x0, x1, y0 = g["x0"], g["x1"], g["y0"]
    cx = (x0 + x1) / 2
    gid = s.uid("g")
    base_y = y0 - 16
    # fades with distance from the opening, so every ray is gone before the picture's edge
    s.defn('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%.1f" cy="%d" r="%d"><stop offset="0" stop-color="%s" stop-opacity="0.95"/>'
           '<stop offset="0.6" stop-color="%s" stop-opacity="0.7"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
           % (gid, cx, base_y + 30, base_y + 20, c["ray"], c["ray"], c["ray"]))
    d = ""
    for i, (ang, spread) in enumerate(((-52, 8), (-34, 10), (-16, 8), (0, 11), (16, 8), (34, 10), (52, 8))):
        bx = cx + ang * 2.6
        a0, a1 = math.radians(ang - spread - 90), math.radians(ang + spread - 90)
        ln = base_y
        d += "M %.1f %.1f L %.1f %.1f L %.1f %.1f Z " % (bx - 14, base_y, bx + ln * math.cos(a0), base_y + ln * math.sin(a0), bx + ln * math.cos(a1), base_y + ln * math.sin(a1))
    s.add('<path d="%s" fill="url(#%s)"/>' % (d, gid))
    s.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="36" fill="url(#%s)"/>' % (cx, base_y - 10, (x1 - x0) / 2, gid))


def draw_crate(c, opened):
    s = Svg(S, sw=SW)
    g = geom(c)
    if opened:
        draw_rays(s, c, g)
        draw_body(s, c, g, True)
        # the lid pops off up and to the left
        cx = (g["x0"] + g["x1"]) / 2
        ly = (g["ly0"] + g["ly1"]) / 2
        draw_lid(s, c, g, transform="translate(%.1f %.1f) rotate(-22) scale(0.66) translate(%.1f %.1f)" % (
            cx - 96, ly - 64 if not c["big"] else ly - 50, -cx, -ly))
        for x, y, r in ((150, 90, 22), (340, 60, 16), (250, 36, 12), (390, 150, 13), (120, 180, 10)):
            s.sparkle(x, y, r, color="#FFFFFF", stroke=shade(c["ray"], -0.4), sw=3)
    else:
        draw_body(s, c, g, False)
        draw_lid(s, c, g)
    return s


def contact_sheet():
    from PIL import Image, ImageDraw
    cell = 220
    w, h = 4 * cell + 40, 2 * (cell + 30) + 60 + 80
    sheet = Image.new("RGBA", (w, h * 2), "#FFFFFF")
    sheet.paste(Image.new("RGBA", (w, h), "#1E1E1E"), (0, h))
    d = ImageDraw.Draw(sheet)
    for half, fg in ((0, "#333333"), (1, "#DDDDDD")):
        oy = half * h
        d.text((20, oy + 14), "Crates", fill=fg, font=font(22, True))
        for row, suf in enumerate(("", "-open")):
            for i, c in enumerate(CRATES):
                name = "crate%d%s.png" % (c["n"], suf)
                im = Image.open(os.path.join(ASSETS, "crates", name)).resize((cell - 20, cell - 20), Image.LANCZOS)
                x, y = 20 + i * cell, oy + 50 + row * (cell + 30)
                sheet.alpha_composite(im, (x + 10, y))
                d.text((x + cell // 2, y + cell - 6), name, fill=fg, font=font(13), anchor="mm")
        y = oy + 50 + 2 * (cell + 30)
        for i, c in enumerate(CRATES):
            for j, suf in enumerate(("", "-open")):
                im = Image.open(os.path.join(ASSETS, "crates", "crate%d%s.png" % (c["n"], suf))).resize((64, 64), Image.LANCZOS)
                sheet.alpha_composite(im, (20 + (i * 2 + j) * 76, y))
    save_png(sheet, os.path.join(DOCS, "crates-contact-sheet.png"))


def main():
    for c in CRATES:
        draw_crate(c, False).render(os.path.join(ASSETS, "crates", "crate%d.png" % c["n"]))
        draw_crate(c, True).render(os.path.join(ASSETS, "crates", "crate%d-open.png" % c["n"]))
    contact_sheet()


if __name__ == "__main__":
    main()
