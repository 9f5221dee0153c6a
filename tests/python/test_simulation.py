"""The Python module against `vantor sim`: the same inputs fly the same, to the last digit."""
import csv
import math

import pytest

import vantor
from conftest import DEMO, ROOT, run_sim

# A cold start to a climb: every kind of event the timeline knows (set, ramp, press).
EVENTS = [
    (0.0, "axis", "Throttle", -1.0, 0.0),
    (0.0, "axis", "Collective", -1.0, 0.0),
    (1.0, "button", "Start Engine", 0.0, 0.0),
    (12.0, "axis", "Throttle", 1.0, 4.0),
    (25.0, "axis", "Collective", 0.6, 3.0),
    (29.0, "axis", "Pitch", 0.1, 0.0),
    (30.0, "axis", "Pitch", 0.0, 0.5),
]
SECONDS = 32.0


def fly(sim, events, seconds, every_step=None):
    """Feeds events at their times, stepping in between; returns the observations of every step."""
    step = 0.02
    pending = sorted(events)
    rows = []
    total = int(round(seconds / step))
    for i in range(total):
        while pending and pending[0][0] <= i * step + 1e-9:
            _, kind, name, value, ramp = pending.pop(0)
            if kind == "axis":
                sim.set_axis(name, value, ramp=ramp)
            else:
                sim.press(name)
        sim.step()
        if every_step is not None:
            rows.append(sim.observe_values())
    return rows


def write_timeline(path, events, times):
    with open(path, "w") as f:
        f.write("events:\n")
        for (_, kind, name, value, ramp), t in zip(events, times):
            if kind == "axis":
                f.write(f"  - {{t: {t!r}, axis: {name}, value: {value!r}, ramp: {ramp!r}}}\n")
            else:
                f.write(f"  - {{t: {t!r}, button: {name}}}\n")


def test_matches_a_timeline_run_step_for_step(tmp_path):
    sim = vantor.Simulation(DEMO)
    # The exact game times the module stamps on the events, so the file holds the same numbers.
    times = []
    step = 0.02
    pending = list(EVENTS)
    rows = []
    for i in range(int(round(SECONDS / step))):
        while pending and pending[0][0] <= i * step + 1e-9:
            _, kind, name, value, ramp = pending.pop(0)
            times.append(sim.time)
            if kind == "axis":
                sim.set_axis(name, value, ramp=ramp)
            else:
                sim.press(name)
        sim.step()
        rows.append(sim.observe_values())
    timeline = tmp_path / "flight.yaml"
    write_timeline(timeline, EVENTS, times)
    trace = tmp_path / "flight.csv"
    name = sim.summary()["objects"].keys()
    (observed,) = name
    summary = run_sim(DEMO, "--input", timeline, "--seconds", SECONDS, "--trace", observed, "--csv", trace)

    ours = sim.summary()
    assert ours["steps"] == summary["steps"]
    assert ours["objects"] == summary["objects"]  # the final pose, to the last digit
    assert ours["aircraft"] == summary["aircraft"]
    with open(trace) as f:
        reader = csv.reader(f)
        header = next(reader)
        columns = [h[len(observed) + 1:] if h.startswith(observed + ".") else h for h in header[1:]]
        assert columns == sim.observation_names
        for k, (row, values) in enumerate(zip(reader, rows)):
            assert row[1:] == [f"{v:.6g}" for v in values], f"step {k}"
    # It really flew: lifted off under the collective.
    assert ours["objects"][observed]["position"][1] > 3.0


def test_reset_gives_the_same_run_twice():
    sim = vantor.Simulation(DEMO)
    fly(sim, EVENTS, 27.0)
    first = sim.summary()
    sim.reset()
    assert sim.time == 0.0 and sim.steps == 0
    fly(sim, EVENTS, 27.0)
    assert sim.summary() == first


def test_two_simulations_in_one_process_do_not_disturb_each_other():
    alone = vantor.Simulation(DEMO)
    fly(alone, EVENTS, 27.0)
    expected = alone.summary()

    a = vantor.Simulation(DEMO)
    b = vantor.Simulation(DEMO)
    b_events = [(0.0, "button", "Start Engine", 0.0, 0.0), (0.5, "axis", "Throttle", 1.0, 0.0),
                (3.0, "axis", "Roll", 1.0, 0.0)]
    pa, pb = sorted(EVENTS), sorted(b_events)
    for i in range(int(round(27.0 / 0.02))):
        for sim, pending in ((a, pa), (b, pb)):
            while pending and pending[0][0] <= i * 0.02 + 1e-9:
                _, kind, name, value, ramp = pending.pop(0)
                sim.set_axis(name, value, ramp=ramp) if kind == "axis" else sim.press(name)
            sim.step()
    assert a.summary() == expected
    assert b.summary() != expected
    assert b.time == a.time


def test_observation_as_dict_and_numpy_record():
    sim = vantor.Simulation(DEMO)
    sim.step(10)
    obs = sim.observe()
    record = sim.observe_array()
    assert list(record.dtype.names) == sim.observation_names
    for name in ("px", "py", "pz", "currentAltitude", "verticalSpeed"):
        assert name in obs
        assert record[name] == obs[name]
    # Resting on its skids: the reference point 1.2 m above the ground.
    assert obs["py"] == pytest.approx(1.2, abs=0.1)


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda s: s.set_axis("Throttel", 1.0), "unknown axis 'Throttel'"),
        (lambda s: s.press("Start Engines"), "unknown button 'Start Engines'"),
        (lambda s: s.set_stick("left", 0.0, 0.0), "unknown stick 'left'"),
        (lambda s: s.set_axis("Throttle", math.nan), "must be a finite number"),
        (lambda s: s.set_axis("Throttle", 1.0, ramp=math.inf), "must be a finite number"),
        (lambda s: s.set_stick("sol", 0.0, math.inf), "must be a finite number"),
        (lambda s: s.press("Start Engine", hold=math.nan), "must be a finite number"),
    ],
)
def test_bad_inputs_raise_with_a_clear_message(call, message):
    sim = vantor.Simulation(DEMO)
    with pytest.raises(vantor.SimulationError, match=message):
        call(sim)
    sim.step()  # the simulation is still usable


def test_bad_scenes_raise_with_file_and_line(tmp_path):
    with pytest.raises(vantor.SimulationError, match="scene not found"):
        vantor.Simulation(str(tmp_path / "missing.yaml"))
    bad = tmp_path / "bad.yaml"
    bad.write_text("scene: bad\nobjects:\n  - name: Box\n    components:\n      - type: BoxColider\n")
    with pytest.raises(vantor.SimulationError) as e:
        vantor.Simulation(str(bad))
    assert any(p.startswith(f"{bad}:5:") for p in e.value.problems), e.value.problems
    assert "BoxColider" in str(e.value)
    with pytest.raises(vantor.SimulationError, match="level must be 0 or more"):
        vantor.Simulation(DEMO, level=-2)


def test_opens_an_aircraft_prefab_alone():
    sim = vantor.Simulation(str(ROOT / "assets" / "aircraft" / "utility.yaml"))
    sim.step(25)
    # Nothing beneath it: it falls freely.
    assert sim.observe()["py"] < -1.0
