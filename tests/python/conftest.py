import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEMO = str(ROOT / "assets" / "scenes" / "demo.yaml")


def vantor_binary():
    return os.environ.get("VANTOR_BINARY", str(ROOT / "build" / "release" / "vantor"))


def run_sim(*args):
    """Runs `vantor sim` and returns its JSON summary line."""
    out = subprocess.run([vantor_binary(), "sim", *map(str, args)], capture_output=True, text=True, check=True)
    return json.loads(out.stdout.strip().splitlines()[-1])


@pytest.fixture
def demo():
    return DEMO
