"""Small DSP kit for the sound and music generators (numpy only)."""
import os
import wave

import numpy as np

SR = 44100
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PEAK_DBFS = -3.0


def t_axis(dur, sr=SR):
    return np.arange(int(round(dur * sr))) / sr


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def phase_of(freq, sr=SR):
    """Running phase (in cycles) for a frequency that may change per sample."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), np.shape(freq))
    return np.cumsum(f) / sr


def sine(ph):
    return np.sin(2 * np.pi * ph)


def tri(ph):
    return 2 * np.abs(2 * (ph % 1.0) - 1) - 1


def pulse(ph, duty=0.5, soft=0.02):
    # slightly rounded edges: less harsh than an ideal square
    x = (ph % 1.0)
    up = np.clip((x) / soft, 0, 1) * np.clip((duty - x) / soft, 0, 1)
    v = up * 2 - 1 if soft else np.where(x < duty, 1.0, -1.0)
    return v - (2 * duty - 1)          # zero mean whatever the duty


def saw(ph):
    return 2 * (ph % 1.0) - 1


def env_ad(n, attack, decay_tau, sr=SR):
    """Linear attack, exponential decay (tau in seconds)."""
    t = np.arange(n) / sr
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay_tau)


def env_adsr(n, a, d, s, r, sr=SR):
    t = np.arange(n) / sr
    total = n / sr
    e = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel_start = total - r
    e = np.where(t > rel_start, e * np.clip((total - t) / max(r, 1e-6), 0, 1), e)
    return e


def fades(x, fin=0.002, fout=0.005, sr=SR):
    x = x.copy()
    ni, no = max(1, int(fin * sr)), max(1, int(fout * sr))
    shape = (-1,) + (1,) * (x.ndim - 1)   # mono or stereo
    x[:ni] *= (np.linspace(0, 1, ni) ** 2).reshape(shape)
    x[-no:] *= (np.linspace(1, 0, no) ** 2).reshape(shape)
    return x


def fir_kernel(cut_hz, taps=255, kind="low", sr=SR):
    n = np.arange(taps) - (taps - 1) / 2
    fc = cut_hz / sr
    h = 2 * fc * np.sinc(2 * fc * n) * np.blackman(taps)
    h /= h.sum()
    if kind == "high":
        h = -h
        h[(taps - 1) // 2] += 1
    return h


def fft_convolve(x, h):
    n = len(x) + len(h) - 1
    size = 1 << (n - 1).bit_length()
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(h, size), size)[:n]
    d = (len(h) - 1) // 2
    return y[d:d + len(x)]


def lowpass(x, cut_hz, taps=255):
    return fft_convolve(x, fir_kernel(cut_hz, taps))


def highpass(x, cut_hz, taps=255):
    return fft_convolve(x, fir_kernel(cut_hz, taps, "high"))


def svf_bandpass(x, f_hz, q=2.0, sr=SR):
    """State-variable band-pass with a centre frequency that can move per sample."""
    f_hz = np.broadcast_to(np.asarray(f_hz, dtype=np.float64), x.shape)
    g = 2 * np.sin(np.pi * np.minimum(f_hz, sr / 6) / sr)
    damp = 1.0 / q
    low = band = 0.0
    out = np.empty_like(x)
    for i in range(len(x)):
        high = x[i] - low - damp * band
        band += g[i] * high
        low += g[i] * band
        out[i] = band
    return out


def normalise(x, peak_dbfs=PEAK_DBFS, edge_fade=True):
    x = x - np.mean(x, axis=0)
    if edge_fade:
        # removing DC can lift the ends off zero: bring them back down
        x = fades(x, 0.001, 0.002)
    p = np.max(np.abs(x))
    return x * (10 ** (peak_dbfs / 20.0) / p) if p > 0 else x


# ------------------------------------------------------------------ loudness
def _biquad_response(b, a, n_fft, sr):
    z = np.exp(-2j * np.pi * np.fft.rfftfreq(n_fft, 1.0 / sr) / sr)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weight(x, sr=SR):
    """The ear-like weighting of loudness meters (a +4 dB shelf above 1.5 kHz, a 38 Hz
    high-pass), applied in the frequency domain: loudness only needs the magnitude."""
    def shelf():
        g, q, fc = 4.0, 1 / np.sqrt(2), 1500.0
        a_, w0 = 10 ** (g / 40), 2 * np.pi * fc / sr
        al, c, r = np.sin(w0) / (2 * q), np.cos(w0), 2 * np.sqrt(10 ** (g / 40)) * np.sin(w0) / (2 * q)
        b = [a_ * ((a_ + 1) + (a_ - 1) * c + r), -2 * a_ * ((a_ - 1) + (a_ + 1) * c), a_ * ((a_ + 1) + (a_ - 1) * c - r)]
        a = [(a_ + 1) - (a_ - 1) * c + r, 2 * ((a_ - 1) - (a_ + 1) * c), (a_ + 1) - (a_ - 1) * c - r]
        return b, a

    def highpass_38():
        w0, q = 2 * np.pi * 38.0 / sr, 0.5
        al, c = np.sin(w0) / (2 * q), np.cos(w0)
        return [(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + al, -2 * c, 1 - al]

    n = len(x)
    size = 1 << (2 * n - 1).bit_length()
    h = _biquad_response(*shelf(), size, sr) * _biquad_response(*highpass_38(), size, sr)
    return np.fft.irfft(np.fft.rfft(x, size, axis=0) * (h[:, None] if x.ndim > 1 else h), size, axis=0)[:n]


def loudness_lufs(x, sr=SR):
    """Integrated loudness in LUFS: 400 ms blocks, 75 % overlap, the absolute (-70) and the
    relative (-10 LU) gates. A sound shorter than a block is one block of its own length."""
    y = k_weight(x if x.ndim > 1 else x[:, None], sr)
    blk, hop = int(0.4 * sr), int(0.1 * sr)
    if len(y) <= blk:
        return -0.691 + 10 * np.log10(np.sum(np.mean(y ** 2, axis=0)) + 1e-12)
    z = np.array([np.sum(np.mean(y[i:i + blk] ** 2, axis=0)) for i in range(0, len(y) - blk + 1, hop)])
    lk = -0.691 + 10 * np.log10(z + 1e-12)
    above = z[lk > -70]
    gate = -0.691 + 10 * np.log10(above.mean()) - 10
    return -0.691 + 10 * np.log10(z[(lk > -70) & (lk > gate)].mean())


def to_int16(x):
    return np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")


def write_wav(path_out, x, sr=SR):
    """x: float mono (n,) or stereo (n, 2), already normalised."""
    os.makedirs(os.path.dirname(path_out), exist_ok=True)
    data = to_int16(x)
    ch = 1 if data.ndim == 1 else data.shape[1]
    with wave.open(path_out, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data.tobytes())


def read_wav(path_in):
    with wave.open(path_in, "rb") as w:
        sr, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return sr, (data.reshape(-1, ch) if ch > 1 else data)


def check(name, x, sr, min_s, max_s, peak_dbfs=PEAK_DBFS, tol_db=0.6):
    """Numbers that stand in for listening: length, peak, DC, clipping, clicks at the ends."""
    mono = x if x.ndim == 1 else x.mean(axis=1)
    dur = len(mono) / sr
    peak = np.max(np.abs(x))
    peak_db = 20 * np.log10(peak) if peak > 0 else -120
    dc = float(np.max(np.abs(np.mean(x, axis=0))))
    clipped = int(np.sum(np.abs(x) >= 32766 / 32768.0))
    edge = float(max(np.max(np.abs(x[:8])), np.max(np.abs(x[-8:]))))
    problems = []
    if not (min_s <= dur <= max_s):
        problems.append("length %.3f s not in [%.3f, %.3f]" % (dur, min_s, max_s))
    if abs(peak_db - peak_dbfs) > tol_db:
        problems.append("peak %.2f dBFS, want %.1f" % (peak_db, peak_dbfs))
    if dc > 0.002:
        problems.append("DC offset %.4f" % dc)
    if clipped:
        problems.append("%d clipped samples" % clipped)
    if edge > 0.01:
        problems.append("starts/ends at %.3f: would click" % edge)
    line = "%-14s %6.3f s  peak %6.2f dBFS  dc %.5f" % (name, dur, peak_db, dc)
    return line, problems


# ------------------------------------------------------------------ pictures of sounds
def _cmap(v):
    stops = np.array([[16, 16, 32], [60, 30, 110], [180, 50, 90], [245, 140, 40], [252, 240, 170]], dtype=np.float64)
    v = np.clip(v, 0, 1) * (len(stops) - 1)
    i = np.minimum(v.astype(int), len(stops) - 2)
    f = (v - i)[..., None]
    return (stops[i] * (1 - f) + stops[i + 1] * f).astype(np.uint8)


def plot(path_png, x, sr, title):
    """Waveform on top, spectrogram (0-12 kHz, log magnitude) below."""
    from PIL import Image, ImageDraw, ImageFont
    mono = x if x.ndim == 1 else x.mean(axis=1)
    W, WH, SH = 900, 160, 260
    img = Image.new("RGB", (W, 30 + WH + SH + 20), "#FFFFFF")
    d = ImageDraw.Draw(img)
    f = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14)
    d.text((8, 7), title, fill="#222222", font=f)
    n = len(mono)
    cols = np.array_split(mono, W)
    mid = 30 + WH // 2
    d.line([(0, mid), (W, mid)], fill="#DDDDDD")
    lim = 10 ** (PEAK_DBFS / 20.0)
    for yy in (mid - int(lim * WH / 2), mid + int(lim * WH / 2)):
        d.line([(0, yy), (W, yy)], fill="#F3C0C0")
    for i, c in enumerate(cols):
        if len(c):
            d.line([(i, mid - c.max() * WH / 2), (i, mid - c.min() * WH / 2)], fill="#E53935")
    nfft = 1024 if n > 8192 else 256
    hop = max(1, (n - nfft) // W) if n > nfft else 1
    frames = []
    win = np.hanning(nfft)
    for i in range(W):
        s = min(i * hop, max(0, n - nfft))
        seg = mono[s:s + nfft]
        if len(seg) < nfft:
            seg = np.pad(seg, (0, nfft - len(seg)))
        frames.append(np.abs(np.fft.rfft(seg * win)))
    mag = np.array(frames).T
    top_bin = int(12000 / (sr / nfft))
    mag = mag[:top_bin]
    db = 20 * np.log10(mag + 1e-9)
    db = (db - (db.max() - 80)) / 80
    rgb = _cmap(db[::-1])
    sp = Image.fromarray(rgb, "RGB").resize((W, SH), Image.BILINEAR)
    img.paste(sp, (0, 30 + WH + 10))
    d.text((4, 30 + WH + 12), "12 kHz", fill="#FFFFFF", font=f)
    d.text((W - 80, 30 + WH + SH - 8), "%.2f s" % (n / sr), fill="#FFFFFF", font=f)
    os.makedirs(os.path.dirname(path_png), exist_ok=True)
    img.save(path_png, optimize=True)
