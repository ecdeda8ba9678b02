#!/usr/bin/env python3
"""Puts together the data the browser build packs beside the game: content/, assets/ and fonts/.

usage: pack_data.py SOURCE_DIR OUT_DIR

A page's data is downloaded on every first visit, so it holds only what the game reads, at the
sizes it draws: the Tuber portraits (512 px) shrink to twice their largest drawn size (the
198-unit picture of the main screen) in 256 colours; the interface art is already drawn at 2x. The fonts are
the desktop's own: DejaVu Sans whole (typed names may use any script it covers) and, of the
11 MB colour-emoji font, the faces, hearts, hands and the few symbols players put in names.
"""

import shutil
import sys
from pathlib import Path

from fontTools import subset
from PIL import Image

PORTRAIT_SIZE = 400
PORTRAIT_FOLDERS = {"tubers"}
SKIPPED_SUFFIXES = {".md", ".svg"}

FONTS = Path("/usr/share/fonts/truetype")
TEXT_FONTS = ["dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf"]
EMOJI_FONT = "noto/NotoColorEmoji.ttf"
EMOJI_KEPT = [
    (0x1F600, 0x1F64F),  # faces and gestures
    (0x1F910, 0x1F92F), (0x1F970, 0x1F97A),  # newer faces
    (0x1F440, 0x1F450),  # eyes, hands
    (0x1F493, 0x1F49F), (0x2764, 0x2764), (0x1F5A4, 0x1F5A4),  # hearts
    (0x2728, 0x2728), (0x2B50, 0x2B50), (0x1F31F, 0x1F31F), (0x1F525, 0x1F525), (0x1F4AF, 0x1F4AF),
    (0x1F389, 0x1F38A), (0x1F3AE, 0x1F3AE), (0x1F3A5, 0x1F3A5), (0x1F3AC, 0x1F3AC), (0x1F3B5, 0x1F3B6),
    (0x1F4F9, 0x1F4FA), (0x1F451, 0x1F451), (0x1F48E, 0x1F48E), (0x1F680, 0x1F680), (0x1F3C6, 0x1F3C6),
    (0x200D, 0x200D), (0xFE0F, 0xFE0F),  # joiner and emoji presentation
]


def copy_content(source, out):
    for path in sorted(source.rglob("*.json")):
        target = out / path.relative_to(source.parent)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(path, target)


def pack_assets(source, out):
    for path in sorted(p for p in source.rglob("*") if p.is_file()):
        if path.suffix in SKIPPED_SUFFIXES:
            continue
        target = out / path.relative_to(source.parent)
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".png" and path.parent.name in PORTRAIT_FOLDERS:
            with Image.open(path) as image:
                if max(image.size) > PORTRAIT_SIZE:
                    image.thumbnail((PORTRAIT_SIZE, PORTRAIT_SIZE), Image.LANCZOS)
                    # Flat art keeps its look in 256 colours (with their alpha), at a fifth of the bytes.
                    image.quantize(256, method=Image.FASTOCTREE, dither=Image.NONE).save(target, optimize=True)
                    continue
        shutil.copyfile(path, target)


def pack_fonts(out):
    fonts = out / "fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for name in TEXT_FONTS:
        shutil.copyfile(FONTS / name, fonts / Path(name).name)
    options = subset.Options()
    options.drop_tables = []  # the colour bitmaps live in CBDT/CBLC, which must stay
    font = subset.load_font(str(FONTS / EMOJI_FONT), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[cp for lo, hi in EMOJI_KEPT for cp in range(lo, hi + 1)])
    subsetter.subset(font)
    subset.save_font(font, str(fonts / Path(EMOJI_FONT).name), options)


def main():
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    copy_content(source / "content", out)
    pack_assets(source / "assets", out)
    pack_fonts(out)


if __name__ == "__main__":
    main()
