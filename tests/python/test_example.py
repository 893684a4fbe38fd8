"""The example under examples/ keeps working."""

import os
import re
import subprocess
import sys

from conftest import EXAMPLES_DIR


def test_the_random_agent_plays_the_demo_and_prints_its_rate(demo):
    result = subprocess.run(
        [sys.executable, str(EXAMPLES_DIR / "random_agent.py"), demo, "--steps", "1200"],
        capture_output=True, text=True, timeout=120, env=dict(os.environ))
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert re.fullmatch(r"1200 steps in [0-9.]+ s: [0-9]+ steps per second, [0-9]+ frames per second",
                        lines[0]), result.stdout
    # 3600 frames an episode at 4 a step: the 900th step ends the first.
    assert lines[1] == "1 episodes ended, total reward 0"
