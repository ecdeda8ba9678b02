"""Tiny SVG builder shared by the art generators.

Everything is drawn as SVG, rendered with rsvg-convert and re-saved through
PIL so the PNG carries no timestamps or tool metadata: running a generator
twice gives the same bytes.
"""
import colorsys
import io
import math
import os
import subprocess

from PIL import Image

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
DOCS = os.path.join(ROOT, "docs", "art")


# ---------------------------------------------------------------- colours
def hex2rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb2hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def shade(c, k):
    """k < 0 darkens, k > 0 lightens (fraction of the way to black/white)."""
    r, g, b = hex2rgb(c)
    if k < 0:
        f = 1 + k
        return rgb2hex(r * f, g * f, b * f)
    return rgb2hex(r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k)


def outline_of(c):
    """The darker outline colour used around a fill: darker and a bit richer."""
    r, g, b = hex2rgb(c)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    l = max(0.0, l * 0.55 - 0.04)
    s = min(1.0, s * 1.1)
    return rgb2hex(*colorsys.hls_to_rgb(h, l, s))


# ---------------------------------------------------------------- geometry
def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly(pts):
    return "M " + " L ".join("%.2f %.2f" % p for p in pts) + " Z"


def sparkle_path(cx, cy, r, thin=0.22):
    """Four-point twinkle with curved sides."""
    t = r * thin
    return ("M {x} {y0} Q {xa} {ya} {x1} {y} Q {xa} {yb} {x} {y1} "
            "Q {xb} {yb} {x0} {y} Q {xb} {ya} {x} {y0} Z").format(
        x=cx, y=cy, y0=cy - r, y1=cy + r, x0=cx - r, x1=cx + r,
        xa=cx + t, xb=cx - t, ya=cy - t, yb=cy + t)


def rrect(x, y, w, h, r):
    return '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f"/>' % (x, y, w, h, r)


def circle(cx, cy, r):
    return '<circle cx="%.2f" cy="%.2f" r="%.2f"/>' % (cx, cy, r)


def ellipse(cx, cy, rx, ry):
    return '<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f"/>' % (cx, cy, rx, ry)


def path(d, extra=""):
    return '<path d="%s" %s/>' % (d, extra)


# ---------------------------------------------------------------- canvas
class Svg:
    """Collects SVG elements. `sw` is the outline width in design units."""

    def __init__(self, w, h=None, sw=4.0):
        self.w = w
        self.h = h if h is not None else w
        self.sw = sw
        self.parts = []
        self.defs = []
        self._n = 0

    def uid(self, p="u"):
        self._n += 1
        return "%s%d" % (p, self._n)

    def add(self, s):
        self.parts.append(s)

    def defn(self, s):
        self.defs.append(s)

    def clip(self, elems):
        cid = self.uid("c")
        self.defn('<clipPath id="%s">%s</clipPath>' % (cid, elems))
        return cid

    def open_clip(self, elems):
        self.add('<g clip-path="url(#%s)">' % self.clip(elems))

    def close(self):
        self.add("</g>")

    def flat(self, elems, fill, stroke="auto", sw=None, opacity=None, extra=""):
        sw = self.sw if sw is None else sw
        if stroke == "auto":
            stroke = outline_of(fill) if fill != "none" else None
        a = 'fill="%s"' % fill
        if stroke:
            a += ' stroke="%s" stroke-width="%.2f" stroke-linejoin="round" stroke-linecap="round"' % (stroke, sw)
        if opacity is not None:
            a += ' opacity="%.3f"' % opacity
        self.add("<g %s %s>%s</g>" % (a, extra, elems))

    def shaded(self, elems, fill, light=(-0.09, -0.1), size=None, dark=None,
               stroke="auto", sw=None, hi=None):
        """Two-tone fill: the shape in a darker tone with a lighter copy shifted
        towards the top-left laid over it, clipped to the shape. Light comes from
        the top-left, so the shadow falls as a crescent on the bottom-right."""
        size = size or self.w
        dx, dy = light[0] * size * 0.25, light[1] * size * 0.25
        dark = dark or shade(fill, -0.18)
        cid = self.clip(elems)
        self.add('<g fill="%s">%s</g>' % (dark, elems))
        self.add('<g clip-path="url(#%s)"><g fill="%s" transform="translate(%.2f %.2f)">%s</g></g>'
                 % (cid, fill, dx, dy, elems))
        if hi:
            self.add('<g clip-path="url(#%s)">%s</g>' % (cid, hi))
        if stroke == "auto":
            stroke = outline_of(fill)
        if stroke:
            sw = self.sw if sw is None else sw
            self.add('<g fill="none" stroke="%s" stroke-width="%.2f" stroke-linejoin="round">%s</g>'
                     % (stroke, sw, elems))

    def line(self, d, color, width, opacity=None, cap="round"):
        o = ' opacity="%.3f"' % opacity if opacity is not None else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%.2f" stroke-linecap="%s" '
                 'stroke-linejoin="round"%s/>' % (d, color, width, cap, o))

    def sparkle(self, cx, cy, r, color="#FFFFFF", stroke="#C9A227", sw=None):
        self.flat(path(sparkle_path(cx, cy, r)), color, stroke=stroke, sw=sw if sw is not None else self.sw * 0.6)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>' % (self.w, self.h, self.w, self.h,
                                             "".join(self.defs), "".join(self.parts)))

    def render(self, out_png, width=None, height=None):
        return render_svg(self.text(), out_png, width or self.w, height or self.h)


def render_svg(svg_text, out_png, width, height):
    png = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                         input=svg_text.encode(), stdout=subprocess.PIPE, check=True).stdout
    img = Image.open(io.BytesIO(png)).convert("RGBA")
    if out_png:
        save_png(img, out_png)
    return img


def save_png(img, out_png):
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    if img.mode != "RGBA":
        img = img.convert("RGBA")
    # Plain PIL save: no text chunks, no time stamp, same bytes every run.
    img.save(out_png, format="PNG", optimize=True)


# ---------------------------------------------------------------- contact sheets
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size, bold=False):
    from PIL import ImageFont
    return ImageFont.truetype(FONT_BOLD if bold else FONT, size)


def checker(w, h, a="#FFFFFF", b="#F0F0F0", step=16):
    from PIL import ImageDraw
    im = Image.new("RGBA", (w, h), a)
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle([x, y, x + step - 1, y + step - 1], fill=b)
    return im


def smooth(pts, closed=False, k=1.0 / 6):
    """Catmull-Rom through the points, as cubic Beziers (a hand-drawn curve
    from a short list of points)."""
    n = len(pts)
    if n < 3:
        return "M %.2f %.2f " % pts[0] + "".join("L %.2f %.2f " % p for p in pts[1:])
    d = "M %.2f %.2f " % pts[0]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * k * 1.0, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d += "C %.2f %.2f %.2f %.2f %.2f %.2f " % (c1 + c2 + p2)
    return d + ("Z" if closed else "")
