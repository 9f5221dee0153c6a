#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/ as 16-bit mono WAV files.

Every sound is made here from sines, noise and envelopes (Python's standard library only, fixed random
seeds), so the files are reproducible and owe nothing to recordings:

  rotor.wav     2 s loop   blade chop: filtered noise pulsed at 18 chops per second over a low hum
  turbine.wav   2 s loop   turbine whine: harmonics of 1.6 kHz with a slow beat, plus a hiss
  ignition.wav  4 s        starter whir rising in pitch, igniter ticks, then the light-off roar
  shutdown.wav  3.5 s      turbine spool-down: the whine falling in pitch and fading, the hiss dying away
  alarm.wav     1 s loop   two-tone warning beeps (880 / 660 Hz)
  success.wav   0.8 s      rising major arpeggio
  failure.wav   1 s        falling phrase
  wind.wav      4 s loop   low-passed noise with a slowly swelling gust
  menu-music.wav 8 s loop  soft chords (A minor, F, C, G), each swelling in and out over two seconds
  explosion.wav 2.5 s      blast: a sharp crack, a low thump and a rumble dying away
  rumble.wav    2 s loop   tyres rolling on rough ground: deep filtered noise with a slow judder
  brake-engage.wav   0.4 s  a hydraulic hiss and a clunk as the brake closes
  brake-release.wav  0.3 s  a shorter, softer hiss as it opens

Loops are whole numbers of their periods and fade noise across the seam, so they repeat without a click.
Usage: scripts/gen_sounds.py [output folder]   (default: assets/sounds beside this script's folder)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak if peak > 0.89 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def seamless(samples, fade_seconds=0.05):
    """Blends the end into the start so a loop has no seam."""
    n = int(fade_seconds * RATE)
    out = samples[:]
    for i in range(n):
        t = i / n
        out[i] = samples[i] * t + samples[len(samples) - n + i] * (1 - t)
    return out[: len(samples) - n]


def rotor():
    seconds, chops = 2.0, 18
    n = int(seconds * RATE)
    body = lowpass(noise(n, 1), 700)
    out = []
    for i in range(n):
        t = i / RATE
        phase = (t * chops) % 1.0
        pulse = math.exp(-phase * 9.0)
        hum = 0.35 * math.sin(2 * math.pi * 36 * t) + 0.15 * math.sin(2 * math.pi * 72 * t)
        out.append(body[i] * 3.0 * pulse + hum * (0.6 + 0.4 * pulse))
    return out


def turbine():
    seconds = 2.0
    n = int(seconds * RATE)
    hiss = lowpass(noise(n, 2), 4000)
    out = []
    for i in range(n):
        t = i / RATE
        beat = 1.0 + 0.15 * math.sin(2 * math.pi * 2 * t)
        whine = sum(a * math.sin(2 * math.pi * f * t) for f, a in ((1600, 0.5), (3200, 0.2), (800, 0.25)))
        out.append(whine * beat * 0.5 + hiss[i] * 0.25)
    return out


def ignition():
    seconds = 4.0
    n = int(seconds * RATE)
    roar = lowpass(noise(n, 3), 900)
    out, phase = [], 0.0
    rng = random.Random(4)
    ticks = set(int(t * RATE) for t in [0.4 + 0.23 * k for k in range(9)])
    tick_left = 0
    for i in range(n):
        t = i / RATE
        f = 300 + 1300 * min(1.0, t / 3.0) ** 1.5
        phase += 2 * math.pi * f / RATE
        whir = 0.35 * math.sin(phase) * min(1.0, t / 0.3)
        if i in ticks:
            tick_left = int(0.01 * RATE)
        tick = rng.uniform(-1, 1) * 0.8 if tick_left > 0 else 0.0
        tick_left = max(0, tick_left - 1)
        light = max(0.0, min(1.0, (t - 2.2) / 0.4)) * (1.0 - max(0.0, (t - 3.6) / 0.4))
        out.append(whir + tick + roar[i] * 1.6 * light)
    return out


def shutdown():
    seconds = 3.5
    n = int(seconds * RATE)
    hiss = lowpass(noise(n, 6), 3000)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        fall = math.exp(-t / 1.2)  # spool speed decays roughly exponentially
        phase += 2 * math.pi * (200 + 1400 * fall) / RATE
        whine = 0.5 * math.sin(phase) + 0.2 * math.sin(2 * phase) + 0.25 * math.sin(0.5 * phase)
        fade = fall * min(1.0, (seconds - t) / 0.3)
        out.append((whine * 0.5 + hiss[i] * 0.25 * fall) * fade)
    return out


def alarm():
    out = []
    for i in range(int(1.0 * RATE)):
        t = i / RATE
        f = 880 if t < 0.5 else 660
        local = t % 0.5
        env = min(1.0, local / 0.01) * (1.0 if local < 0.4 else max(0.0, 1 - (local - 0.4) / 0.02))
        out.append(env * (0.6 * math.sin(2 * math.pi * f * t) + 0.2 * math.sin(2 * math.pi * 3 * f * t)))
    return out


def phrase(notes, note_seconds):
    out = []
    for k, f in enumerate(notes):
        for i in range(int(note_seconds * RATE * (2.0 if k == len(notes) - 1 else 1.0))):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-t * 3.0)
            out.append(env * (0.6 * math.sin(2 * math.pi * f * t) + 0.15 * math.sin(2 * math.pi * 2 * f * t)))
    return out


def wind():
    seconds = 4.0
    n = int((seconds + 0.05) * RATE)
    base = lowpass(lowpass(noise(n, 5), 500), 500)
    out = []
    for i in range(n):
        t = i / RATE
        gust = 0.6 + 0.4 * math.sin(2 * math.pi * t / seconds) ** 2
        out.append(base[i] * 4.0 * gust)
    return seamless(out)


def menu_music():
    chord_seconds = 2.0
    chords = [[220.00, 261.63, 329.63], [174.61, 220.00, 261.63], [196.00, 261.63, 329.63], [196.00, 246.94, 293.66]]
    out = []
    for i in range(int(RATE * chord_seconds * len(chords))):
        t = i / RATE
        index = int(t // chord_seconds)
        # A raised-cosine swell is zero at each chord's edges, so chords (and the loop) join without a click.
        swell = 0.5 - 0.5 * math.cos(2 * math.pi * (t - index * chord_seconds) / chord_seconds)
        value = 0.0
        for f in chords[index]:
            phase = 2 * math.pi * f * t
            value += math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase)
        out.append(0.18 * swell * value / len(chords[index]))

    return out


def explosion():
    seconds = 2.5
    n = int(seconds * RATE)
    crack = noise(n, 7)
    rumble = lowpass(lowpass(noise(n, 8), 250), 250)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        snap = crack[i] * math.exp(-t / 0.03)
        thump = math.sin(2 * math.pi * (55 - 20 * min(1.0, t / 0.5)) * t) * math.exp(-t / 0.25)
        roll = rumble[i] * 6.0 * math.exp(-t / 0.7)
        fade = min(1.0, (seconds - t) / 0.2)
        out.append(attack * (0.8 * snap + 0.7 * thump + roll) * fade)
    return out


def rumble():
    seconds = 2.0
    n = int((seconds + 0.05) * RATE)
    base = lowpass(lowpass(noise(n, 6), 180), 180)
    out = []
    for i in range(n):
        t = i / RATE
        judder = 0.75 + 0.25 * math.sin(2 * math.pi * 7 * t)
        out.append(base[i] * 6.0 * judder)
    return seamless(out)


def brake(seconds, seed, clunk):
    n = int(seconds * RATE)
    hiss = lowpass(noise(n, seed), 3000)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.01) * math.exp(-t * 9.0)
        thud = clunk * math.exp(-t * 40.0) * math.sin(2 * math.pi * 90 * t)
        out.append(hiss[i] * 0.5 * env + thud)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    sounds = {
        "rotor.wav": rotor(),
        "turbine.wav": turbine(),
        "ignition.wav": ignition(),
        "shutdown.wav": shutdown(),
        "alarm.wav": alarm(),
        "success.wav": phrase([523.25, 659.25, 783.99, 1046.5], 0.16),
        "failure.wav": phrase([659.25, 587.33, 523.25, 440.0], 0.2),
        "wind.wav": wind(),
        "menu-music.wav": menu_music(),
        "explosion.wav": explosion(),
        "rumble.wav": rumble(),
        "brake-engage.wav": brake(0.4, 7, 0.8),
        "brake-release.wav": brake(0.3, 8, 0.0),
    }
    for name, samples in sounds.items():
        write(os.path.join(folder, name), samples)
        print(f"{name}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
