"""From a piece to OGG files: MIDI with mido, rendered by fluidsynth with the General MIDI bank,
cut to a whole number of bars, cleared of rumble and set to one loudness with sox, encoded with
oggenc. A layered piece gives one file per layer, every one the same number of samples long, so
that the game can start them together on the same sample."""
import pathlib
import shutil
import struct
import subprocess
import tempfile

import mido
import numpy as np

import loudness
from score import DRUMS

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
TICKS = 480                 # per beat
TARGET_LUFS = -18.0         # every piece and every layer
PEAK_CEILING_DB = -2.0      # before encoding; the decoded file must stay under -1 dBFS
HIGHPASS_HZ = 40            # leave the lowest octave to the effects' thuds
LOW_SHELF_DB = -2.0         # and keep the bass a little under them
OGG_QUALITY = 3
SYNTH_GAIN = 0.35
# A warm, medium hall: the band sits in a stone room without washing out the rhythm.
FLUID_OPTIONS = ["synth.reverb.room-size=0.55", "synth.reverb.damp=0.35", "synth.reverb.width=0.8",
                 "synth.reverb.level=0.7", "synth.chorus.active=1", "synth.cpu-cores=1",
                 "synth.polyphony=512"]


def midi_file(piece, layer=None):
    mid = mido.MidiFile(type=1, ticks_per_beat=TICKS)
    meta = mido.MidiTrack()
    meta.append(mido.MetaMessage("track_name", name=piece.name, time=0))
    meta.append(mido.MetaMessage("set_tempo", tempo=int(round(60_000_000 / piece.bpm)), time=0))
    meta.append(mido.MetaMessage("time_signature", numerator=piece.beats_per_bar, denominator=4, time=0))
    end_tick = piece.total_bars() * piece.beats_per_bar * TICKS
    meta.append(mido.MetaMessage("end_of_track", time=end_tick))
    mid.tracks.append(meta)
    channels = iter([c for c in range(16) if c != 9])
    for part in piece.parts:
        events = piece.events(part, layer)
        if not events:
            continue
        ch = 9 if part.program == DRUMS else next(channels)
        tr = mido.MidiTrack()
        tr.append(mido.MetaMessage("track_name", name=part.name, time=0))
        setup = [("control_change", dict(control=0, value=0)), ("control_change", dict(control=32, value=0))]
        if part.program != DRUMS:
            setup.append(("program_change", dict(program=part.program)))
        setup += [("control_change", dict(control=7, value=part.volume)),
                  ("control_change", dict(control=10, value=part.pan)),
                  ("control_change", dict(control=91, value=part.reverb)),
                  ("control_change", dict(control=93, value=part.chorus))]
        for kind, kw in setup:
            tr.append(mido.Message(kind, channel=ch, time=0, **kw))
        timeline = []
        form_end = piece.form_bars() * piece.beats_per_bar
        for e in events:
            on = int(round(e.start * TICKS))
            off = int(round(min(e.start + e.length, form_end + piece.beats_per_bar * piece.tail) * TICKS))
            off = max(off, on + 1)
            timeline.append((on, 1, e.pitch, e.velocity))
            timeline.append((off, 0, e.pitch, 0))
        timeline.sort(key=lambda x: (x[0], x[1], x[2]))   # offs before ons at the same tick
        now = 0
        for tick, is_on, p, v in timeline:
            kind = "note_on" if is_on else "note_off"
            tr.append(mido.Message(kind, channel=ch, note=p, velocity=v, time=tick - now))
            now = tick
        tr.append(mido.MetaMessage("end_of_track", time=max(0, end_tick - now)))
        mid.tracks.append(tr)
    return mid


def read_float_wav(path):
    data = pathlib.Path(path).read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
        elif cid == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        raise ValueError(f"{path}: no format or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if bits == 32 and tag in (3, 0xFFFE):
        x = np.frombuffer(body, dtype="<f4")
    elif bits == 16:
        x = np.frombuffer(body, dtype="<i2").astype(np.float32) / 32768.0
    else:
        raise ValueError(f"{path}: {bits}-bit format {tag} not handled")
    return rate, x.reshape(-1, channels)


def write_float_wav(path, x, rate=RATE):
    x = np.ascontiguousarray(x, dtype="<f4")
    frames, channels = x.shape
    body = x.tobytes()
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * 4, channels * 4, 32)
    fact = struct.pack("<I", frames)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(fact) + 8 + len(body)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"fact" + struct.pack("<I", len(fact)) + fact)
        f.write(b"data" + struct.pack("<I", len(body)) + body)


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, cmd))} failed ({r.returncode}): {r.stderr.strip()[-400:]}")
    return r.stdout


def synthesise(mid, wav, tmp):
    mid_path = tmp / (wav.stem + ".mid")
    mid.save(mid_path)
    cmd = ["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", str(SYNTH_GAIN), "-T", "wav", "-O", "float",
           "-F", str(wav)]
    for o in FLUID_OPTIONS:
        cmd += ["-o", o]
    run(cmd + [SOUNDFONT, str(mid_path)])


def fit_length(wav, frames):
    rate, x = read_float_wav(wav)
    if rate != RATE or x.shape[1] != 2:
        raise RuntimeError(f"{wav}: fluidsynth gave {rate} Hz, {x.shape[1]} channels")
    if len(x) < frames:
        x = np.concatenate([x, np.zeros((frames - len(x), 2), dtype=x.dtype)])
    write_float_wav(wav, x[:frames])


def level(raw, out, tmp):
    """Rumble filter and loudness with sox; a gentle limiter only where a peak would pass the
    ceiling. Returns the gain applied in dB."""
    filtered = tmp / (raw.stem + ".hp.wav")
    run(["sox", "-R", "-V1", str(raw), "-e", "floating-point", "-b", "32", str(filtered),
         "highpass", str(HIGHPASS_HZ), "bass", str(LOW_SHELF_DB), "110"])
    _, x = read_float_wav(filtered)
    gain = TARGET_LUFS - loudness.integrated_lufs(x, RATE)
    effects = ["gain", f"{gain:.4f}"]
    over = loudness.peak_dbfs(x) + gain - PEAK_CEILING_DB
    if over > 0:
        # Soft limiting of the rare loudest hits, look-ahead 5 ms: the level of everything under
        # -8 dB below the ceiling is untouched, so the integrated loudness barely moves.
        c = PEAK_CEILING_DB
        effects += ["compand", "0.002,0.15", f"6:{c - 8:.1f},{c - 8:.1f},{c + over:.1f},{c - 0.3:.1f}",
                    "0", str(c - 8), "0.005"]
    run(["sox", "-R", "-V1", str(filtered), "-e", "floating-point", "-b", "32", str(out)] + effects)
    return gain


def encode(wav, ogg, title):
    run(["oggenc", "-Q", "-q", str(OGG_QUALITY), "--serial", "1", "-t", title, "-a", "Staffbound",
         "-o", str(ogg), str(wav)])


def render_piece(piece, out_dir, keep_midi=None):
    """Writes the piece's files; returns {file name: gain in dB}."""
    out_dir = pathlib.Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    frames = piece.frames(RATE)
    results = {}
    with tempfile.TemporaryDirectory(prefix="sb_music_") as t:
        tmp = pathlib.Path(t)
        targets = [(f"{piece.name}_layer_{i}", i) for i in range(piece.layers)] if piece.layers else [(piece.name, None)]
        for stem, layer in targets:
            mid = midi_file(piece, layer)
            if keep_midi:
                pathlib.Path(keep_midi).mkdir(parents=True, exist_ok=True)
                mid.save(pathlib.Path(keep_midi) / f"{stem}.mid")
            raw = tmp / f"{stem}.wav"
            synthesise(mid, raw, tmp)
            fit_length(raw, frames)
            final = tmp / f"{stem}.final.wav"
            gain = level(raw, final, tmp)
            fit_length(final, frames)  # sox's filters keep the length; this makes it certain
            encode(final, out_dir / f"{stem}.ogg", piece.title or stem)
            results[f"{stem}.ogg"] = gain
    return results


def have_tools():
    missing = [t for t in ("fluidsynth", "sox", "oggenc") if shutil.which(t) is None]
    if not pathlib.Path(SOUNDFONT).is_file():
        missing.append(SOUNDFONT)
    return missing
