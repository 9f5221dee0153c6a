"""A closed-loop autopilot: lift off from a level's start spot, fly to its pad, hover over it, set down.

    PYTHONPATH=build/release/python python3 examples/hover_and_land.py [LEVEL]

Three nested loops a flight-control engineer would start from: position -> velocity demand -> attitude
demand -> cyclic (the stick moves the attitude at a rate), climb-rate -> collective, heading -> pedals.
Integrators find the trims (the hover lever changes near the ground). Looks and moves the controls every
0.1 s, like a pilot.
"""
import math
import sys

import vantor

SKID_HEIGHT = 1.2  # the aircraft's reference point above its skids


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def wrap(a):
    return (a + 180) % 360 - 180


def land(level=0, scene="assets/scenes/city.yaml", cruise_height=12.0):
    sim = vantor.Simulation(scene, level=level)
    pad = sim.pose(f"Levels/Level{level}/Manager")
    (px, py, pz), pad_heading = pad["position"], pad["euler"][1]
    climbing, descending, trim_c, trim_f, trim_r, trim_y = True, False, 0.43, 0.0, 0.0, 0.0
    while sim.time < 180 and sim.summary()["level"]["outcome"] == "playing":
        o = sim.observe()
        height = o["py"] - SKID_HEIGHT - py
        h = math.radians(o["ry"])
        dx, dz = px - o["px"], pz - o["pz"]
        dist = math.hypot(dx, dz)
        climbing = climbing and height < cruise_height - 2
        # Velocity demand: none while climbing, then towards the pad, slowing so as to arrive at rest.
        speed = 0.0 if climbing else min(10.0, 0.4 * dist)
        vx, vz = (dx / dist * speed, dz / dist * speed) if dist > 0.01 else (0.0, 0.0)
        err_f = (vx - o["vx"]) * math.sin(h) + (vz - o["vz"]) * math.cos(h)
        err_r = (vx - o["vx"]) * math.cos(h) - (vz - o["vz"]) * math.sin(h)
        descending = descending or (dist < 0.3 and math.hypot(o["vx"], o["vz"]) < 0.2)
        climb = -clamp(height / 4, 0.3, 2.0) if descending else clamp(0.6 * (cruise_height - height), -2, 2.5)
        if descending and height < 0.05:
            sim.set_axis("Collective", -1, ramp=1.0)  # on the skids: lever down, hold for the count
            sim.step(5)
            continue
        ki = 0.04 if dist < 5 else 0.01
        trim_f, trim_r = clamp(trim_f + ki * err_f, -6, 6), clamp(trim_r + ki * err_r, -6, 6)
        nose = clamp(4 * err_f + trim_f, -10, 10) - wrap(o["rx"])
        bank = clamp(4 * err_r + trim_r, -10, 10) + wrap(o["rz"])
        yaw_error = wrap(pad_heading - o["ry"])
        trim_y = clamp(trim_y + 0.002 * yaw_error, -0.4, 0.4)
        trim_c = clamp(trim_c + 0.005 * (climb - o["vy"]), 0.0, 0.7)  # finds the hover lever, in ground effect too
        sim.set_axis("Collective", clamp(trim_c + 0.15 * (climb - o["vy"]), -0.3, 0.8))
        sim.set_axis("Pitch", clamp(0.1 * nose - 0.04 * o["pitchRate"], -0.6, 0.6))
        sim.set_axis("Roll", clamp(0.1 * bank - 0.04 * o["rollRate"], -0.6, 0.6))
        sim.set_axis("Rudder", clamp(0.03 * yaw_error - 0.01 * o["yawRate"] + trim_y, -0.5, 0.5))
        sim.step(5)
    return sim.summary()["level"]


if __name__ == "__main__":
    result = land(int(sys.argv[1]) if len(sys.argv) > 1 else 0)
    print(f"{result['outcome']}: {result['stars']} stars, {result['collisions']} collisions")
