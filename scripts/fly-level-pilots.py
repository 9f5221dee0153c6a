#!/usr/bin/env python3
"""Writes assets/timelines/levels/level-N.yaml: for every layout of the city a scripted pilot that flies it
the way the level intends (climb to a height clear of the route, a direct transit that slows down early,
a hover over the pad turned to its heading, a slow final descent, a hold on the pad).

The pilot is flown closed-loop against the real flight model through the Python module, and each control
change it makes becomes a timeline event at that moment. The simulation is deterministic, so the written
timeline, played by `vantor sim assets/scenes/city.yaml --level N --input level-N.yaml`, flies exactly the
same flight. Rerun this after a change to the aircraft or the town:

    cmake --build --preset release --target _vantor
    PYTHONPATH=build/release/python scripts/fly-level-pilots.py [LEVEL...]
"""
import math
import runpy
import sys
from pathlib import Path
from types import SimpleNamespace

import vantor

ROOT = Path(__file__).resolve().parent.parent
# The town's layouts and buildings, from the script that writes the city scene (its name has a dash).
city = SimpleNamespace(**runpy.run_path(str(ROOT / "scripts/make-city-scene.py")))

DEBUG = False
STEP = 0.02
CONTROL_STEPS = 5           # the pilot looks and moves the controls every 0.1 s
REFERENCE_HEIGHT = city.REFERENCE_HEIGHT
HOVER_COLLECTIVE = 0.43     # axis value near the hover, a starting point for the integral


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def wrap180(a):
    return (a + 180) % 360 - 180


def route_clearance(level):
    """Height that clears every building within 20 m of the straight route, and the pad's roof."""
    (sx, sz), (px, pz) = level["start"], level["pad"]
    highest = 0.0
    for b in city.building_boxes():
        x, z, half, h = b
        # Distance from the box centre to the route segment, less the box's half size.
        dx, dz = px - sx, pz - sz
        length2 = dx * dx + dz * dz
        t = clamp(((x - sx) * dx + (z - sz) * dz) / length2, 0, 1) if length2 else 0
        d = math.hypot(x - (sx + t * dx), z - (sz + t * dz)) - half * math.sqrt(2)
        if d < 20:
            highest = max(highest, h)
    return max(12.0, highest + 10, level.get("roof", 0) + 10)


class Pilot:
    def __init__(self, index, level):
        self.level = level
        self.sim = vantor.Simulation(str(ROOT / "assets/scenes/city.yaml"), level=index)
        self.events = []
        self.axes = {}
        self.pad = level["pad"]
        self.ground = level.get("roof", 0)
        self.cruise = route_clearance(level)
        distance = math.dist(level["start"], level["pad"])
        self.cruise_speed = 15.0 if distance > 150 else 12.0 if distance > 100 else 8.0
        self.collective_trim = HOVER_COLLECTIVE
        self.pitch_trim = 0.0
        self.roll_trim = 0.0
        self.last_attitude = (0.0, 0.0)

    def set(self, axis, value, ramp=0.0):
        value = round(value, 3)
        if self.axes.get(axis) == value:
            return
        self.axes[axis] = value
        self.sim.set_axis(axis, value, ramp)
        event = {"t": self.sim.time, "axis": axis, "value": value}
        if ramp:
            event["ramp"] = ramp
        self.events.append(event)

    def press(self, button):
        self.sim.press(button)
        self.events.append({"t": self.sim.time, "button": button})

    def wait(self, seconds):
        self.sim.step(int(round(seconds / STEP)))

    def state(self):
        o = self.sim.observe()
        return o

    def cold_start(self):
        self.set("Throttle", -1)
        self.set("Collective", -1)
        self.wait(1)
        self.press("Start Engine")
        self.wait(11)
        self.set("Throttle", 1, 4)
        self.wait(14)

    def fly(self):
        if self.level.get("cold"):
            self.cold_start()
        self.set("Collective", 0.0)
        self.set("Pitch", 0.0)
        self.set("Roll", 0.0)
        self.set("Rudder", 0.0)
        self.wait(1)
        phase = "climb"
        altitude_target = self.cruise
        integral_v = 0.0
        integral_f = integral_r = integral_y = 0.0
        settled = 0
        start = self.sim.time
        while self.sim.time - start < 240:
            o = self.state()
            x, y, z = o["px"], o["py"], o["pz"]
            vx, vy, vz = o["vx"], o["vy"], o["vz"]
            heading = o["ry"]
            h = math.radians(heading)
            fwd = (math.sin(h), math.cos(h))
            right = (math.cos(h), -math.sin(h))
            height = y - REFERENCE_HEIGHT - self.ground     # skids above the pad's surface
            dx, dz = self.pad[0] - x, self.pad[1] - z
            dist = math.hypot(dx, dz)

            # Where to go and how fast: nowhere until clear of the route's obstacles, then straight at the
            # pad, slowing at 0.5 m/s^2 so as to arrive at rest.
            if phase == "climb" and y - REFERENCE_HEIGHT > self.cruise - 3:
                phase = "transit"
            if phase == "climb":
                want = (0.0, 0.0)
            else:
                speed = min(self.cruise_speed, math.sqrt(2 * 0.5 * dist), 0.5 * dist)
                want = (dx / dist * speed, dz / dist * speed) if dist > 1e-6 else (0.0, 0.0)
            # Heading: towards the pad on the way, the pad's own heading over it.
            if dist > 25 and phase != "climb":
                heading_target = math.degrees(math.atan2(dx, dz))
            elif dist > 25:
                heading_target = self.level["heading"] if phase == "climb" else heading
            else:
                heading_target = self.level["pad_heading"]
            heading_error = wrap180(heading_target - heading)

            if phase == "transit" and dist < 0.2 and math.hypot(vx, vz) < 0.15 and abs(heading_error) < 2.5:
                settled += 1
                if settled >= 5:
                    phase = "descend"
            else:
                settled = 0 if phase == "transit" else settled

            # Collective: a vertical-speed loop on a climb or descent rate chosen by the phase.
            if phase == "descend":
                climb = -clamp(height / 4, 0.4, 3.0)
            else:
                climb = clamp(0.6 * (altitude_target + self.ground + REFERENCE_HEIGHT - y), -2.5, 3.0)
            error_v = climb - vy
            integral_v = clamp(integral_v + error_v * CONTROL_STEPS * STEP * 0.04, -0.3, 0.3)
            collective = clamp(self.collective_trim + 0.12 * error_v + integral_v, -0.3, 0.8)

            # Cyclic: the stick moves the attitude at a rate, so an attitude loop (nose down and right bank
            # positive, degrees) under a velocity loop in body axes, with slow integrals for trim and wind.
            ex, ez = want[0] - vx, want[1] - vz
            err_f = ex * fwd[0] + ez * fwd[1]
            err_r = ex * right[0] + ez * right[1]
            dt = CONTROL_STEPS * STEP
            # Near the pad the trim is found faster: the hover has to hold within a few centimetres.
            ki = 0.4 if dist < 5 else 0.1
            integral_f = clamp(integral_f + err_f * dt * ki, -6, 6)
            integral_r = clamp(integral_r + err_r * dt * ki, -6, 6)
            nose_down = wrap180(o["rx"])
            bank = -wrap180(o["rz"])
            pitch_rate = (nose_down - self.last_attitude[0]) / dt
            roll_rate = (bank - self.last_attitude[1]) / dt
            self.last_attitude = (nose_down, bank)
            nose_target = clamp(4.0 * err_f + integral_f, -12, 12)
            bank_target = clamp(4.0 * err_r + integral_r, -10, 10)
            pitch = clamp(0.1 * (nose_target - nose_down) - 0.04 * pitch_rate, -0.6, 0.6)
            roll = clamp(0.1 * (bank_target - bank) - 0.04 * roll_rate, -0.6, 0.6)
            # Pedals: the tail rotor's torque trim changes with power, so the heading loop has an integral.
            integral_y = clamp(integral_y + heading_error * dt * 0.02, -0.4, 0.4)
            rudder = clamp(0.03 * heading_error - 0.01 * o["yawRate"] + integral_y, -0.5, 0.5)

            if DEBUG and int(self.sim.time * 5) % 5 == 0:
                print(f"{self.sim.time:6.1f} {phase:8s} pos ({x:7.2f} {y:6.2f} {z:7.2f}) v ({vx:5.2f} {vy:5.2f} {vz:5.2f}) "
                      f"hdg {heading:6.1f} pit {o['rx']:6.1f} rol {o['rz']:6.1f} | c {collective:5.2f} p {pitch:5.2f} "
                      f"r {roll:5.2f} y {rudder:5.2f} dist {dist:6.1f}")
            if phase == "descend" and height < 0.08 and abs(vy) < 0.3:
                break
            self.set("Collective", collective)
            self.set("Pitch", pitch)
            self.set("Roll", roll)
            self.set("Rudder", rudder)
            self.sim.step(CONTROL_STEPS)

        # Down: collective to the bottom, cyclic and pedals centred, and a hold well past the 4 s countdown.
        self.set("Collective", -1, 1.0)
        self.set("Pitch", 0.0, 0.5)
        self.set("Roll", 0.0, 0.5)
        self.set("Rudder", 0.0, 0.5)
        self.wait(6.0)
        self.events.append({"t": self.sim.time, "axis": "Collective", "value": -1})
        return self.sim.summary()

    def write(self, index):
        path = ROOT / f"assets/timelines/levels/level-{index}.yaml"
        path.parent.mkdir(parents=True, exist_ok=True)
        lines = [f"# {self.level['title']}: {self.level['brief']}",
                 "# A scripted pilot for `vantor sim assets/scenes/city.yaml --level "
                 f"{index} --input THIS`, written by scripts/fly-level-pilots.py (rerun it after changing the",
                 "# aircraft or the town). It climbs clear of the route, flies straight at the pad slowing down",
                 "# early, hovers over it on its heading, descends slowly and holds the landing.",
                 "events:"]
        for e in self.events:
            fields = ", ".join(f"{k}: {v}" for k, v in e.items())
            lines.append(f"  - {{{fields}}}")
        path.write_text("\n".join(lines) + "\n")


def main(selected):
    global DEBUG
    DEBUG = "-v" in sys.argv
    for index, level in enumerate(city.LEVELS):
        if selected and index not in selected:
            continue
        pilot = Pilot(index, level)
        summary = pilot.fly()
        pilot.write(index)
        lv = summary.get("level", {})
        print(f"level {index}: {lv.get('outcome')} stars {lv.get('stars')} collisions {lv.get('collisions')} "
              f"t {summary.get('sim_seconds'):.1f} s, cruise {pilot.cruise:.0f} m, {len(pilot.events)} events",
              flush=True)


if __name__ == "__main__":
    main({int(a) for a in sys.argv[1:] if a.isdigit()})
