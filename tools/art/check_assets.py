#!/usr/bin/python3
"""Checks the checked-in assets the way the game will use them.

  - every file in manifest.py exists, at its size, PNGs in RGBA;
  - sprites have transparent corners and nothing cut off at the edges;
  - 9-slice images: the stretchable middle bands are really uniform, so
    stretching never smears a rounded corner (catches insets smaller than
    the corner radius);
  - backgrounds are opaque and join seamlessly left to right and top to bottom;
  - sounds are 44.1 kHz 16-bit mono at about -3 dBFS, no DC, silent ends;
    music is stereo Vorbis of the right length.

    /usr/bin/python3 tools/art/check_assets.py      # exit status 1 on any fault
"""
import json
import os
import subprocess
import sys
import wave
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import all_assets
from svgkit import ASSETS


def alpha(im):
    return np.asarray(im)[:, :, 3]


def check_sprite(im, kind):
    a = alpha(im)
    h, w = a.shape
    out = []
    if max(a[0, 0], a[0, -1], a[-1, 0], a[-1, -1]) > 0:
        out.append("corners are not transparent")
    edge = np.concatenate([a[0], a[-1], a[:, 0], a[:, -1]])
    if kind in ("sprite", "badge") and np.max(edge) > 160:
        out.append("drawing touches the edge (cut off?)")
    if kind in ("rays", "glow") and np.max(edge) > 40:
        out.append("glow does not fade out before the edge")
    cover = np.mean(a > 8)
    if cover < 0.04:
        out.append("almost empty (%.1f%% covered)" % (cover * 100))
    if kind != "glow" and cover > 0.97:
        out.append("no transparent background")
    return out


def check_slice(im, ins):
    px = np.asarray(im).astype(int)
    h, w = px.shape[:2]
    l, t, r, b = ins["left"], ins["top"], ins["right"], ins["bottom"]
    out = []
    if l + r >= w or t + b >= h:
        out.append("insets %s leave no middle to stretch" % ins)
        return out
    mid_cols = px[:, l:w - r]           # each row must be constant across these columns
    if np.max(np.abs(mid_cols - mid_cols[:, :1])) > 2:
        out.append("middle columns are not uniform: horizontal stretch would distort")
    mid_rows = px[t:h - b, :]
    if np.max(np.abs(mid_rows - mid_rows[:1, :])) > 2:
        out.append("middle rows are not uniform: vertical stretch would distort")
    if np.asarray(im)[h // 2, w // 2, 3] < 250:
        out.append("centre is not solid")
    return out


def seam_ok(px, axis):
    """The wrap-around join must look like any other neighbouring pair of lines."""
    d = np.abs(np.diff(px.astype(int), axis=axis)).mean(axis=tuple(i for i in range(px.ndim) if i != axis))
    if axis == 0:
        wrap = np.abs(px[-1].astype(int) - px[0].astype(int)).mean()
    else:
        wrap = np.abs(px[:, -1].astype(int) - px[:, 0].astype(int)).mean()
    return wrap <= np.percentile(d, 99.5) + 0.5


def check_opaque(im):
    px = np.asarray(im)
    out = []
    if px[:, :, 3].min() < 255:
        out.append("background is not opaque")
    if not seam_ok(px[:, :, :3], 1):
        out.append("left and right edges do not join")
    if not seam_ok(px[:, :, :3], 0):
        out.append("top and bottom edges do not join")
    return out


def check_wav(path, lo, hi):
    with wave.open(path, "rb") as w:
        if (w.getframerate(), w.getnchannels(), w.getsampwidth()) != (44100, 1, 2):
            return ["want 44.1 kHz 16-bit mono, got %d Hz %d ch %d-bit" % (w.getframerate(), w.getnchannels(), 8 * w.getsampwidth())]
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768
    out = []
    dur = len(x) / 44100
    if not lo <= dur <= hi:
        out.append("length %.3f s, want %.3f-%.3f" % (dur, lo, hi))
    peak = 20 * np.log10(np.max(np.abs(x)) + 1e-12)
    if abs(peak + 3) > 0.6:
        out.append("peak %.2f dBFS, want about -3" % peak)
    if abs(x.mean()) > 0.002:
        out.append("DC offset %.4f" % x.mean())
    if max(np.abs(x[:4]).max(), np.abs(x[-4:]).max()) > 0.01:
        out.append("does not start and end at silence (click)")
    return out


def check_ogg(path, lo, hi):
    info = subprocess.run(["soxi", path], capture_output=True, text=True).stdout
    fields = {k.strip(): v.strip() for k, _, v in (l.partition(":") for l in info.splitlines()) if v}
    out = []
    if fields.get("Sample Encoding") != "Vorbis":
        out.append("not Vorbis")
    if fields.get("Channels") != "2":
        out.append("not stereo")
    if fields.get("Sample Rate") not in ("44100", "48000"):
        out.append("sample rate %s" % fields.get("Sample Rate"))
    secs = float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True).stdout or 0)
    if not lo <= secs <= hi:
        out.append("length %.1f s, want %d-%d" % (secs, lo, hi))
    return out


def main():
    faults = 0
    slices = {}  # by folder: each folder of 9-slice art has its own slices.json
    for rel, *_x, kind in all_assets():
        if kind == "json":
            folder = os.path.dirname(rel)
            sj = os.path.join(ASSETS, rel)
            slices[folder] = json.load(open(sj)).get("slices", {}) if os.path.exists(sj) else {}
    for rel, size, what, script, kind in all_assets():
        p = os.path.join(ASSETS, rel)
        if not os.path.exists(p):
            print("MISSING  %s" % rel)
            faults += 1
            continue
        problems = []
        if rel.endswith(".png"):
            im = Image.open(p)
            if im.mode != "RGBA":
                problems.append("mode %s, want RGBA" % im.mode)
            im = im.convert("RGBA")
            if im.size != tuple(size):
                problems.append("size %dx%d, want %dx%d" % (im.size + tuple(size)))
            elif kind == "slice":
                name = os.path.basename(rel)
                insets = slices.get(os.path.dirname(rel), {})
                if name not in insets:
                    problems.append("no insets in slices.json")
                else:
                    problems += check_slice(im, insets[name])
            elif kind == "opaque":
                problems += check_opaque(im)
            elif rel.endswith("video_frame.png"):
                if alpha(im)[size[1] // 2, size[0] // 2] != 0:
                    problems.append("middle of the frame is not open")
            else:
                problems += check_sprite(im, kind)
        elif kind == "json":
            folder = os.path.dirname(rel)
            names = [os.path.basename(r) for r, *_x, k in all_assets() if k == "slice" and os.path.dirname(r) == folder]
            problems += ["slices.json lacks %s" % n for n in names if n not in slices.get(folder, {})]
        elif kind == "svg":
            root = ET.parse(p).getroot()
            if not root.get("viewBox"):
                problems.append("svg has no viewBox")
        elif kind == "wav":
            problems += check_wav(p, *size)
        elif kind == "ogg":
            problems += check_ogg(p, *size)
        for pr in problems:
            print("FAULT    %s: %s" % (rel, pr))
        faults += len(problems)
    n = len(all_assets())
    print("%d assets checked, %d faults" % (n, faults))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
