"""The same seed and actions give the same observations bit for bit: in one env, in a vector env,
and in another process. No run depends on files beside it (the battery file)."""

import hashlib
import inspect
import os
import subprocess
import sys

import numpy as np

import zarvex

SCRIPT = """
import sys
import determinism_run
print(determinism_run.digest(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
"""


def digest(rom, kind, seed, steps):
    env = zarvex.Env(rom, observation=kind, noop_max=25)
    env.action_space.seed(seed)
    obs, _ = env.reset(seed=seed)
    sha = hashlib.sha256(obs.tobytes())
    for _ in range(steps):
        obs, reward, terminated, truncated, info = env.step(env.action_space.sample())
        sha.update(obs.tobytes())
        sha.update(repr((reward, terminated, truncated, info)).encode())
    return sha.hexdigest()


def test_one_env_twice_and_two_envs_side_by_side(demo):
    assert digest(demo, "rgb", 3, 150) == digest(demo, "rgb", 3, 150)
    assert digest(demo, "rgb", 3, 150) != digest(demo, "rgb", 4, 150)


def test_another_process_gives_the_same_bits(demo, tmp_path):
    (tmp_path / "determinism_run.py").write_text(
        "import hashlib\nimport zarvex\n" + inspect.getsource(digest))
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [str(tmp_path), os.environ.get("PYTHONPATH", "")]))
    for kind in ("indices", "gray84"):
        result = subprocess.run([sys.executable, "-c", SCRIPT, demo, kind, "11", "120"],
                                capture_output=True, text=True, env=environment, timeout=120)
        assert result.returncode == 0, result.stderr
        assert result.stdout.strip() == digest(demo, kind, 11, 120)


def test_a_vector_env_twice_gives_the_same_bits(demo):
    runs = []
    for threads in (0, 3):
        env = zarvex.VectorEnv(demo, 6, observation="indices", noop_max=25, threads=threads)
        env.action_space.seed(9)
        obs, _ = env.reset(seed=9)
        sha = hashlib.sha256(obs.tobytes())
        for _ in range(80):
            obs, rewards, terminated, truncated, infos = env.step(env.action_space.sample())
            sha.update(obs.tobytes())
        runs.append(sha.hexdigest())
    assert runs[0] == runs[1]


def test_no_battery_file_is_read_or_written(ram_rom, tmp_path):
    # The cartridge counts its starts in battery RAM and shows the count at $0F: read from a
    # battery file beside it, the count would be the file's plus one.
    (tmp_path / "learning_ram.sav").write_bytes(bytes([41]) + bytes(8191))
    before = sorted(os.listdir(tmp_path))
    for _ in range(2):
        env = zarvex.Env(ram_rom, observation="ram")
        env.reset()
        obs, *_ = env.step(0)
        assert obs[0x0F] == 1
        env.close()
        del env
    vector = zarvex.VectorEnv(ram_rom, 3, observation="ram")
    vector.reset(seed=0)
    assert vector.step([0, 0, 0])[0][:, 0x0F].tolist() == [1, 1, 1]
    del vector
    assert sorted(os.listdir(tmp_path)) == before
    assert (tmp_path / "learning_ram.sav").read_bytes()[0] == 41


def test_reset_after_play_is_power_on_again(demo):
    env = zarvex.Env(demo, observation="ram")
    fresh, _ = env.reset()
    first = env.step(zarvex.RIGHT)[0].copy()
    for _ in range(100):
        env.step(zarvex.UP | zarvex.A)
    again, _ = env.reset()
    assert np.array_equal(fresh, again)
    assert np.array_equal(env.step(zarvex.RIGHT)[0], first)
