"""Exact states: save and load round trips, initial states from bytes and from a slot's file, and
the same state file format as the window's slots."""

import numpy as np
import pytest

import zarvex

MAGIC_LENGTH = 8


def run(env, actions):
    out = []
    for action in actions:
        obs, reward, terminated, truncated, info = env.step(action)
        out.append((obs.copy(), info["frame"]))
    return out


def pattern(steps):
    return [(zarvex.RIGHT, zarvex.DOWN | zarvex.A, 0, zarvex.UP, zarvex.LEFT)[(k // 7) % 5]
            for k in range(steps)]


def same(first, second):
    return all(np.array_equal(a[0], b[0]) and a[1] == b[1] for a, b in zip(first, second))


def test_a_loaded_state_goes_on_exactly_as_the_run_it_was_saved_from(demo):
    env = zarvex.Env(demo, observation="indices")
    env.reset(seed=0)
    run(env, pattern(50))
    state = env.save_state()
    future = run(env, pattern(80))
    run(env, pattern(33))  # somewhere else entirely
    env.load_state(state)
    assert same(run(env, pattern(80)), future)


def test_a_state_is_the_windows_state_file(demo, tmp_path):
    env = zarvex.Env(demo)
    env.reset()
    run(env, pattern(20))
    state = env.save_state()
    assert isinstance(state, bytes) and len(state) > 64
    slot = tmp_path / "zarvex-demo.st3"
    slot.write_bytes(state)
    other = zarvex.Env(demo)
    other.reset()
    other.load_state(str(slot))
    assert np.array_equal(other.get_ram(), env.get_ram())
    assert np.array_equal(other.get_frame(), env.get_frame())


@pytest.mark.parametrize("as_path", [False, True])
def test_reset_starts_from_the_initial_state(demo, tmp_path, as_path):
    source = zarvex.Env(demo, observation="indices")
    source.reset()
    run(source, pattern(60))
    state = source.save_state()
    shown = source.get_frame().copy()
    future = run(source, pattern(40))
    if as_path:
        (tmp_path / "start.st0").write_bytes(state)
        state = tmp_path / "start.st0"
    env = zarvex.Env(demo, observation="indices", initial_state=state)
    for _ in range(2):
        obs, info = env.reset(seed=1)
        assert np.array_equal(obs, shown)
        assert info["frame"] == 240 and info["episode_frame"] == 0
        assert same(run(env, pattern(40)), future)


def test_reset_with_a_state_in_the_options(demo):
    env = zarvex.Env(demo, observation="ram")
    env.reset()
    run(env, pattern(30))
    state = env.save_state()
    ram = env.get_ram().copy()
    env.reset()
    obs, info = env.reset(options={"state": state})
    assert np.array_equal(obs, ram) and info["episode_frame"] == 0


def test_noop_frames_run_from_the_initial_state(demo):
    env = zarvex.Env(demo, observation="ram")
    env.reset()
    run(env, pattern(10))
    start = env.save_state()
    seeded = zarvex.Env(demo, observation="ram", noop_max=20, initial_state=start)
    frames = {seeded.reset(seed=seed)[1]["frame"] for seed in range(12)}
    assert min(frames) >= 40 and max(frames) <= 60 and len(frames) > 3


def test_a_state_of_another_image_is_refused_and_changes_nothing(demo, ram_rom):
    other = zarvex.Env(ram_rom)
    other.reset()
    foreign = other.save_state()
    env = zarvex.Env(demo, observation="ram")
    env.reset()
    run(env, pattern(10))
    ram = env.get_ram().copy()
    with pytest.raises(ValueError, match="another"):
        env.load_state(foreign)
    with pytest.raises(ValueError, match="another"):
        zarvex.Env(demo, initial_state=foreign)
    assert np.array_equal(env.get_ram(), ram)
    env.step(0)  # the machine runs on


DAMAGED = [
    ("empty", lambda s: b""),
    ("cut short", lambda s: s[: len(s) // 2]),
    ("header only", lambda s: s[:64]),
    ("flipped byte", lambda s: s[:-10] + bytes([s[-10] ^ 0xFF]) + s[-9:]),
    ("not a state", lambda s: b"hello" * 100),
    ("magic only", lambda s: s[:MAGIC_LENGTH]),
]


@pytest.mark.parametrize("name,damage", DAMAGED, ids=[name for name, _ in DAMAGED])
def test_a_damaged_state_is_a_value_error(demo, name, damage):
    env = zarvex.Env(demo)
    env.reset()
    state = env.save_state()
    with pytest.raises(ValueError):
        env.load_state(damage(state))
    env.load_state(state)


@pytest.mark.parametrize("thing", [None, 42, 3.5, ["bytes"]])
def test_a_state_of_the_wrong_type_is_a_value_error(demo, thing):
    env = zarvex.Env(demo)
    env.reset()
    with pytest.raises(ValueError):
        env.load_state(thing)
