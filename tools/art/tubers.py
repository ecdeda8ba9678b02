#!/usr/bin/python3
"""Tuber portraits: assets/tubers/tuber01..47.png, zenbolt.png, mirraq.png.

One face builder driven by the LOOKS table below. Each row picks a face
shape, skin tone, hair, eyes, brows, mouth, clothes and accessories; the
tier column decides how fancy the badge ring is (later Tubers cost more, so
they get silver and then gold rings with sparkles).

    /usr/bin/python3 tools/art/tubers.py          # portraits + contact sheet
"""
import math
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (ASSETS, DOCS, Svg, circle, ellipse, outline_of, path, poly, rrect,
                    shade, smooth, sparkle_path, star_points, font, save_png)

S = 512
CX = 256
SW = 4.0            # outline width at 512 px
BADGE_R = 238

SKIN = ["#FCE3D0", "#F6CFAF", "#EDB98A", "#DDA474", "#C98B5A", "#AD7046", "#8D5630", "#6E4128", "#54301E"]
HAIR = {
    "black": "#2B2523", "dark": "#4A3326", "brown": "#7A4E2D", "auburn": "#A4472B",
    "ginger": "#D9772B", "blond": "#E9C46A", "platinum": "#EDE6D6", "grey": "#A9A9B2",
    "pink": "#F27BB5", "blue": "#4F8DF5", "green": "#45C47A", "purple": "#9B6BE0",
    "teal": "#2BB5B0", "red": "#E53935", "white": "#F4F4F4", "lilac": "#C9A7F0",
}
IRIS = {"brown": "#6B4423", "blue": "#3D8BE0", "green": "#3FA56B", "grey": "#6F7F8F",
        "amber": "#C98A1B", "violet": "#8A5BD6", "dark": "#2E2420", "cyan": "#1FB5C9"}


# ------------------------------------------------------------------ head shapes
def head_geom(shape):
    cy = 232
    if shape == "round":
        g = dict(el=ellipse(CX, cy, 96, 104), hw=96, top=cy - 104, chin=cy + 104)
    elif shape == "oval":
        g = dict(el=ellipse(CX, cy, 88, 112), hw=88, top=cy - 112, chin=cy + 112)
    elif shape == "wide":
        g = dict(el=ellipse(CX, cy + 4, 106, 98), hw=106, top=cy - 94, chin=cy + 102)
    elif shape == "square":
        d = ("M 162 206 C 162 152 200 124 256 124 C 312 124 350 152 350 206 L 350 262 "
             "C 350 314 314 338 256 338 C 198 338 162 314 162 262 Z")
        g = dict(el=path(d), hw=94, top=124, chin=338)
    elif shape == "heart":
        d = ("M 256 342 C 212 342 164 298 162 228 C 160 160 204 122 256 122 "
             "C 308 122 352 160 350 228 C 348 298 300 342 256 342 Z")
        g = dict(el=path(d), hw=95, top=122, chin=342)
    elif shape == "long":
        d = ("M 170 200 C 170 146 208 118 256 118 C 304 118 342 146 342 200 L 340 280 "
             "C 338 326 300 346 256 346 C 212 346 174 326 172 280 Z")
        g = dict(el=path(d), hw=86, top=118, chin=346)
    else:
        raise ValueError(shape)
    g["cy"] = cy
    g["L"] = CX - g["hw"]
    g["R"] = CX + g["hw"]
    return g


def scaled(el, k, cy=250, kx=None):
    kx = k if kx is None else kx
    return el.replace("/>", ' transform="translate(%.2f %.2f) scale(%.4f %.4f) translate(%.2f %.2f)"/>'
                      % (CX, cy, kx, k, -CX, -cy), 1)


# ------------------------------------------------------------------ hair
def fringe_region(style, H):
    """Area above the hairline; hair = (slightly bigger head) inside this area."""
    L, R, T, cy = H["L"], H["R"], H["top"], H["cy"]
    if style == "side":
        pts = [(R + 30, cy - 6), (R - 6, cy - 10), (R - 18, T + 52), (300, T + 40), (252, T + 58),
               (206, T + 78), (L + 12, T + 96), (L - 2, cy), (L - 30, cy)]
    elif style == "sideL":
        pts = [(R + 30, cy), (R + 2, cy), (R - 12, T + 96), (306, T + 78), (260, T + 58),
               (212, T + 40), (L + 18, T + 52), (L + 6, cy - 10), (L - 30, cy - 6)]
    elif style == "bangs":
        pts = [(R + 30, cy + 20), (R - 2, cy + 20), (R - 8, T + 76), (300, T + 82), (256, T + 80),
               (212, T + 82), (L + 8, T + 76), (L + 2, cy + 20), (L - 30, cy + 20)]
    elif style == "part":
        pts = [(R + 30, cy + 10), (R - 2, cy + 10), (R - 14, T + 72), (296, T + 44), (262, T + 24),
               (250, T + 24), (216, T + 44), (L + 14, T + 72), (L + 2, cy + 10), (L - 30, cy + 10)]
    elif style == "buzz":
        pts = [(R + 30, cy - 40), (R - 4, cy - 40), (R - 22, T + 40), (256, T + 30), (L + 22, T + 40),
               (L + 4, cy - 40), (L - 30, cy - 40)]
    elif style == "spiky":
        pts = [(R + 30, cy - 20), (R + 2, cy - 20), (R - 10, T + 70), (318, T + 52), (300, T + 76),
               (282, T + 50), (262, T + 78), (244, T + 50), (224, T + 78), (208, T + 52),
               (190, T + 74), (L + 10, T + 56), (L + 2, cy - 20), (L - 30, cy - 20)]
        return "M 0 0 L 512 0 L 512 %.1f " % pts[0][1] + "".join("L %.1f %.1f " % p for p in pts) + "L 0 %.1f Z" % pts[-1][1]
    elif style == "quiff":
        pts = [(R + 30, cy - 16), (R - 2, cy - 16), (R - 16, T + 58), (290, T + 46), (240, T + 44),
               (200, T + 56), (L + 10, T + 72), (L + 2, cy - 16), (L - 30, cy - 16)]
    elif style == "curtain":
        pts = [(R + 30, cy + 30), (R - 2, cy + 30), (R - 10, T + 80), (292, T + 58), (262, T + 34),
               (250, T + 34), (220, T + 58), (L + 10, T + 80), (L + 2, cy + 30), (L - 30, cy + 30)]
    else:
        raise ValueError(style)
    return "M 0 0 L 512 0 L 512 %.1f " % pts[0][1] + smooth(pts)[1:].replace("M", "L", 1) + " L 0 %.1f Z" % pts[-1][1]


def draw_back_hair(s, look, H, col):
    st = look.get("back")
    if not st:
        return
    L, R, T, cy = H["L"], H["R"], H["top"], H["cy"]
    if st == "long":
        # falls over the shoulders on both sides, hidden behind the neck in the middle
        pts = [(CX, T - 12), (R + 14, T + 36), (R + 18, cy + 40), (R + 24, cy + 130), (R + 30, 414),
               (R + 8, 434), (R - 18, 412), (CX + 40, 392), (CX, 384), (CX - 40, 392), (L + 18, 412),
               (L - 8, 434), (L - 30, 414), (L - 24, cy + 130), (L - 18, cy + 40), (L - 14, T + 36)]
        s.shaded(path(smooth(pts, closed=True)), col)
        for side in (-1, 1):
            x = CX + side * (H["hw"] + 14)
            s.line("M %d %d Q %d %d %d %d" % (x, cy + 40, x + side * 10, cy + 120, x + side * 14, 410), shade(col, -0.22), 4)
    elif st == "bob":
        d = smooth([(CX, T - 14), (R + 22, T + 34), (R + 28, cy + 60), (R + 18, cy + 112),
                    (CX, cy + 100), (L - 18, cy + 112), (L - 28, cy + 60), (L - 22, T + 34)], closed=True)
        s.shaded(path(d), col)
    elif st == "ponytail":
        d = smooth([(R - 10, T + 40), (R + 44, T + 60), (R + 62, cy + 40), (R + 48, cy + 130),
                    (R + 20, cy + 150), (R + 14, cy + 70), (R - 6, cy)], closed=True)
        s.shaded(path(d), col)
        s.flat(rrect(R - 4, T + 52, 26, 20, 8), look.get("tie", "#E53935"))
    elif st == "bun":
        s.shaded(circle(CX, T - 14, 40), col)
    elif st == "pigtails":
        for side in (-1, 1):
            x = CX + side * (H["hw"] + 34)
            d = smooth([(x - side * 20, cy - 40), (x + side * 22, cy - 6), (x + side * 26, cy + 70),
                        (x + side * 4, cy + 130), (x - side * 16, cy + 60)], closed=True)
            s.shaded(path(d), col)
            s.flat(circle(CX + side * (H["hw"] + 10), cy - 30, 14), look.get("tie", "#E53935"))
    elif st == "afro":
        d = smooth([(CX + 150 * math.cos(a) * (1 + 0.05 * ((i % 2) * 2 - 1)),
                     cy - 34 + 138 * math.sin(a) * (1 + 0.05 * ((i % 2) * 2 - 1)))
                    for i, a in enumerate(math.radians(x) for x in range(0, 360, 20))], closed=True)
        s.shaded(path(d), col)
    elif st == "curls":
        # long curly hair: a ring of bumps down to the shoulders
        pts = []
        for i in range(22):
            a = math.radians(-90 + i * 360 / 22)
            r = 1.0 + (0.08 if i % 2 else -0.02)
            pts.append((CX + (H["hw"] + 34) * math.cos(a) * r, cy + 30 + 160 * math.sin(a) * r * (0.82 if math.sin(a) < 0 else 0.9)))
        s.shaded(path(smooth(pts, closed=True)), col)
    elif st == "spikesback":
        pts = []
        for i in range(13):
            a = math.radians(180 + i * 15)
            r = (H["hw"] + 48) if i % 2 == 0 else (H["hw"] + 14)
            pts.append((CX + r * math.cos(a), cy - 30 + r * 1.05 * math.sin(a)))
        s.shaded(path(poly(pts)), col)


def draw_front_hair(s, look, H, col):
    st = look.get("hair")
    if not st or st == "bald":
        if st == "bald":
            s.add('<g opacity="0.45" fill="#FFFFFF">%s</g>' % ellipse(CX - 36, H["top"] + 30, 26, 12))
        return
    T, cy = H["top"], H["cy"]
    if st == "curly":
        # bumpy outline of little curls around the top of the head
        pts = []
        for i in range(15):
            a = math.radians(180 + i * 180 / 14)
            r = H["hw"] + (22 if i % 2 == 0 else 8)
            pts.append((CX + r * math.cos(a), cy - 10 + (cy - T + 18) * (r / (H["hw"] + 15)) * math.sin(a)))
        pts += [(H["R"] - 4, cy - 8), (300, T + 70), (256, T + 58), (212, T + 70), (H["L"] + 4, cy - 8)]
        s.shaded(path(smooth(pts, closed=True)), col)
        for i, (x, y) in enumerate([(214, T + 66), (256, T + 54), (298, T + 66)]):
            s.flat(circle(x, y, 18), col)
        return
    if st == "mohawk":
        s.add('<g opacity="0.5">')
        s.open_clip(H["el"])
        s.flat(path("M 0 0 L 512 0 L 512 %d L 0 %d Z" % (cy - 30, cy - 30)), shade(col, -0.1), stroke=None)
        s.close()
        s.add("</g>")
        d = smooth([(CX - 26, T + 50), (CX - 34, T - 10), (CX - 12, T - 60), (CX + 14, T - 56),
                     (CX + 34, T - 14), (CX + 26, T + 50)])
        s.shaded(path(d + " Z"), col)
        return
    if st == "spiky":
        spikes = []
        for i, (a, ln) in enumerate([(200, 40), (222, 56), (245, 64), (268, 62), (292, 56), (318, 44), (340, 30)]):
            r0 = H["hw"] * 0.9
            ar = math.radians(a)
            bx, by = CX + r0 * math.cos(ar), cy - 6 + (cy - T) * 0.92 * math.sin(ar)
            tx, ty = CX + (r0 + ln) * math.cos(ar), cy - 6 + (cy - T + ln) * 0.92 * math.sin(ar)
            w = math.radians(9)
            spikes += [(CX + r0 * math.cos(ar - w), cy - 6 + (cy - T) * 0.92 * math.sin(ar - w)),
                       (tx, ty)]
        s.shaded(path(poly([(H["L"] - 4, cy - 10)] + spikes + [(H["R"] + 4, cy - 10)])), col)
    region = fringe_region(look.get("fringe", st if st in ("side", "sideL", "bangs", "part", "buzz", "spiky", "quiff", "curtain") else "side"), H)
    k = 1.06 if st == "buzz" else 1.11
    cap = scaled(H["el"], k, cy=H["cy"] + 18)
    if st == "quiff":
        cap = path(smooth([(H["L"] - 8, cy), (H["L"] - 4, T + 20), (CX - 40, T - 30), (CX + 40, T - 40),
                           (H["R"] + 14, T), (H["R"] + 8, cy)]) + " Z")
    s.open_clip(path(region))
    s.shaded(cap, col, stroke=None)
    if st == "buzz":
        # a buzz cut shows skin through it
        s.add('<g opacity="0.0"/>')
    s.close()
    o = outline_of(col)
    s.open_clip(path(region))
    s.add('<g fill="none" stroke="%s" stroke-width="%.1f">%s</g>' % (o, SW, cap))
    s.close()
    s.open_clip(cap)
    s.add('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (region, o, SW))
    s.close()
    # a soft highlight streak
    s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (CX - 50, T + 14, CX - 10, T, CX + 30, T + 4),
           shade(col, 0.35), 8, opacity=0.55)


# ------------------------------------------------------------------ face parts
def draw_eyes(s, look, H):
    st = look.get("eyes", "round")
    iris = IRIS[look.get("iris", "brown")]
    ey = H["cy"] + 4
    dx = 38 if H["hw"] > 90 else 35
    ink = "#2A1E1A"
    for side in (-1, 1):
        x = CX + side * dx
        kind = st
        if st == "wink":
            kind = "round" if side < 0 else "happy"
        if kind == "dot":
            s.flat(ellipse(x, ey, 10, 13), ink, stroke=None)
            s.flat(circle(x - 3, ey - 5, 3.5), "#FFFFFF", stroke=None)
        elif kind in ("round", "big", "star"):
            big = kind in ("big", "star")
            rx, ry = (21, 24) if big else (17, 19)
            s.flat(ellipse(x, ey, rx, ry), "#FFFFFF", stroke=ink, sw=3.5)
            ir = 14 if big else 11
            s.flat(circle(x + 1, ey + 2, ir), iris, stroke=None)
            if kind == "star":
                s.flat(path(poly(star_points(x + 1, ey + 2, 9, 4))), "#FFF3B0", stroke=None)
            else:
                s.flat(circle(x + 1, ey + 2, ir * 0.5), ink, stroke=None)
                s.flat(circle(x - 4, ey - 4, ir * 0.32), "#FFFFFF", stroke=None)
            if big:
                # lashes
                s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - side * 2 - 18 * 1, ey - 12, x, ey - 30, x + 20, ey - 12)
                       if side > 0 else "M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - 20, ey - 12, x, ey - 30, x + 18, ey - 12),
                       ink, 5)
                s.line("M %.1f %.1f L %.1f %.1f" % (x + side * 18, ey - 14, x + side * 28, ey - 22), ink, 4)
        elif kind == "happy":
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - 15, ey + 4, x, ey - 16, x + 15, ey + 4), ink, 6)
        elif kind == "sleepy":
            # calm, half-closed
            s.open_clip(path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (x - 30, ey - 1, x + 30, ey - 1, x + 30, ey + 30, x - 30, ey + 30)))
            s.flat(ellipse(x, ey, 17, 15), "#FFFFFF", stroke=ink, sw=3.5)
            s.flat(circle(x, ey + 3, 10), iris, stroke=None)
            s.flat(circle(x, ey + 3, 5), ink, stroke=None)
            s.close()
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - 19, ey, x, ey - 4, x + 19, ey), ink, 5.5)
        elif kind == "narrow":
            s.flat(path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" %
                        (x - 18, ey, x, ey - 13, x + 18, ey, x, ey + 9, x - 18, ey)), "#FFFFFF", stroke=ink, sw=3.5)
            s.flat(circle(x, ey - 1, 7), iris, stroke=None)
            s.flat(circle(x, ey - 1, 3.5), ink, stroke=None)
        elif kind == "closed":
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - 15, ey - 2, x, ey + 10, x + 15, ey - 2), ink, 5.5)


def draw_brows(s, look, H):
    st = look.get("brows", "thin")
    if st == "none":
        return
    col = shade(HAIR.get(look.get("hc", "dark"), "#4A3326"), -0.35)
    if look.get("hc") in ("white", "platinum", "grey", "blond"):
        col = shade(HAIR[look["hc"]], -0.45)
    by = H["cy"] - 32
    dx = 38 if H["hw"] > 90 else 35
    for side in (-1, 1):
        x = CX + side * dx
        inner, outer = x - side * 16, x + side * 16
        if st == "thin":
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (inner, by + 2, x, by - 8, outer, by + 2), col, 5)
        elif st == "thick":
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (inner, by + 2, x, by - 6, outer, by), col, 10)
        elif st == "angry":
            s.line("M %.1f %.1f L %.1f %.1f" % (inner, by + 8, outer, by - 6), col, 9)
        elif st == "worried":
            s.line("M %.1f %.1f L %.1f %.1f" % (inner, by - 6, outer, by + 4), col, 7)
        elif st == "raised":
            s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (inner, by - 2, x, by - 16, outer, by - 4), col, 6)
        elif st == "flat":
            s.line("M %.1f %.1f L %.1f %.1f" % (inner, by, outer, by - 2), col, 8)


def draw_mouth(s, look, H, on_beard=False):
    st = look.get("mouth", "smile")
    my = H["cy"] + 62
    ink = "#5A2323"
    inside = "#8E2F36"
    if on_beard:
        s.flat(ellipse(CX, my + 2, 30, 16), shade(SKIN[look["skin"]], -0.08), stroke=None)
    if st == "smile":
        s.line("M %d %d Q %d %d %d %d" % (CX - 24, my - 4, CX, my + 16, CX + 24, my - 4), ink, 6)
    elif st == "grin":
        d = "M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (CX - 30, my - 8, CX, my - 2, CX + 30, my - 8, CX, my + 34, CX - 30, my - 8)
        s.flat(path(d), inside, stroke=ink, sw=4)
        s.open_clip(path(d))
        s.flat(rrect(CX - 40, my - 14, 80, 17, 3), "#FFFFFF", stroke=None)
        s.flat(ellipse(CX + 4, my + 26, 16, 10), "#F07A8A", stroke=None)
        s.close()
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (d, ink))
    elif st == "open":
        s.flat(ellipse(CX, my + 4, 14, 17), inside, stroke=ink, sw=4)
        s.flat(ellipse(CX, my + 13, 9, 6), "#F07A8A", stroke=None)
    elif st == "smirk":
        s.line("M %d %d Q %d %d %d %d" % (CX - 22, my + 4, CX + 4, my + 10, CX + 24, my - 8), ink, 6)
    elif st == "flat":
        s.line("M %d %d L %d %d" % (CX - 16, my + 2, CX + 16, my + 2), ink, 6)
    elif st == "tongue":
        s.flat(path("M %d %d Q %d %d %d %d Z" % (CX + 2, my + 6, CX + 14, my + 32, CX + 24, my + 4)), "#F07A8A", stroke=ink, sw=3.5)
        s.line("M %d %d Q %d %d %d %d" % (CX - 24, my - 4, CX, my + 14, CX + 26, my - 2), ink, 6)
    elif st == "cat":
        s.line("M %d %d Q %d %d %d %d Q %d %d %d %d" % (CX - 22, my, CX - 11, my + 14, CX, my, CX + 11, my + 14, CX + 22, my), ink, 5.5)
    elif st == "o":
        s.flat(ellipse(CX, my + 4, 10, 12), inside, stroke=ink, sw=4)
    elif st == "teeth":
        d = "M %d %d Q %d %d %d %d Z" % (CX - 32, my - 6, CX, my + 40, CX + 32, my - 6)
        s.flat(path(d), inside, stroke=ink, sw=4)
        s.open_clip(path(d))
        s.flat(rrect(CX - 40, my - 12, 80, 16, 3), "#FFFFFF", stroke=None)
        s.close()
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (d, ink))


def draw_nose(s, look, H):
    skin = SKIN[look["skin"]]
    ny = H["cy"] + 30
    st = look.get("nose", "arc")
    if st == "arc":
        s.line("M %d %d Q %d %d %d %d" % (CX - 8, ny, CX, ny + 6, CX + 8, ny), outline_of(skin), 4.5)
    elif st == "button":
        s.flat(ellipse(CX, ny, 9, 7), shade(skin, -0.14), stroke=None)
    elif st == "round":
        s.flat(ellipse(CX, ny - 2, 13, 10), shade(skin, 0.06), stroke=outline_of(skin), sw=3)


# ------------------------------------------------------------------ clothes
def body_path():
    return ("M 50 560 C 52 452 110 404 196 390 L 316 390 C 402 404 460 452 462 560 Z")


def draw_body(s, look, H):
    shirt = look.get("shirt", "#4FC3F7")
    st = look.get("top", "tee")
    skin = SKIN[look["skin"]]
    if st == "hoodie":
        # hood lying behind the neck
        s.shaded(path("M 150 420 C 150 340 362 340 362 420 L 362 450 L 150 450 Z"), shade(shirt, -0.1))
    s.shaded(path(body_path()), shirt)
    # neck
    s.flat(path("M 224 300 L 224 392 Q 256 412 288 392 L 288 300 Z"), shade(skin, -0.16), stroke=outline_of(skin))
    if st == "tee":
        s.flat(path("M 212 390 Q 256 436 300 390 Z"), shade(skin, -0.16), stroke=None)
        s.line("M 212 390 Q 256 436 300 390", shade(shirt, -0.25), 10)
    elif st == "hoodie":
        s.flat(path("M 206 388 Q 256 440 306 388 Z"), shade(skin, -0.16), stroke=None)
        s.line("M 204 388 Q 256 446 308 388", shade(shirt, -0.22), 14)
        for x in (236, 276):
            s.line("M %d 426 L %d 478" % (x, x - 2), "#F5F5F5", 5)
            s.flat(circle(x - 2, 482, 5), "#F5F5F5", stroke=None)
    elif st == "collar":
        s.flat(path("M 220 390 L 256 452 L 292 390 Z"), shade(skin, -0.16), stroke=None)
        white = look.get("collar", "#FFFFFF")
        s.flat(path("M 214 384 L 256 452 L 226 462 L 200 404 Z"), white)
        s.flat(path("M 298 384 L 256 452 L 286 462 L 312 404 Z"), white)
    elif st == "jacket":
        inner = look.get("inner", "#FFFFFF")
        s.flat(path("M 210 392 L 302 392 L 290 512 L 222 512 Z"), inner)
        s.flat(path("M 216 388 Q 256 420 296 388 Z"), shade(skin, -0.16), stroke=None)
        s.flat(path("M 206 392 L 236 512 L 170 512 L 170 430 Z"), shade(shirt, -0.12))
        s.flat(path("M 306 392 L 276 512 L 342 512 L 342 430 Z"), shade(shirt, -0.12))
    elif st == "turtle":
        s.flat(rrect(214, 372, 84, 44, 18), shade(shirt, -0.06))
        s.line("M 220 386 L 292 386 M 220 400 L 292 400", shade(shirt, -0.25), 3)
    elif st == "tank":
        s.flat(path("M 196 392 Q 256 470 316 392 Z"), shade(skin, -0.16), stroke=None)
        s.flat(path("M 150 420 C 170 400 196 392 196 392 L 210 410 Q 180 440 160 470 Z"), shade(skin, -0.05), stroke=outline_of(skin))
        s.flat(path("M 362 420 C 342 400 316 392 316 392 L 302 410 Q 332 440 352 470 Z"), shade(skin, -0.05), stroke=outline_of(skin))
    emblem(s, look.get("emblem"), 256 if st not in ("jacket", "collar") else 206, 448 if st != "hoodie" else 456, look)


def emblem(s, kind, x, y, look):
    if not kind:
        return
    col = look.get("emcol", "#FFFFFF")
    if st_is(kind, "bolt"):
        d = "M %d %d L %d %d L %d %d L %d %d L %d %d L %d %d Z" % (x + 6, y - 34, x - 18, y + 4, x - 2, y + 4, x - 8, y + 32, x + 18, y - 8, x + 2, y - 8)
        s.flat(path(d), col)
    elif kind == "star":
        s.flat(path(poly(star_points(x, y, 24, 11))), col)
    elif kind == "heart":
        s.flat(path("M %d %d C %d %d %d %d %d %d C %d %d %d %d %d %d Z" % (x, y + 20, x - 30, y, x - 20, y - 24, x, y - 10, x + 20, y - 24, x + 30, y, x, y + 20)), col)
    elif kind == "play":
        s.flat(rrect(x - 26, y - 18, 52, 36, 11), "#E53935")
        s.flat(path(poly([(x - 7, y - 9), (x + 11, y), (x - 7, y + 9)])), "#FFFFFF", stroke=None)
    elif kind == "mirror":
        s.flat(rrect(x - 4, y + 8, 8, 26, 4), "#E0B64C")
        s.flat(ellipse(x, y - 6, 18, 22), "#BFEFFF", stroke="#C99A2E", sw=6)
        s.line("M %d %d L %d %d" % (x - 6, y - 14, x + 4, y - 24), "#FFFFFF", 4)
        s.sparkle(x + 20, y - 26, 10, stroke=None)
    elif kind == "note":
        s.line("M %d %d L %d %d L %d %d L %d %d" % (x - 8, y + 16, x - 8, y - 20, x + 16, y - 26, x + 16, y + 10), col, 6)
        s.flat(ellipse(x - 14, y + 16, 9, 7), col)
        s.flat(ellipse(x + 10, y + 10, 9, 7), col)
    elif kind == "pad":
        s.flat(rrect(x - 28, y - 14, 56, 28, 13), col)
        s.line("M %d %d L %d %d M %d %d L %d %d" % (x - 18, y, x - 8, y, x - 13, y - 5, x - 13, y + 5), outline_of(col), 3)
        s.flat(circle(x + 14, y, 4), outline_of(col), stroke=None)
    elif kind == "skull":
        s.flat(path("M %d %d C %d %d %d %d %d %d L %d %d L %d %d Z" % (x - 18, y + 14, x - 26, y - 26, x + 26, y - 26, x + 18, y + 14, x + 10, y + 22, x - 10, y + 22)), col)
        s.flat(circle(x - 8, y - 2, 5), "#333333", stroke=None)
        s.flat(circle(x + 8, y - 2, 5), "#333333", stroke=None)
    elif kind == "diamond":
        s.flat(path(poly([(x - 22, y - 8), (x - 10, y - 22), (x + 10, y - 22), (x + 22, y - 8), (x, y + 22)])), "#8FE3FF")
    elif kind == "sparkle":
        s.sparkle(x, y, 24, color=col, stroke=outline_of(col) if col != "#FFFFFF" else "#9A9A9A")


def st_is(a, b):
    return a == b


# ------------------------------------------------------------------ accessories
def acc_color(item, default):
    return item.split(":")[1] if ":" in item else default


def draw_headwear(s, look, H):
    L, R, T, cy, hw = H["L"], H["R"], H["top"], H["cy"], H["hw"]
    for a in look.get("acc", []):
        name = a.split(":")[0]
        if name == "cap":
            c = acc_color(a, "#E53935")
            dome = scaled(H["el"], 1.12, cy=cy + 22)
            region = "M 0 0 L 512 0 L 512 %d Q 256 %d 0 %d Z" % (T + 56, T + 40, T + 56)
            s.open_clip(path(region))
            s.shaded(dome, c, stroke=None)
            s.flat(dome, "none", stroke=outline_of(c))
            s.close()
            s.flat(path("M %d %d Q 256 %d %d %d Q %d %d 256 %d Q %d %d %d %d Z" % (
                L - 6, T + 56, T + 38, R + 6, T + 56, R + 40, T + 86, T + 84, L - 40, T + 86, L - 6, T + 56)),
                shade(c, -0.22))
            s.flat(circle(CX, T - 4, 9), shade(c, -0.1))
            s.line("M 256 %d L 256 %d" % (T + 2, T + 44), shade(c, -0.25), 3)
            if a.count(":") > 1:
                emblem(s, a.split(":")[2], CX, T + 22, {"emcol": "#FFFFFF"})
        elif name == "beanie":
            c = acc_color(a, "#43A047")
            dome = scaled(H["el"], 1.13, cy=cy + 16)
            s.open_clip(path("M 0 0 L 512 0 L 512 %d L 0 %d Z" % (T + 64, T + 64)))
            s.shaded(dome, c)
            s.close()
            for x in range(-60, 61, 24):
                s.line("M %d %d L %d %d" % (CX + x, T + 20 - abs(x) // 4, CX + x * 1.08, T + 60), shade(c, -0.18), 4)
            s.shaded(rrect(L - 14, T + 50, 2 * hw + 28, 36, 18), shade(c, -0.08))
            s.shaded(circle(CX, T - 26, 22), shade(c, 0.35))
        elif name == "bandana":
            c = acc_color(a, "#E53935")
            d = "M %d %d Q 256 %d %d %d L %d %d Q 256 %d %d %d Z" % (L - 2, T + 50, T + 14, R + 2, T + 50, R + 6, T + 80, T + 44, L - 6, T + 80)
            s.shaded(path(d), c)
            for x in (-48, -16, 16, 48):
                s.flat(circle(CX + x, T + 46 - (48 - abs(x)) // 6, 4), "#FFFFFF", stroke=None)
            s.shaded(path("M %d %d L %d %d L %d %d Z" % (R, T + 60, R + 40, T + 76, R + 26, T + 106)), c)
            s.shaded(path("M %d %d L %d %d L %d %d Z" % (R, T + 66, R + 46, T + 106, R + 14, T + 114)), shade(c, -0.1))
        elif name == "crown":
            c = "#F6C23E"
            pts = [(CX - 70, T + 22), (CX - 78, T - 40), (CX - 40, T - 8), (CX, T - 58), (CX + 40, T - 8),
                   (CX + 78, T - 40), (CX + 70, T + 22)]
            s.shaded(path(poly(pts)), c, dark="#E0A526")
            s.flat(rrect(CX - 72, T + 6, 144, 22, 8), "#E8AE2C")
            for x, gc in ((-40, "#E53935"), (0, "#3D8BE0"), (40, "#43A047")):
                s.flat(circle(CX + x, T + 17, 7), gc)
            for x, y in ((-78, -40), (0, -58), (78, -40)):
                s.flat(circle(CX + x, T + y, 8), "#FFE9A6")
        elif name == "tiara":
            s.flat(path("M %d %d Q 256 %d %d %d" % (CX - 64, T + 36, T + 4, CX + 64, T + 36)), "none", stroke="#D9D9E6", sw=8)
            s.flat(path(poly([(CX - 18, T + 22), (CX, T - 18), (CX + 18, T + 22)])), "#ECECF7", stroke="#A9A9C2")
            s.flat(circle(CX, T + 8, 7), "#F27BB5")
        elif name == "halo":
            s.add('<ellipse cx="%d" cy="%d" rx="70" ry="18" fill="none" stroke="#C9951F" stroke-width="16"/>' % (CX, T - 30))
            s.add('<ellipse cx="%d" cy="%d" rx="70" ry="18" fill="none" stroke="#FFD95A" stroke-width="9"/>' % (CX, T - 30))
        elif name == "horns":
            c = acc_color(a, "#E53935")
            for side in (-1, 1):
                x = CX + side * 56
                s.shaded(path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (x - 20, T + 20, x - side * 4, T - 10, x + side * 18, T - 40, x + side * 6, T, x + 20 * 1, T + 20)), c)
        elif name == "catears":
            c = acc_color(a, "#333333")
            for side in (-1, 1):
                x = CX + side * 62
                s.shaded(path(poly([(x - 34, T + 26), (x + side * 10, T - 48), (x + 34, T + 26)])), c)
                s.flat(path(poly([(x - 18, T + 18), (x + side * 8, T - 26), (x + 18, T + 18)])), "#F7A8C8", stroke=None)
            s.line("M %d %d Q 256 %d %d %d" % (L + 4, T + 40, T - 4, R - 4, T + 40), c, 10)
        elif name == "bow":
            c = acc_color(a, "#F27BB5")
            x, y = R - 20, T + 24
            s.shaded(path("M %d %d L %d %d L %d %d Z" % (x, y, x - 40, y - 26, x - 36, y + 24)), c)
            s.shaded(path("M %d %d L %d %d L %d %d Z" % (x, y, x + 40, y - 26, x + 36, y + 24)), c)
            s.flat(circle(x, y, 10), shade(c, -0.15))
        elif name == "flower":
            x, y = L + 22, T + 40
            for i in range(5):
                ang = math.radians(i * 72 - 90)
                s.flat(circle(x + 15 * math.cos(ang), y + 15 * math.sin(ang), 12), acc_color(a, "#FFFFFF"))
            s.flat(circle(x, y, 9), "#F6C23E")
        elif name == "tophat":
            c = acc_color(a, "#2E2E3A")
            s.shaded(rrect(CX - 62, T - 92, 124, 110, 14), c)
            s.flat(rrect(CX - 62, T - 6, 124, 18, 2), "#E53935", stroke=None)
            s.shaded(ellipse(CX, T + 18, 110, 20), shade(c, 0.1))
        elif name == "visor":
            c = acc_color(a, "#00E5FF")
            ey = cy + 4
            s.add('<g opacity="0.78">')
            s.flat(path("M %d %d Q 256 %d %d %d L %d %d Q 256 %d %d %d Z" % (L - 8, ey - 26, ey - 40, R + 8, ey - 26, R + 4, ey + 20, ey + 30, L - 4, ey + 20)), c, stroke=shade(c, -0.5))
            s.add("</g>")
            s.line("M %d %d Q %d %d %d %d" % (L + 20, ey - 20, CX - 30, ey - 28, CX - 6, ey - 28), "#FFFFFF", 6, opacity=0.8)
        elif name == "wizard":
            c = acc_color(a, "#5E35B1")
            s.shaded(path("M %d %d Q %d %d %d %d Q %d %d %d %d Z" % (CX - 96, T + 40, CX - 20, T - 40, CX + 40, T - 120, CX + 60, T - 20, CX + 96, T + 40)), c)
            s.shaded(ellipse(CX, T + 40, 120, 20), shade(c, 0.1))
            s.sparkle(CX + 10, T - 24, 14, color="#FFE082", stroke="#C9951F")
            s.sparkle(CX - 40, T + 6, 9, color="#FFE082", stroke="#C9951F")


def draw_ears(s, look, H):
    skin = SKIN[look["skin"]]
    cy = H["cy"] + 8
    for side in (-1, 1):
        x = CX + side * (H["hw"] - 4)
        s.shaded(ellipse(x, cy, 20, 26), skin)
        s.line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x + side * 4, cy - 12, x + side * 12, cy, x + side * 4, cy + 12), shade(skin, -0.25), 4)
    if "earrings" in [a.split(":")[0] for a in look.get("acc", [])]:
        for side in (-1, 1):
            x = CX + side * (H["hw"] + 2)
            s.add('<circle cx="%.1f" cy="%.1f" r="10" fill="none" stroke="#B8860B" stroke-width="8"/>' % (x, cy + 34))
            s.add('<circle cx="%.1f" cy="%.1f" r="10" fill="none" stroke="#FFD54F" stroke-width="4"/>' % (x, cy + 34))


def draw_beard(s, look, H, col):
    names = [a.split(":")[0] for a in look.get("acc", [])]
    cy, L, R = H["cy"], H["L"], H["R"]
    if "beard" in names:
        # from the sideburns down round the jaw; the top edge dips under the nose
        region = "M 0 %d L %d %d Q 256 %d %d %d L 512 %d L 512 560 L 0 560 Z" % (
            cy + 16, L + 4, cy + 16, cy + 76, R - 4, cy + 16, cy + 16)
        el = scaled(H["el"], 1.07, cy=cy)
        s.open_clip(path(region))
        s.shaded(el, col, stroke=None)
        s.close()
        s.open_clip(path(region))
        s.flat(el, "none", stroke=outline_of(col))
        s.close()
        return True
    if "stubble" in names:
        s.open_clip(path("M 0 %d Q 256 %d 512 %d L 512 560 L 0 560 Z" % (cy + 30, cy + 50, cy + 30)))
        s.flat(H["el"], col, stroke=None, opacity=0.28)
        s.close()
    return False


def draw_moustache(s, look, H, col):
    if "moustache" in [a.split(":")[0] for a in look.get("acc", [])]:
        my = H["cy"] + 50
        d = ("M 256 %d C 244 %d 222 %d 208 %d C 214 %d 236 %d 256 %d C 276 %d 298 %d 304 %d C 290 %d 268 %d 256 %d Z" %
             (my - 6, my - 14, my - 12, my + 4, my + 12, my + 6, my + 2, my + 6, my + 12, my + 4, my - 12, my - 14, my - 6))
        s.shaded(path(d), col)


def draw_face_extras(s, look, H):
    cy = H["cy"]
    if look.get("blush"):
        for side in (-1, 1):
            s.flat(ellipse(CX + side * 58, cy + 36, 17, 10), "#FF7A8A", stroke=None, opacity=0.35)
    if look.get("freckles"):
        skin = SKIN[look["skin"]]
        for side in (-1, 1):
            for dx, dy in ((50, 28), (62, 36), (44, 40), (58, 46)):
                s.flat(circle(CX + side * dx, cy + dy, 2.8), shade(skin, -0.35), stroke=None)
    if look.get("paint"):
        c = look["paint"]
        for side in (-1, 1):
            s.line("M %d %d L %d %d" % (CX + side * 48, cy + 30, CX + side * 74, cy + 24), c, 7)
    if look.get("mole"):
        s.flat(circle(CX + 40, cy + 60, 3.5), "#3A2A22", stroke=None)
    if look.get("scar"):
        # a stitched scar on the cheek; lighter than dark skin, darker than light skin
        col = shade(SKIN[look["skin"]], 0.4) if look["skin"] >= 5 else "#C26A5A"
        s.line("M %d %d L %d %d" % (CX + 40, cy + 22, CX + 78, cy + 48), col, 5)
        for t in (0.3, 0.7):
            x, y = CX + 40 + 38 * t, cy + 22 + 26 * t
            s.line("M %d %d L %d %d" % (x + 6, y - 8, x - 6, y + 8), col, 3.5)


def draw_eyewear(s, look, H):
    ey = H["cy"] + 4
    dx = 38 if H["hw"] > 90 else 35
    for a in look.get("acc", []):
        name = a.split(":")[0]
        if name == "glasses":
            c = acc_color(a, "#2E2E3A")
            for side in (-1, 1):
                s.add('<rect x="%d" y="%d" width="58" height="44" rx="16" fill="#FFFFFF" fill-opacity="0.25" '
                      'stroke="%s" stroke-width="7"/>' % (CX + side * dx - 29, ey - 22, c))
            s.line("M %d %d Q 256 %d %d %d" % (CX - dx + 29, ey - 4, ey - 12, CX + dx - 29, ey - 4), c, 6)
            s.line("M %d %d L %d %d M %d %d L %d %d" % (CX - dx - 29, ey - 8, H["L"] + 2, ey - 12,
                                                      CX + dx + 29, ey - 8, H["R"] - 2, ey - 12), c, 6)
        elif name == "roundglasses":
            c = acc_color(a, "#C9951F")
            for side in (-1, 1):
                s.add('<circle cx="%d" cy="%d" r="26" fill="#FFFFFF" fill-opacity="0.25" stroke="%s" stroke-width="6"/>' % (CX + side * dx, ey, c))
            s.line("M %d %d Q 256 %d %d %d" % (CX - dx + 26, ey - 2, ey - 10, CX + dx - 26, ey - 2), c, 5)
        elif name == "sunglasses":
            c = acc_color(a, "#1E1E28")
            d = ""
            for side in (-1, 1):
                x = CX + side * dx
                d += "M %d %d L %d %d Q %d %d %d %d Q %d %d %d %d Z " % (x - 32, ey - 20, x + 32, ey - 20, x + 32, ey + 24, x, ey + 22, x - 32, ey + 24, x - 32, ey - 20)
            s.flat(path(d), c, stroke=shade(c, -0.3) if c != "#1E1E28" else "#000000", sw=5)
            s.line("M %d %d L %d %d" % (CX - dx - 32, ey - 18, CX + dx + 32, ey - 18), shade(c, -0.2) if c != "#1E1E28" else "#000000", 8)
            for side in (-1, 1):
                x = CX + side * dx
                s.line("M %d %d L %d %d" % (x - 18, ey - 8, x - 6, ey - 14), "#FFFFFF", 5, opacity=0.7)
                s.line("M %d %d L %d %d" % (x - 20, ey + 4, x + 4, ey - 10), "#FFFFFF", 3, opacity=0.45)
        elif name == "monocle":
            s.add('<circle cx="%d" cy="%d" r="25" fill="#FFFFFF" fill-opacity="0.25" stroke="#C9951F" stroke-width="6"/>' % (CX + dx, ey))
            s.line("M %d %d Q %d %d %d %d" % (CX + dx + 18, ey + 18, CX + dx + 40, ey + 80, CX + dx + 10, ey + 140), "#C9951F", 3)
        elif name == "eyepatch":
            s.line("M %d %d L %d %d" % (H["R"] - 6, H["top"] + 46, H["L"] - 2, ey + 24), "#2B2523", 6)
            s.flat(ellipse(CX - dx, ey, 24, 22), "#2B2523")
        elif name == "mask":
            c = acc_color(a, "#4FC3F7")
            cy = H["cy"]
            d = smooth([(H["L"] + 6, cy + 22), (CX, cy + 12), (H["R"] - 6, cy + 22), (H["R"] - 14, cy + 80),
                        (CX, cy + 108), (H["L"] + 14, cy + 80)], closed=True)
            s.shaded(path(d), c)
            for k in (0, 22, 44):
                s.line("M %d %d Q 256 %d %d %d" % (H["L"] + 26, cy + 42 + k, cy + 34 + k, H["R"] - 26, cy + 42 + k), shade(c, -0.2), 3)
            s.line("M %d %d L %d %d M %d %d L %d %d" % (H["L"] + 8, cy + 28, H["L"] - 4, cy + 10,
                                                      H["R"] - 8, cy + 28, H["R"] + 4, cy + 10), "#F5F5F5", 4)


def draw_headphones(s, look, H):
    L, R, T, cy = H["L"], H["R"], H["top"], H["cy"]
    for a in look.get("acc", []):
        name = a.split(":")[0]
        if name not in ("headphones", "headset"):
            continue
        c = acc_color(a, "#37474F")
        band = "M %d %d C %d %d %d %d %d %d" % (L - 12, cy, L - 20, T - 40, R + 20, T - 40, R + 12, cy)
        s.line(band, outline_of(c), 22)
        s.line(band, c, 14)
        s.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" stroke-dasharray="0 60 130 2000" opacity="0.6"/>' % (band, shade(c, 0.4)))
        cup = acc_color(a, "#37474F") if name == "headphones" else "#263238"
        for side in (-1, 1):
            x = CX + side * (H["hw"] + 6)
            s.shaded(rrect(x - 22, cy - 38, 44, 84, 20), cup)
            s.flat(rrect(x - side * 4 - 12, cy - 24, 24, 56, 12), look.get("glow", shade(c, 0.45)), stroke=None)
            if look.get("cupbolt"):
                bx = x - side * 4
                s.flat(path(poly([(bx + 4, cy - 18), (bx - 8, cy + 6), (bx, cy + 6), (bx - 4, cy + 26), (bx + 8, cy - 2), (bx, cy - 2)])), shade(c, -0.2), stroke=None)
        if name == "headset":
            s.line("M %d %d Q %d %d %d %d" % (L - 6, cy + 30, L + 4, cy + 86, CX - 34, cy + 70), "#263238", 9)
            s.flat(rrect(CX - 48, cy + 60, 26, 20, 10), "#263238")
            s.flat(circle(CX - 35, cy + 70, 4), look.get("glow", "#E53935"), stroke=None)


def draw_front_props(s, look, H):
    for a in look.get("acc", []):
        name = a.split(":")[0]
        if name == "mic":
            c = acc_color(a, "#546E7A")
            s.shaded(rrect(370, 420, 22, 120, 10), "#37474F")
            s.shaded(rrect(344, 330, 74, 108, 36), c)
            for y in range(350, 430, 14):
                s.line("M %d %d L %d %d" % (356, y, 406, y), shade(c, -0.3), 3)
            s.flat(rrect(338, 402, 86, 18, 8), "#E53935")
        elif name == "scarf":
            c = acc_color(a, "#E53935")
            s.shaded(path("M 196 376 Q 256 420 316 376 L 326 406 Q 256 456 186 406 Z"), c)
            s.shaded(rrect(280, 400, 36, 92, 12), shade(c, -0.08))
        elif name == "chain":
            s.add('<path d="M 200 398 Q 256 480 312 398" fill="none" stroke="#B8860B" stroke-width="10"/>')
            s.add('<path d="M 200 398 Q 256 480 312 398" fill="none" stroke="#FFD54F" stroke-width="5" stroke-dasharray="10 6"/>')
            s.flat(circle(256, 444, 16), "#FFD54F", stroke="#B8860B")
            s.flat(path(poly(star_points(256, 444, 9, 4))), "#FFF5CC", stroke=None)
        elif name == "bowtie":
            c = acc_color(a, "#E53935")
            s.shaded(path("M 256 404 L 222 386 L 222 424 Z M 256 404 L 290 386 L 290 424 Z"), c)
            s.flat(rrect(246, 394, 20, 20, 6), shade(c, -0.15))


# ------------------------------------------------------------------ badge
TIER_RING = {
    0: ("#E53935", None),        # starters: the channel red
    1: (None, None),             # plain: ring in a deeper shade of the badge
    2: ("#B9C3CF", "#EEF2F6"),   # silver
    3: ("#E9B52F", "#FFE9A0"),   # gold
    4: ("#E9B52F", "#FFE9A0"),   # gold + gems
}


def draw_badge_back(s, look):
    bg = look.get("bg", "#BBDEFB")
    s.flat(circle(CX, CX, BADGE_R), bg, stroke=None)
    s.flat(circle(CX - 30, CX - 40, BADGE_R * 0.8), shade(bg, 0.22), stroke=None, opacity=0.6)
    pat = look.get("pattern")
    if pat == "rays":
        d = ""
        for i in range(12):
            a0, a1 = math.radians(i * 30), math.radians(i * 30 + 12)
            d += "M 256 256 L %.1f %.1f L %.1f %.1f Z " % (256 + 400 * math.cos(a0), 256 + 400 * math.sin(a0), 256 + 400 * math.cos(a1), 256 + 400 * math.sin(a1))
        s.open_clip(circle(CX, CX, BADGE_R))
        s.flat(path(d), "#FFFFFF", stroke=None, opacity=0.22)
        s.close()
    elif pat == "dots":
        s.open_clip(circle(CX, CX, BADGE_R))
        for y in range(40, 500, 44):
            for x in range(40 + (y // 44 % 2) * 22, 500, 44):
                s.flat(circle(x, y, 5), "#FFFFFF", stroke=None, opacity=0.3)
        s.close()


def draw_badge_ring(s, look):
    tier = look.get("tier", 1)
    ring, hi = TIER_RING[tier]
    bg = look.get("bg", "#BBDEFB")
    if ring is None:
        ring = shade(bg, -0.28)
    s.add('<circle cx="256" cy="256" r="%d" fill="none" stroke="%s" stroke-width="22"/>' % (BADGE_R - 4, outline_of(ring)))
    s.add('<circle cx="256" cy="256" r="%d" fill="none" stroke="%s" stroke-width="14"/>' % (BADGE_R - 4, ring))
    if hi:
        s.add('<path d="M %.1f %.1f A %d %d 0 0 1 %.1f %.1f" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
              % (256 - 234 * math.cos(math.radians(40)), 256 - 234 * math.sin(math.radians(40)), 234, 234,
                 256 + 234 * math.cos(math.radians(110)), 256 - 234 * math.sin(math.radians(110)), hi))
    if tier >= 3:
        for ang, r in ((-50, 22), (-128, 15), (30, 13)):
            a = math.radians(ang)
            s.sparkle(256 + 226 * math.cos(a), 256 + 226 * math.sin(a), r, color="#FFF6D0", stroke="#C9951F", sw=3)
    if tier >= 4:
        s.flat(path(poly([(256, 4), (278, 20), (256, 40), (234, 20)])), look.get("gem", "#E53935"), stroke="#8C6A12", sw=4)
        s.flat(path(poly([(250, 14), (256, 10), (262, 14), (256, 22)])), "#FFFFFF", stroke=None, opacity=0.7)


# ------------------------------------------------------------------ one portrait
def draw_tuber(look):
    s = Svg(S, sw=SW)
    H = head_geom(look.get("face", "round"))
    hc = HAIR[look.get("hc", "dark")]
    skin = SKIN[look["skin"]]
    draw_badge_back(s, look)
    if "sparkles" in look.get("acc", []):
        for x, y, r in ((118, 150, 20), (400, 120, 14), (410, 300, 11), (96, 300, 10)):
            s.sparkle(x, y, r, color="#FFFFFF", stroke="#8FB8C8", sw=3)
    s.open_clip(circle(CX, CX, BADGE_R - 4))
    acc = [a.split(":")[0] for a in look.get("acc", [])]
    hood = next((a for a in look.get("acc", []) if a.startswith("hood")), None)
    if hood:
        hcol = acc_color(hood, look.get("shirt", "#607D8B"))
        s.shaded(ellipse(CX, H["cy"] + 10, H["hw"] + 50, 160), hcol)
    draw_body(s, look, H)
    draw_back_hair(s, look, H, hc)
    draw_ears(s, look, H)
    s.shaded(H["el"], skin, light=(-0.05, -0.06))
    draw_face_extras(s, look, H)
    beard = draw_beard(s, look, H, look.get("beardcol") and HAIR[look["beardcol"]] or hc)
    masked = "mask" in acc
    if not masked:
        draw_nose(s, look, H)
        draw_mouth(s, look, H, on_beard=beard)
        draw_moustache(s, look, H, look.get("beardcol") and HAIR[look["beardcol"]] or hc)
    draw_eyes(s, look, H)
    draw_brows(s, look, H)
    if not any(a in acc for a in ("beanie",)):
        draw_front_hair(s, look, H, hc)
    if hood:
        hcol = acc_color(hood, look.get("shirt", "#607D8B"))
        rim = ("M %d %d A %d %d 0 1 1 %d %d A %d %d 0 1 1 %d %d Z " % (CX - H["hw"] - 46, H["cy"] + 10, H["hw"] + 46, 156, CX + H["hw"] + 46, H["cy"] + 10, H["hw"] + 46, 156, CX - H["hw"] - 46, H["cy"] + 10) +
               "M %d %d A %d %d 0 1 0 %d %d A %d %d 0 1 0 %d %d Z" % (CX - H["hw"] - 2, H["cy"] + 20, H["hw"] + 2, 126, CX + H["hw"] + 2, H["cy"] + 20, H["hw"] + 2, 126, CX - H["hw"] - 2, H["cy"] + 20))
        s.open_clip(path("M 0 0 L 512 0 L 512 %d L 0 %d Z" % (H["cy"] + 110, H["cy"] + 110)))
        s.shaded(path(rim, 'fill-rule="evenodd" clip-rule="evenodd"'), hcol)
        s.close()
        if hood.count(":") > 1:
            emblem(s, hood.split(":")[2], CX, H["top"] - 20, {"emcol": "#FFFFFF"})
    draw_eyewear(s, look, H)
    draw_headphones(s, look, H)
    draw_headwear(s, look, H)
    draw_front_props(s, look, H)
    s.close()
    draw_badge_ring(s, look)
    return s


# ------------------------------------------------------------------ the table
def T(name, **kw):
    kw["name"] = name
    return kw


LOOKS = [
    # the two starters
    T("zenbolt", tier=0, face="oval", skin=2, hair="side", hc="dark", eyes="sleepy", iris="amber", brows="flat",
      mouth="smile", top="hoodie", shirt="#3D6FD9", emblem="bolt", emcol="#FFD23F", bg="#FFE9A6",
      acc=["headphones:#2E3A59"], glow="#FFD23F", cupbolt=True, pattern="rays"),
    T("mirraq", tier=0, face="heart", skin=1, hair="curtain", back="long", hc="lilac", eyes="big", iris="violet",
      brows="thin", mouth="smile", top="tee", shirt="#F27BB5", emblem="mirror", bg="#C7F0F5", blush=True,
      acc=["earrings", "sparkles"], pattern="dots"),
    # plain tier
    T("tuber01", tier=1, face="round", skin=3, hair="side", hc="black", eyes="dot", brows="thick", mouth="grin",
      top="tee", shirt="#E53935", emblem="star", bg="#FFCDD2", acc=["cap:#1E88E5"]),
    T("tuber02", tier=1, face="oval", skin=0, hair="bangs", back="bob", hc="ginger", eyes="round", iris="green",
      brows="thin", mouth="smile", top="collar", shirt="#7CB342", bg="#DCEDC8", freckles=True),
    T("tuber03", tier=1, face="square", skin=6, hair="buzz", hc="black", eyes="round", iris="dark", brows="thick",
      mouth="teeth", top="tee", shirt="#FFB300", emblem="play", bg="#FFF3C4", acc=["beard", "headphones:#E53935"]),
    T("tuber04", tier=1, face="heart", skin=2, hair="part", back="long", hc="pink", eyes="big", iris="brown",
      brows="thin", mouth="open", top="tee", shirt="#AB47BC", emblem="heart", bg="#F8D7F0", blush=True),
    T("tuber05", tier=1, face="wide", skin=4, hair="side", hc="brown", eyes="happy", brows="raised", mouth="grin",
      top="hoodie", shirt="#26A69A", bg="#C8F1EA", acc=["beanie:#FF7043"]),
    T("tuber06", tier=1, face="long", skin=1, hair="quiff", hc="blond", eyes="round", iris="blue", brows="raised",
      mouth="smirk", top="jacket", shirt="#37474F", inner="#E3F2FD", bg="#D6E4F0", acc=["sunglasses"]),
    T("tuber07", tier=1, face="round", skin=7, hair="curly", back="afro", hc="black", eyes="round", iris="brown",
      brows="thin", mouth="smile", top="tee", shirt="#FFEE58", emblem="note", emcol="#5D4037", bg="#FFE0B2",
      acc=["earrings"]),
    T("tuber08", tier=1, face="oval", skin=2, hair="sideL", hc="blue", eyes="narrow", iris="cyan", brows="angry",
      mouth="flat", top="hoodie", shirt="#263238", bg="#C5CAE9", acc=["hood:#263238", "mask:#1E1E28"]),
    T("tuber09", tier=1, face="square", skin=5, hair="bald", hc="dark", eyes="round", iris="dark", brows="thick",
      mouth="smile", top="collar", shirt="#5C6BC0", bg="#D1D9FF", acc=["moustache", "glasses:#3E2723"]),
    T("tuber10", tier=1, face="heart", skin=3, hair="bangs", back="pigtails", hc="dark", eyes="wink", iris="brown",
      brows="thin", mouth="tongue", top="tee", shirt="#FF8A65", emblem="heart", bg="#FFE3D6", blush=True, tie="#4FC3F7"),
    T("tuber11", tier=1, face="round", skin=1, hair="spiky", hc="green", eyes="round", iris="green", brows="angry",
      mouth="grin", top="tank", shirt="#212121", bg="#D9F5C5", acc=["bandana:#43A047"]),
    T("tuber12", tier=1, face="wide", skin=8, hair="buzz", hc="black", eyes="happy", brows="thick", mouth="teeth",
      top="hoodie", shirt="#E53935", bg="#FFD5D2", acc=["headset:#263238", "stubble"], glow="#4FC3F7"),
    T("tuber13", tier=1, face="oval", skin=4, hair="part", back="ponytail", hc="auburn", eyes="round", iris="amber",
      brows="raised", mouth="smile", top="turtle", shirt="#8D6E63", bg="#EBDCCB", acc=["roundglasses:#6D4C41"], tie="#FFD54F"),
    T("tuber14", tier=1, face="long", skin=0, hair="side", hc="platinum", eyes="closed", brows="thin", mouth="cat",
      top="tee", shirt="#90CAF9", emblem="pad", emcol="#FFFFFF", bg="#E1F0FF", acc=["mic"]),
    T("tuber15", tier=1, face="round", skin=6, hair="mohawk", hc="purple", eyes="round", iris="dark", brows="angry",
      mouth="smirk", top="jacket", shirt="#212121", inner="#E53935", bg="#E4D6F7", acc=["earrings", "eyepatch"], scar=True),
    # silver tier
    T("tuber16", tier=2, face="heart", skin=2, hair="curtain", back="bob", hc="teal", eyes="big", iris="cyan",
      brows="thin", mouth="open", top="collar", shirt="#F06292", bg="#D2F4F2", acc=["bow:#FFFFFF"]),
    T("tuber17", tier=2, face="square", skin=3, hair="side", hc="dark", eyes="round", iris="brown", brows="thick",
      mouth="smile", top="jacket", shirt="#1E88E5", inner="#FFFFFF", bg="#D5E6FA", acc=["beard", "cap:#212121:bolt"]),
    T("tuber18", tier=2, face="oval", skin=5, hair="bangs", back="long", hc="black", eyes="narrow", iris="dark",
      brows="flat", mouth="smirk", top="tee", shirt="#26C6DA", emblem="sparkle", bg="#D6F6FA", acc=["earrings", "catears:#2B2523"]),
    T("tuber19", tier=2, face="wide", skin=1, hair="quiff", hc="red", eyes="happy", brows="raised", mouth="teeth",
      top="tee", shirt="#FFCA28", emblem="star", emcol="#E53935", bg="#FFF1C9", freckles=True, acc=["bowtie:#1E88E5"]),
    T("tuber20", tier=2, face="long", skin=7, hair="buzz", hc="grey", eyes="round", iris="dark", brows="thick",
      mouth="smile", top="collar", shirt="#546E7A", bg="#E3E8EC", acc=["beard", "roundglasses:#263238"], beardcol="grey"),
    T("tuber21", tier=2, face="round", skin=0, hair="curly", back="curls", hc="ginger", eyes="big", iris="green",
      brows="thin", mouth="smile", top="turtle", shirt="#66BB6A", bg="#E5F6D0", freckles=True, blush=True),
    T("tuber22", tier=2, face="heart", skin=4, hair="sideL", hc="white", eyes="narrow", iris="violet", brows="angry",
      mouth="flat", top="hoodie", shirt="#5E35B1", bg="#DCD2F5", acc=["hood:#5E35B1:star", "headphones:#FFFFFF"], glow="#B388FF"),
    T("tuber23", tier=2, face="square", skin=2, hair="spiky", hc="blond", eyes="star", iris="blue", brows="raised",
      mouth="grin", top="tank", shirt="#1E88E5", bg="#CFE8FF", acc=["headset:#E53935"], glow="#FFD54F"),
    T("tuber24", tier=2, face="oval", skin=8, hair="part", back="bob", hc="pink", eyes="round", iris="brown",
      brows="thin", mouth="smile", top="jacket", shirt="#F8BBD0", inner="#212121", bg="#FCE0EC", acc=["sunglasses:#E91E63"]),
    T("tuber25", tier=2, face="wide", skin=3, hair="side", hc="brown", eyes="sleepy", iris="green", brows="flat",
      mouth="smirk", top="tee", shirt="#8E24AA", emblem="skull", bg="#EAD7F2", acc=["beanie:#212121", "chain"]),
    T("tuber26", tier=2, face="long", skin=1, hair="bangs", back="long", hc="blue", eyes="closed", brows="thin",
      mouth="cat", top="tee", shirt="#FFFFFF", emblem="note", emcol="#1E88E5", bg="#D8E8FF", acc=["headphones:#F27BB5"], blush=True),
    T("tuber27", tier=2, face="round", skin=5, hair="bald", hc="black", eyes="happy", brows="thick", mouth="teeth",
      top="tank", shirt="#E53935", bg="#FFE0CC", acc=["beard", "bandana:#212121"]),
    T("tuber28", tier=2, face="heart", skin=6, hair="curtain", back="ponytail", hc="purple", eyes="wink", iris="violet",
      brows="raised", mouth="tongue", top="hoodie", shirt="#00ACC1", bg="#D1F2F8", acc=["mic:#B0BEC5"], tie="#FFFFFF"),
    T("tuber29", tier=2, face="square", skin=0, hair="quiff", hc="black", eyes="round", iris="grey", brows="angry",
      mouth="flat", top="jacket", shirt="#424242", inner="#FFFFFF", bg="#E0E0E0", acc=["moustache", "bowtie:#E53935"]),
    T("tuber30", tier=2, face="oval", skin=2, hair="bangs", hc="teal", eyes="round", iris="cyan", brows="thin",
      mouth="open", top="tee", shirt="#FF7043", emblem="pad", bg="#FFE1D6", acc=["visor:#00E5FF"]),
    # gold tier
    T("tuber31", tier=3, face="round", skin=3, hair="curtain", back="curls", hc="blond", eyes="big", iris="blue",
      brows="thin", mouth="smile", top="collar", shirt="#EC407A", bg="#FFE6F0", acc=["tiara", "earrings"], blush=True),
    T("tuber32", tier=3, face="wide", skin=7, hair="side", hc="dark", eyes="sleepy", iris="amber", brows="thick",
      mouth="smirk", top="jacket", shirt="#1A237E", inner="#FFD54F", bg="#D6DAF5", acc=["beard", "sunglasses", "chain"]),
    T("tuber33", tier=3, face="heart", skin=1, hair="sideL", back="long", hc="red", eyes="narrow", iris="green",
      brows="angry", mouth="smirk", top="tee", shirt="#212121", emblem="skull", emcol="#E53935", bg="#FFD6D6", acc=["horns:#B71C1C", "earrings"]),
    T("tuber34", tier=3, face="long", skin=4, hair="buzz", hc="platinum", eyes="round", iris="blue", brows="raised",
      mouth="teeth", top="hoodie", shirt="#43A047", bg="#D7F2D0", acc=["headset:#FFFFFF", "stubble"], glow="#76FF03"),
    T("tuber35", tier=3, face="oval", skin=6, hair="bangs", back="pigtails", hc="green", eyes="star", iris="green",
      brows="thin", mouth="open", top="tee", shirt="#FFEB3B", emblem="star", emcol="#43A047", bg="#F2FAD0", tie="#F27BB5", blush=True),
    T("tuber36", tier=3, face="square", skin=2, hair="mohawk", hc="blue", eyes="round", iris="blue", brows="angry",
      mouth="grin", top="tank", shirt="#37474F", bg="#D6E9FF", acc=["sunglasses:#1565C0", "earrings"], paint="#1E88E5"),
    T("tuber37", tier=3, face="round", skin=8, hair="curly", back="afro", hc="purple", eyes="happy", brows="thin",
      mouth="teeth", top="collar", shirt="#FFFFFF", collar="#FFD54F", bg="#EBDDFB", acc=["headphones:#FFD54F"], glow="#FFF3B0"),
    T("tuber38", tier=3, face="heart", skin=0, hair="part", back="bob", hc="white", eyes="big", iris="cyan",
      brows="thin", mouth="cat", top="turtle", shirt="#4DD0E1", bg="#DDF7FB", acc=["halo", "earrings"], blush=True),
    T("tuber39", tier=3, face="wide", skin=4, hair="quiff", hc="auburn", eyes="round", iris="amber", brows="raised",
      mouth="smile", top="jacket", shirt="#6D4C41", inner="#FFFFFF", bg="#F3E3D3", acc=["tophat:#3E2723", "monocle", "moustache"]),
    # gold tier with a gem on the ring
    T("tuber40", tier=4, face="long", skin=5, hair="side", back="ponytail", hc="black", eyes="narrow", iris="dark",
      brows="flat", mouth="flat", top="hoodie", shirt="#B71C1C", bg="#FFD8D8", acc=["mask:#212121", "bandana:#B71C1C"], tie="#212121", gem="#E53935"),
    T("tuber41", tier=4, face="oval", skin=3, hair="curtain", back="long", hc="teal", eyes="big", iris="violet",
      brows="thin", mouth="smile", top="collar", shirt="#7E57C2", collar="#FFE082", bg="#E6DEFA", acc=["wizard:#4527A0", "earrings"], gem="#7E57C2"),
    T("tuber42", tier=4, face="round", skin=2, hair="part", hc="red", eyes="star", iris="amber", brows="raised",
      mouth="grin", top="jacket", shirt="#FFB300", inner="#212121", bg="#FFF0C2", acc=["crown", "chain"], gem="#43A047"),
    T("tuber43", tier=4, face="square", skin=7, hair="bald", hc="black", eyes="round", iris="dark", brows="thick",
      mouth="smirk", top="collar", shirt="#212121", collar="#FFD54F", bg="#EAE2CF", acc=["beard", "sunglasses", "earrings"], beardcol="black", gem="#212121"),
    T("tuber44", tier=4, face="heart", skin=1, hair="bangs", back="curls", hc="pink", eyes="wink", iris="blue",
      brows="thin", mouth="tongue", top="hoodie", shirt="#FFFFFF", bg="#FFE0F0", acc=["catears:#F27BB5", "headset:#F27BB5"], glow="#FFFFFF", blush=True, gem="#F27BB5"),
    T("tuber45", tier=4, face="wide", skin=6, hair="part", hc="grey", eyes="closed", brows="thick", mouth="smile",
      top="turtle", shirt="#263238", bg="#DDE3E8", acc=["beard", "roundglasses:#FFD54F", "mic:#FFD54F"], beardcol="white", gem="#FFD54F"),
    T("tuber46", tier=4, face="long", skin=0, hair="sideL", hc="blue", eyes="round", iris="cyan", brows="angry",
      mouth="open", top="tank", shirt="#00BFA5", bg="#CCF5EE", acc=["visor:#FF4081", "headphones:#212121"], glow="#FF4081", gem="#00BFA5"),
    T("tuber47", tier=4, face="oval", skin=4, hair="curtain", back="long", hc="platinum", eyes="big", iris="violet",
      brows="raised", mouth="smile", top="collar", shirt="#FFD54F", collar="#FFFFFF", bg="#FFF3CC", acc=["crown", "earrings", "chain"], blush=True, pattern="rays", gem="#8E24AA"),
]


def build(look):
    out = os.path.join(ASSETS, "tubers", look["name"] + ".png")
    draw_tuber(look).render(out)
    return out


def contact_sheet(names):
    from PIL import Image, ImageDraw
    cell, cols = 176, 7
    small = 96
    rows = (len(names) + cols - 1) // cols
    w = cols * cell + 40
    h_big = rows * (cell + 26)
    h = 70 + h_big + 60 + rows * (small + 8) + 20
    sheet = Image.new("RGBA", (w * 2, h), "#FFFFFF")
    dark = Image.new("RGBA", (w, h), "#1E1E1E")
    sheet.paste(dark, (w, 0))
    d = ImageDraw.Draw(sheet)
    for half, fg in ((0, "#333333"), (1, "#DDDDDD")):
        ox = half * w
        d.text((ox + 20, 20), "Tuber portraits (%s theme)" % ("light" if half == 0 else "dark"), fill=fg, font=font(26, True))
        for i, n in enumerate(names):
            im = Image.open(os.path.join(ASSETS, "tubers", n + ".png"))
            big = im.resize((cell - 16, cell - 16), Image.LANCZOS)
            x, y = ox + 20 + (i % cols) * cell, 70 + (i // cols) * (cell + 26)
            sheet.alpha_composite(big, (x + 8, y))
            d.text((x + cell // 2, y + cell - 12), n + ".png", fill=fg, font=font(14), anchor="mm")
        y0 = 70 + h_big + 20
        d.text((ox + 20, y0), "at 96 px", fill=fg, font=font(20, True))
        for i, n in enumerate(names):
            im = Image.open(os.path.join(ASSETS, "tubers", n + ".png")).resize((small, small), Image.LANCZOS)
            sheet.alpha_composite(im, (ox + 20 + (i % cols) * (small + 8), y0 + 36 + (i // cols) * (small + 8)))
    save_png(sheet.convert("RGB").convert("RGBA"), os.path.join(DOCS, "tubers-contact-sheet.png"))


def main():
    only = sys.argv[1:]
    looks = [l for l in LOOKS if not only or l["name"] in only]
    with ThreadPoolExecutor(8) as ex:
        list(ex.map(build, looks))
    order = ["zenbolt", "mirraq"] + ["tuber%02d" % i for i in range(1, 48)]
    if not only:
        contact_sheet(order)


if __name__ == "__main__":
    main()
