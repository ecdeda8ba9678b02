#!/usr/bin/python3
"""Background music: assets/music/track1..3.ogg (44.1 kHz stereo, Vorbis q4).

A small step sequencer: each SONG row gives tempo, key, chord loop, the
section plan and a seed; melody, bass, chords and drums are generated from
those and rendered with the oscillators in dsp.py. The game plays the tracks
one after another in random order, so each one starts from silence on its
first beat and ends on the home chord, rung out to silence in one more bar:
any track can follow any other, or itself, without a click or a cut-off note.
All tracks are brought to one loudness that sits under the sound effects.

    /usr/bin/python3 tools/sound/make_music.py
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dsp import (ROOT, SR, check, env_ad, env_adsr, fades, highpass, loudness_lufs, lowpass, midi_hz, phase_of,
                 plot, pulse, read_wav, saw, sine, tri, write_wav)

OUT = os.path.join(ROOT, "assets", "music")
SOUNDS = os.path.join(ROOT, "assets", "sounds")

# Music is background: this much quieter than the tap, the quietest sound a player makes most.
TARGET_LUFS = -21.0
UNDER_TAP_LU = 4.0
PEAK_LIMIT_DBFS = -3.0
DOCS = os.path.join(ROOT, "docs", "art", "sounds")

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10]}

# Chords are scale degrees (0 = tonic); "7" adds the seventh.
SONGS = [
    dict(name="track1", bpm=120, root=60, scale="major", style="chip", seed=101,
         chords=[0, 4, 5, 3], bars=24,
         # which parts play in each 4-bar section
         plan=["dbA", "dbAm", "dbAmL", "dbAmL2", "dbAm", "dbAmL"]),
    dict(name="track2", bpm=84, root=57, scale="dorian", style="lofi", seed=202,
         chords=[3, 6, 2, 5], sevenths=True, bars=18,
         plan=["dbK", "dbKL", "dbKL2", "dbKL", "dbK"], section_bars=[4, 4, 4, 4, 2]),
    dict(name="track3", bpm=132, root=53, scale="major", style="chip", seed=303,
         chords=[5, 3, 0, 4], bars=28,
         plan=["dbA", "dbAL", "dbAmL", "dbAmL2", "dbAmL", "dbAmL2", "dbAL"]),
]


# ------------------------------------------------------------------ instruments
def inst_lead(f, n, style):
    t = np.arange(n) / SR
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.12) / 0.1, 0, 1)
    ph = phase_of(f * vib)
    if style == "chip":
        v = 0.8 * pulse(ph, 0.25, 0.01) + 0.2 * tri(ph)
    else:
        v = 0.8 * sine(ph) + 0.25 * tri(ph)
    return v * env_adsr(n, 0.006, 0.12, 0.55, 0.05)


def inst_arp(f, n, style):
    ph = phase_of(np.full(n, f))
    return pulse(ph, 0.125, 0.01) * env_ad(n, 0.002, 0.05)


def inst_bass(f, n, style):
    ph = phase_of(np.full(n, f))
    if style == "chip":
        v = tri(ph) + 0.25 * pulse(ph, 0.5, 0.05)
    else:
        v = sine(ph) + 0.3 * tri(ph)
    return v * env_adsr(n, 0.004, 0.15, 0.7, 0.04)


def inst_keys(f, n, style):
    # soft electric piano: two-operator FM whose brightness dies away
    t = np.arange(n) / SR
    idx = 1.6 * np.exp(-t / 0.25)
    v = np.sin(2 * np.pi * f * t + idx * np.sin(2 * np.pi * f * t))
    v += 0.2 * np.sin(2 * np.pi * 2 * f * t) * np.exp(-t / 0.4)
    return v * env_adsr(n, 0.004, 0.8, 0.35, 0.12)


INSTRUMENTS = {"lead": inst_lead, "arp": inst_arp, "bass": inst_bass, "keys": inst_keys}


def kick(style):
    n = int(0.28 * SR)
    t = np.arange(n) / SR
    f = 48 + 110 * np.exp(-t / 0.035)
    return sine(phase_of(f)) * np.exp(-t / (0.09 if style == "chip" else 0.12)) * np.clip(t / 0.002, 0, 1)


def snare(style, rng):
    n = int(0.2 * SR)
    t = np.arange(n) / SR
    noise = highpass(rng.standard_normal(n), 1200 if style == "chip" else 700, 63)
    if style == "lofi":
        noise = lowpass(noise, 4500, 63)
    tone = sine(phase_of(180 + 60 * np.exp(-t / 0.02))) * np.exp(-t / 0.04)
    return (0.8 * noise * np.exp(-t / 0.06) + 0.6 * tone) * np.clip(t / 0.001, 0, 1)


def hat(style, rng, open_=False):
    n = int((0.12 if open_ else 0.05) * SR)
    t = np.arange(n) / SR
    noise = highpass(rng.standard_normal(n), 7000, 63)
    if style == "lofi":
        noise = lowpass(noise, 9000, 63)
    return noise * np.exp(-t / (0.04 if open_ else 0.012)) * np.clip(t / 0.0005, 0, 1)


# ------------------------------------------------------------------ composing
def chord_notes(song, degree):
    sc = SCALES[song["scale"]]
    notes = []
    for k in (0, 2, 4) + ((6,) if song.get("sevenths") else ()):
        d = degree + k
        notes.append(song["root"] + sc[d % 7] + 12 * (d // 7))
    return notes


def scale_pitches(song, lo, hi):
    sc = SCALES[song["scale"]]
    return [m for m in range(lo, hi + 1) if (m - song["root"]) % 12 in sc]


RHYTHMS = [  # eighth-note slots in a bar; 1 = a note starts here
    [1, 0, 1, 1, 0, 1, 1, 0],
    [1, 0, 0, 1, 0, 0, 1, 0],
    [1, 1, 0, 1, 1, 0, 1, 0],
    [0, 0, 1, 0, 1, 1, 0, 1],
    [1, 0, 1, 0, 1, 0, 0, 0],
    [1, 1, 1, 0, 1, 0, 1, 1],
]


def make_phrase(song, rng, bars=4, lo_off=7, hi_off=24):
    """A 4-bar tune: chord tones on the strong beats, scale steps between."""
    pitches = scale_pitches(song, song["root"] + lo_off, song["root"] + hi_off)
    cur = pitches[len(pitches) // 2]
    notes = []
    rh = [RHYTHMS[rng.integers(len(RHYTHMS))] for _ in range(2)]
    for b in range(bars):
        chord = chord_notes(song, song["chords"][b % len(song["chords"])])
        pattern = rh[b % 2] if b < bars - 1 else [1, 0, 1, 0, 1, 0, 0, 0]
        onsets = [i for i, v in enumerate(pattern) if v]
        for j, slot in enumerate(onsets):
            nxt = onsets[j + 1] if j + 1 < len(onsets) else 8
            if slot % 4 == 0:
                tones = [p for p in pitches if (p - chord[0]) % 12 in [(c - chord[0]) % 12 for c in chord]]
                cur = min(tones, key=lambda p: abs(p - cur) + rng.uniform(0, 4))
            else:
                i = pitches.index(cur) if cur in pitches else len(pitches) // 2
                step = int(rng.choice([-2, -1, -1, 1, 1, 2]))
                cur = pitches[max(0, min(len(pitches) - 1, i + step))]
            length = min(nxt - slot, 3 if b == bars - 1 and j == len(onsets) - 1 else 2)
            notes.append((b * 8 + slot, length, cur))
    return notes


def compose(song):
    rng = np.random.default_rng(song["seed"])
    a = make_phrase(song, rng)
    b = make_phrase(song, rng, lo_off=9, hi_off=26)
    sec_bars = song.get("section_bars", [4] * len(song["plan"]))
    events = []   # (part, start_in_eighths, length_in_eighths, midi, velocity)
    drums = []    # (kind, start_in_sixteenths, velocity)
    bar0 = 0
    for si, (parts, nb) in enumerate(zip(song["plan"], sec_bars)):
        melody = b if "2" in parts else a
        for bb in range(nb):
            bar = bar0 + bb
            deg = song["chords"][bar % len(song["chords"])]
            ch = chord_notes(song, deg)
            base = bar * 8
            if "b" in parts:
                root = ch[0] - 24 if ch[0] - 24 >= 33 else ch[0] - 12
                if song["style"] == "chip":
                    pat = [(0, 2, 0), (2, 1, 12), (3, 1, 0), (4, 2, 7), (6, 1, 12), (7, 1, 0)]
                else:
                    pat = [(0, 3, 0), (3, 1, 7), (4, 3, 0), (7, 1, 10 if song.get("sevenths") else 12)]
                for s, l, iv in pat:
                    events.append(("bass", base + s, l, root + iv, 0.9))
            if "A" in parts:
                arp = ch + [ch[0] + 12]
                for k in range(16):
                    events.append(("arp", base + k / 2, 0.5, arp[[0, 1, 2, 3, 2, 1, 0, 1][k % 8] % len(arp)] + 12, 0.35))
            if "K" in parts:
                for s, l in ((0, 3), (3, 1.5), (5, 3)):
                    for i, m in enumerate(ch):
                        events.append(("keys", base + s + i * 0.04, l, m, 0.32))
            if "L" in parts or ("m" in parts and song["style"] == "chip" and bb >= 2):
                for st, ln, m in melody:
                    if st // 8 == bb % 4:
                        events.append(("lead", (bar - bb % 4) * 8 + st, ln, m, 0.55 if "L" in parts else 0.35))
            if "d" in parts:
                for k in range(16):
                    pos = bar * 16 + k
                    if song["style"] == "chip":
                        if k in (0, 6, 8, 10) or (k == 14 and bar % 2):
                            drums.append(("kick", pos, 1.0))
                        if k in (4, 12):
                            drums.append(("snare", pos, 0.8))
                        if k % 2 == 0 or (si > 1 and rng.random() < 0.3):
                            drums.append(("hat", pos, 0.35 if k % 4 == 0 else 0.25))
                    else:
                        if k in (0, 7, 10):
                            drums.append(("kick", pos, 0.9))
                        if k in (4, 12):
                            drums.append(("snare", pos, 0.6))
                        if k % 2 == 0:
                            drums.append(("hat", pos, 0.22 if k % 4 else 0.3))
                        if k == 14 and bar % 4 == 3:
                            drums.append(("ohat", pos, 0.25))
        bar0 += nb
    add_ending(song, bar0, events, drums)
    return events, drums


def add_ending(song, bar, events, drums):
    """One more bar: the home chord struck once on its first beat and left to ring out."""
    ch = chord_notes(song, 0)
    root = ch[0] - 24 if ch[0] - 24 >= 33 else ch[0] - 12
    base = bar * 8
    events.append(("bass", base, 7.5, root, 0.9))
    for i, m in enumerate(ch):
        events.append(("keys", base + i * 0.04, 7.5, m, 0.3))
    events.append(("lead", base, 4, ch[0] + 12, 0.35))
    drums.append(("kick", bar * 16, 1.0))
    drums.append(("ohat", bar * 16, 0.3))


# ------------------------------------------------------------------ rendering
PANS = {"lead": 0.1, "arp": -0.35, "bass": 0.0, "keys": -0.15, "kick": 0.0, "snare": 0.05, "hat": 0.3, "ohat": 0.3}
LEVELS = {"lead": 0.55, "arp": 0.35, "bass": 0.75, "keys": 0.5, "kick": 0.9, "snare": 0.45, "hat": 0.25, "ohat": 0.22}


def render(song):
    events, drums = compose(song)
    eighth = 60.0 / song["bpm"] / 2
    n_total = int(round((song["bars"] + 1) * 8 * eighth * SR))   # the plan and the ending bar
    style = song["style"]
    tracks = {k: np.zeros(n_total) for k in PANS}
    swing = 0.12 if style == "lofi" else 0.0
    for part, st, ln, m, vel in events:
        pos = st + (swing if (st % 1) == 0 and int(st) % 2 == 1 else 0)
        s = int(round(pos * eighth * SR))
        n = int((ln * eighth + 0.12) * SR)
        v = INSTRUMENTS[part](midi_hz(m), n, style) * vel
        e = min(n_total, s + n)
        tracks[part][s:e] += v[:e - s]
    rng = np.random.default_rng(song["seed"] + 1)
    kits = {"kick": [kick(style)], "snare": [snare(style, rng) for _ in range(3)],
            "hat": [hat(style, rng) for _ in range(4)], "ohat": [hat(style, rng, True)]}
    for i, (kind, pos16, vel) in enumerate(drums):
        pos = pos16 / 2 + (swing if pos16 % 4 == 2 else 0)
        s = int(round(pos * eighth * SR))
        hit = kits[kind][i % len(kits[kind])] * vel
        e = min(n_total, s + len(hit))
        tracks[kind][s:e] += hit[:e - s]
    if style == "lofi":
        tracks["lead"] = lowpass(tracks["lead"], 2600)
        tracks["keys"] = lowpass(tracks["keys"], 3200)
    mix = np.zeros((n_total, 2))
    for k, x in tracks.items():
        p = PANS[k]
        mix[:, 0] += x * LEVELS[k] * np.sqrt((1 - p) / 2)
        mix[:, 1] += x * LEVELS[k] * np.sqrt((1 + p) / 2)
    # a stereo echo on the tune and the arpeggio: dotted eighth left, quarter right
    echo_src = tracks["lead"] * LEVELS["lead"] + tracks["arp"] * LEVELS["arp"] + tracks["keys"] * LEVELS["keys"] * 0.5
    for ch, delay, fb in ((0, 3 * eighth / 2, 0.32), (1, 2 * eighth, 0.28)):
        d = int(delay * SR)
        g = fb
        for k in range(1, 4):
            mix[d * k:, ch] += echo_src[:n_total - d * k] * g
            g *= fb
    if style == "lofi":
        # vinyl: a quiet hiss and a few soft crackles
        mix += 0.004 * lowpass(rng.standard_normal(n_total), 5000)[:, None]
        pops = np.zeros(n_total)
        where = rng.integers(0, n_total, size=int(song["bars"] * 6))
        pops[where] = rng.uniform(0.02, 0.06, size=len(where)) * rng.choice([-1, 1], size=len(where))
        pops = lowpass(pops, 3000, 31)
        mix += pops[:, None]
    mix = mix - mix.mean(axis=0)
    peak = np.max(np.abs(mix))
    mix = np.tanh(1.0 * mix / peak) / np.tanh(1.0) * peak  # gentle glue on the drum peaks only
    # silence at both ends: the echoes and the hiss are faded out under the last chord's ring
    mix = fades(mix, 0.004, 0.5 * 8 * eighth)
    return mix * 10 ** ((TARGET_LUFS - loudness_lufs(mix)) / 20)


def encode_ogg(wav_path, ogg_path):
    # -R: repeatable (fixed seeds inside sox) so the same input gives the same file
    subprocess.run(["sox", "-R", "-V1", wav_path, "-C", "4", ogg_path], check=True)


def effects_loudness():
    out = {}
    for name in sorted(os.listdir(SOUNDS)):
        if name.endswith(".wav"):
            sr, x = read_wav(os.path.join(SOUNDS, name))
            out[name[:-4]] = loudness_lufs(x, sr)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    bad = []
    effects = effects_loudness()
    print("effects: " + ", ".join("%s %.1f" % kv for kv in effects.items()) + " LUFS")
    with tempfile.TemporaryDirectory() as tmp:
        for song in SONGS:
            x = render(song)
            wav = os.path.join(tmp, song["name"] + ".wav")
            write_wav(wav, x)
            sr, y = read_wav(wav)
            line, problems = check(song["name"], y, sr, 40, 60)
            problems = [p for p in problems if not p.startswith("peak ")]   # set by loudness instead
            peak_db = 20 * np.log10(np.max(np.abs(y)))
            if peak_db > PEAK_LIMIT_DBFS:
                problems.append("peak %.2f dBFS above %.1f" % (peak_db, PEAK_LIMIT_DBFS))
            ogg = os.path.join(OUT, song["name"] + ".ogg")
            encode_ogg(wav, ogg)
            dec = os.path.join(tmp, song["name"] + "-dec.wav")
            subprocess.run(["sox", "-V1", ogg, "-b", "16", dec], check=True)
            sr2, z = read_wav(dec)
            if z.ndim != 2 or z.shape[1] != 2 or sr2 != SR or abs(len(z) - len(y)) > SR // 10:
                problems.append("decoded ogg is %d Hz, shape %s" % (sr2, z.shape))
            lufs = loudness_lufs(z, sr2)
            if abs(lufs - TARGET_LUFS) > 0.5:
                problems.append("loudness %.1f LUFS, want %.1f" % (lufs, TARGET_LUFS))
            if lufs > effects["tap"] - UNDER_TAP_LU:
                problems.append("loudness %.1f LUFS is not %.0f LU under the tap" % (lufs, UNDER_TAP_LU))
            ogg_peak = 20 * np.log10(np.max(np.abs(z)))
            if ogg_peak > -1.0:
                problems.append("decoded peak %.2f dBFS: the encoder's overshoot may clip" % ogg_peak)
            line += "  %.1f LUFS  ogg peak %.2f dBFS" % (lufs, ogg_peak)
            print(line, "OK" if not problems else "; ".join(problems))
            bad += problems
            plot(os.path.join(DOCS, song["name"] + ".png"), y, sr, "%s.ogg  %s  %d bpm" % (song["name"], line.split(None, 1)[1], song["bpm"]))
    if bad:
        sys.exit("music checks failed")


if __name__ == "__main__":
    main()
