"""Headless Vantor simulations for closed-loop control from Python.

    import vantor
    sim = vantor.Simulation("assets/scenes/demo.yaml")
    sim.press("Start Engine")
    sim.set_axis("Throttle", 1.0)
    sim.step(500)                      # 500 fixed steps of 0.02 s
    print(sim.observe()["currentAltitude"])

Inputs are named as in assets/input.yaml. Each Simulation is independent: several may run in one process.
Bad scenes, unknown input names and non-finite values raise SimulationError (a ValueError) whose
message and `problems` list give the `FILE:LINE:COL: message` lines that `vantor check` prints.
"""
from ._vantor import Simulation, SimulationError

__all__ = ["Simulation", "SimulationError", "observe", "observe_array"]


def observe(sim):
    """The observation as a dict of name -> float."""
    return dict(zip(sim.observation_names, sim.observe_values()))


def observe_array(sim):
    """The observation as a numpy record with one named float64 field per value."""
    import numpy as np

    names = sim.observation_names
    return np.array(tuple(sim.observe_values()), dtype=[(n, "f8") for n in names])


Simulation.observe = observe
Simulation.observe_array = observe_array
