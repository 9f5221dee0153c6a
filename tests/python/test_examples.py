"""The examples do what their README lines promise."""
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, str(ROOT / "examples"))
import collective_sweep  # noqa: E402


def test_sweep_on_a_local_dask_cluster_matches_the_serial_run():
    distributed = pytest.importorskip("dask.distributed")
    fuels, elevations = [100, 400], [0, 1500]
    serial = [collective_sweep.trim_collective(f, e) for f in fuels for e in elevations]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        parallel = collective_sweep.sweep(client, fuels, elevations)
    assert parallel == serial  # deterministic, to the last digit, whichever worker ran a case
    trim = {(r["fuel_kg"], r["elevation_m"]): r["collective"] for r in serial}
    # More weight or thinner air asks for more collective.
    assert trim[(400, 0)] > trim[(100, 0)]
    assert trim[(100, 1500)] > trim[(100, 0)]
    assert trim[(400, 1500)] > trim[(400, 0)]


def test_autopilot_lands_level_0_with_three_stars():
    sys.path.insert(0, str(ROOT / "examples"))
    import hover_and_land

    result = hover_and_land.land(0, scene=str(ROOT / "assets" / "scenes" / "city.yaml"))
    assert result["outcome"] == "finished", result
    assert result["stars"] == 3
    assert result["collisions"] == 0
