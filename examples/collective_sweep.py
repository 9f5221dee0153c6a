"""Hover collective trim against take-off mass and field elevation: a parameter sweep over many runs.

Each case starts the default aircraft cold on a field at the given elevation with the given fuel load,
runs it up, lifts off, and lets a small altitude-holding loop find the collective that holds a steady
hover; the trim is the loop's mean lever position over the last seconds. The cases run in parallel on a
Dask cluster: a local one on this machine's cores by default, or any running cluster, unchanged:

    python3 examples/collective_sweep.py                              # this machine's cores
    python3 examples/collective_sweep.py --workers 4
    python3 examples/collective_sweep.py --scheduler tcp://10.0.0.5:8786   # a Dask cluster

(`import vantor` needs the built module on PYTHONPATH: build/release/python.)
"""
import argparse
import itertools
import os
import tempfile

import vantor

# The default aircraft on a flat field; its ground and skids at `elevation`, its cells holding `fuel` (the
# centre cell of 200 kg first, the rest shared by the two side cells).
SCENE = """\
scene: sweep
settings: {{gravity: [0, -9.81, 0], fixedDeltaTime: 0.02}}
objects:
  - name: Ground
    tag: Ground
    position: [0, {ground}, 0]
    components:
      - {{type: BoxCollider, size: [400, 1, 400]}}
  - prefab: aircraft/utility.yaml
    name: Helicopter
    position: [0, {skids}, 0]
    overrides:
      FuelTankCenter: {{VantorFuelTank: {{CurrentAmount: {centre}}}}}
      FuelTankLeft: {{VantorFuelTank: {{CurrentAmount: {side}}}}}
      FuelTankRight: {{VantorFuelTank: {{CurrentAmount: {side}}}}}
"""

HOVER_HEIGHT = 8.0  # m above the field: out of most of the ground effect's help, still low


def trim_collective(fuel_kg, elevation_m):
    """The collective lever (-1 down .. 1 up) that holds a steady hover, with the mass it holds."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sweep.yaml")
        with open(path, "w") as f:
            centre = min(fuel_kg, 200)
            f.write(SCENE.format(ground=elevation_m - 0.5, skids=elevation_m + 1.2, centre=centre,
                                 side=(fuel_kg - centre) / 2))
        sim = vantor.Simulation(path)
    sim.set_axis("Throttle", -1.0)
    sim.set_axis("Collective", -1.0)
    sim.step(50)
    sim.press("Start Engine")
    sim.step(550)
    sim.set_axis("Throttle", 1.0, ramp=4.0)
    sim.step(650)  # rotor at rated speed
    # Altitude hold: a proportional climb demand and an integral on the climb-rate error.
    lever, trace = 0.2, []
    for step in range(2500):
        obs = sim.observe()
        height = obs["currentAltitude"] - elevation_m - 1.2
        climb_demand = max(-1.5, min(1.5, 0.4 * (HOVER_HEIGHT - height)))
        lever += 0.02 * 0.08 * (climb_demand - obs["verticalSpeed"])
        lever = max(-1.0, min(1.0, lever))
        sim.set_axis("Collective", lever)
        sim.step()
        if step >= 2000:
            trace.append(lever)
    return {
        "fuel_kg": fuel_kg,
        "elevation_m": elevation_m,
        "mass_kg": sim.observe()["currentWeight"],
        "collective": sum(trace) / len(trace),
    }


def sweep(client, fuels, elevations):
    cases = list(itertools.product(fuels, elevations))
    futures = client.map(trim_collective, *zip(*cases), pure=False)
    return client.gather(futures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running Dask scheduler (default: a local cluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(), help="local cluster workers")
    args = parser.parse_args()
    from dask.distributed import Client, LocalCluster

    fuels = [100, 250, 400]
    elevations = [0, 1500]
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True))
    with client:
        rows = sweep(client, fuels, elevations)
    print(f"{'fuel kg':>8} {'elevation m':>12} {'mass kg':>8} {'collective':>11}")
    for r in rows:
        print(f"{r['fuel_kg']:>8} {r['elevation_m']:>12} {r['mass_kg']:>8.0f} {r['collective']:>11.4f}")


if __name__ == "__main__":
    main()
