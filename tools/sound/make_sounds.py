#!/usr/bin/python3
"""Sound effects: assets/sounds/*.wav (44.1 kHz, 16-bit mono, -3 dBFS peak).

Each effect is a small function of numpy arrays; noise comes from a fixed
seed so the files come out the same every run. After writing, every file is
checked (length, peak, DC, clipping, clicks) and drawn to docs/art/sounds/.

    /usr/bin/python3 tools/sound/make_sounds.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dsp import (ROOT, SR, check, env_ad, fades, highpass, lowpass, midi_hz, normalise, phase_of, plot,
                 pulse, read_wav, sine, svf_bandpass, t_axis, tri, write_wav)

OUT = os.path.join(ROOT, "assets", "sounds")
DOCS = os.path.join(ROOT, "docs", "art", "sounds")


def rng(seed):
    return np.random.default_rng(seed)


def bell(freq, dur, tau, partials=((1, 1.0), (2.76, 0.45), (5.4, 0.2), (8.9, 0.08))):
    t = t_axis(dur)
    x = np.zeros_like(t)
    for k, a in partials:
        x += a * np.sin(2 * np.pi * freq * k * t) * np.exp(-t * k ** 0.6 / tau)
    return x * np.clip(t / 0.0015, 0, 1)     # a hair of attack so a strike never clicks


def tap():
    # soft pop: a sine whose pitch falls fast, plus a tiny muted tick; low and short so
    # ten a second is still pleasant
    dur = 0.075
    t = t_axis(dur)
    f = 210 + 520 * np.exp(-t / 0.010)
    body = sine(phase_of(f)) * env_ad(len(t), 0.0015, 0.016)
    tick = lowpass(rng(1).standard_normal(len(t)), 2500, 63) * env_ad(len(t), 0.0004, 0.0025)
    return fades(body + 0.35 * tick, 0.001, 0.012)


def coin():
    # two quick notes, the second higher and ringing: the classic coin "ting"
    dur = 0.2
    t = t_axis(dur)
    n1 = int(0.055 * SR)
    f = np.where(np.arange(len(t)) < n1, midi_hz(83), midi_hz(88))   # B5 then E6
    ph = phase_of(f)
    tone = sine(ph) + 0.25 * sine(2 * ph) + 0.12 * sine(3 * ph)
    e = np.where(np.arange(len(t)) < n1, 1.0, np.exp(-(t - n1 / SR) / 0.06))
    shine = bell(midi_hz(100), dur, 0.05) * 0.15
    return fades(tone * e * env_ad(len(t), 0.002, 10) + shine, 0.001, 0.02)


def levelup():
    # rising arpeggio, then a held major chord with a little vibrato and sparkle
    step = 0.085
    notes = [72, 76, 79, 84, 88, 91]                  # C5 E5 G5 C6 E6 G6
    total = 1.2
    t = t_axis(total)
    x = np.zeros_like(t)
    for i, m in enumerate(notes):
        s = int(i * step * SR)
        n = len(t) - s
        tt = t[:n]
        ph = phase_of(np.full(n, midi_hz(m)))
        v = 0.6 * pulse(ph, 0.25) + 0.6 * tri(ph)
        v = lowpass(v, 6000, 63)
        x[s:] += v * env_ad(n, 0.004, 0.09) * 0.6
    s = int(len(notes) * step * SR)
    n = len(t) - s
    tt = t[:n]
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * tt) * np.clip(tt / 0.2, 0, 1)
    chord = np.zeros(n)
    for m, a in ((84, 1.0), (88, 0.8), (91, 0.7), (96, 0.35)):
        ph = phase_of(midi_hz(m) * vib)
        chord += a * (0.7 * tri(ph) + 0.3 * pulse(ph, 0.5, 0.05))
    chord = lowpass(chord, 5000, 127)
    x[s:] += 0.55 * chord * env_ad(n, 0.01, 0.35)
    r = rng(3)
    for k in range(10):
        st = s + int(r.uniform(0.0, 0.45) * SR)
        b = bell(midi_hz(r.choice([96, 100, 103, 108])), 0.25, 0.05) * 0.12
        x[st:st + len(b)] += b[:len(x) - st]
    return fades(x, 0.002, 0.08)


def purchase():
    # till: a short mechanical clack, then two bright bell tones
    dur = 0.3
    t = t_axis(dur)
    x = np.zeros_like(t)
    clack = highpass(rng(4).standard_normal(len(t)), 1500, 63) * env_ad(len(t), 0.0005, 0.006)
    x += 0.5 * clack
    for start, m, a in ((0.012, 93, 0.8), (0.075, 100, 1.0)):      # A6 then E7
        s = int(start * SR)
        b = bell(midi_hz(m), dur - start, 0.09)[:len(x) - s]
        x[s:s + len(b)] += a * b
    return fades(x, 0.001, 0.03)


def confirm():
    # positive two-note blip, a fifth up
    x = []
    for m, d in ((76, 0.075), (83, 0.11)):
        t = t_axis(d)
        ph = phase_of(np.full(len(t), midi_hz(m)))
        v = (0.7 * sine(ph) + 0.3 * tri(ph)) * env_ad(len(t), 0.003, d * 0.6)
        x.append(fades(v, 0.002, 0.01))
    return np.concatenate(x)


def error():
    # low, soft buzz: a rounded square at 110 Hz, lowpassed, with a gentle wobble
    dur = 0.25
    t = t_axis(dur)
    ph = phase_of(np.full(len(t), 110.0) * (1 - 0.04 * t / dur))
    v = pulse(ph, 0.5, 0.08) + 0.5 * sine(ph * 0.5)
    v = lowpass(v, 900, 255)
    wob = 0.75 + 0.25 * np.sin(2 * np.pi * 18 * t)
    return fades(v * wob * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.25), 0.003, 0.04)


def flare():
    # crate opening: a whoosh rising through a moving band-pass, then a shimmer of tiny bells
    dur = 1.5
    t = t_axis(dur)
    noise = rng(5).standard_normal(len(t))
    centre = 250 * (12 ** np.clip(t / 0.8, 0, 1))
    whoosh = svf_bandpass(noise, centre, q=1.6)
    swell = np.clip(t / 0.55, 0, 1) ** 1.6 * np.exp(-np.maximum(t - 0.55, 0) / 0.22)
    x = 0.5 * whoosh * swell / np.max(np.abs(whoosh))
    r = rng(6)
    scale = [84, 86, 88, 91, 93, 96, 98, 100, 103, 105]   # major pentatonic, high
    for k in range(26):
        st = 0.45 + r.uniform(0, 0.8)
        b = bell(midi_hz(r.choice(scale)), 0.35, 0.06) * r.uniform(0.06, 0.14)
        s = int(st * SR)
        e = min(len(x), s + len(b))
        x[s:e] += b[:e - s]
    x *= np.where(t > dur - 0.3, (dur - t) / 0.3, 1.0)
    return fades(x, 0.002, 0.02)


def popup():
    # soft notification pop: a sine that bends upward, then a quiet higher echo
    d = 0.14
    t = t_axis(d)
    f = 420 + 480 * (1 - np.exp(-t / 0.02))
    v = sine(phase_of(f)) * env_ad(len(t), 0.003, 0.035)
    s = int(0.045 * SR)
    t2 = t[: len(t) - s]
    v[s:] += 0.35 * sine(phase_of(np.full(len(t2), 1320.0))) * env_ad(len(t2), 0.002, 0.03)
    return fades(v, 0.002, 0.02)


# name: (maker, shortest, longest) in seconds
SOUNDS = {
    "tap": (tap, 0.060, 0.090),
    "coin": (coin, 0.19, 0.21),
    "levelup": (levelup, 1.1, 1.3),
    "purchase": (purchase, 0.29, 0.31),
    "confirm": (confirm, 0.15, 0.25),
    "error": (error, 0.24, 0.26),
    "flare": (flare, 1.4, 1.6),
    "popup": (popup, 0.08, 0.2),
}


def main():
    bad = []
    for name, (fn, lo, hi) in SOUNDS.items():
        out = os.path.join(OUT, name + ".wav")
        write_wav(out, normalise(fn()))
        sr, x = read_wav(out)                 # check what was actually written
        line, problems = check(name, x, sr, lo, hi)
        print(line, "OK" if not problems else "; ".join(problems))
        bad += problems
        plot(os.path.join(DOCS, name + ".png"), x, sr, "%s.wav  %s" % (name, line.split(None, 1)[1]))
    if bad:
        sys.exit("sound checks failed")


if __name__ == "__main__":
    main()
