"""Stepping from Python against `vantor sim`: the same 120 s powered hover, timed both ways.

Closed-loop use steps one fixed step at a time and reads the observation every step; that is what is
timed here. Prints both step costs and the overhead; run by `make bench` (release build).
"""
import json
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "build" / "release" / "python"))
import vantor  # noqa: E402

SCENE = str(ROOT / "assets" / "scenes" / "demo.yaml")
TIMELINE = ROOT / "assets" / "timelines" / "powered-hover.yaml"
SECONDS = 120.0
STEPS = int(SECONDS / 0.02)


def timeline_events():
    """The timeline's one-line events ({t: .., axis|button: .., value: .., ramp: ..})."""
    out = []
    for line in TIMELINE.read_text().splitlines():
        line = line.strip()
        if not line.startswith("- {"):
            continue
        fields = dict(part.split(":", 1) for part in line[3:-1].split(","))
        fields = {k.strip(): v.strip() for k, v in fields.items()}
        out.append(fields)
    return out


def python_run():
    sim = vantor.Simulation(SCENE)
    pending = sorted(timeline_events(), key=lambda e: float(e["t"]))
    start = time.perf_counter()
    for i in range(STEPS):
        while pending and float(pending[0]["t"]) <= i * 0.02 + 1e-9:
            e = pending.pop(0)
            if "axis" in e:
                sim.set_axis(e["axis"], float(e["value"]), ramp=float(e.get("ramp", 0)))
            else:
                sim.press(e["button"])
        sim.step()
        sim.observe_values()
    return time.perf_counter() - start


def sim_run():
    out = subprocess.run([str(ROOT / "build" / "release" / "vantor"), "sim", SCENE, "--input", str(TIMELINE),
                          "--seconds", str(SECONDS)], capture_output=True, text=True, check=True)
    return json.loads(out.stdout.strip().splitlines()[-1])["wall_seconds"]


def main():
    py = min(python_run() for _ in range(3))
    native = min(sim_run() for _ in range(3))
    print(f"vantor sim   {native / STEPS * 1e6:8.2f} us per step")
    print(f"Python step  {py / STEPS * 1e6:8.2f} us per step (one step and one observation per call)")
    print(f"overhead     {100 * (py / native - 1):8.1f} %")


if __name__ == "__main__":
    main()
