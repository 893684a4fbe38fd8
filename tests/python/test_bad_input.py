"""Bad input gives Python exceptions of clear types with the core's messages; nothing crashes."""

import numpy as np
import pytest

import zarvex


def write(path, data):
    path.write_bytes(data)
    return str(path)


def header(prg, chr_pages, flags6=0, flags7=0):
    return b"NES\x1a" + bytes([prg, chr_pages, flags6, flags7]) + bytes(8)


def test_a_missing_image_is_file_not_found(tmp_path):
    for make in (zarvex.Env, lambda rom: zarvex.VectorEnv(rom, 2)):
        with pytest.raises(FileNotFoundError, match="nowhere.nes"):
            make(str(tmp_path / "nowhere.nes"))


MALFORMED = [
    ("garbage", b"this is no cartridge" * 10, "Unsupported file format"),
    ("empty", b"", "Unsupported file format"),
    ("no PRG", header(0, 1) + bytes(8192), "no PRG Rom"),
    ("mapper 5", header(1, 1, 0x50) + bytes(16384 + 8192), "mapper #5 not supported"),
]


@pytest.mark.parametrize("name,data,message", MALFORMED, ids=[m[0] for m in MALFORMED])
def test_a_malformed_image_is_a_value_error_with_the_cores_message(tmp_path, name, data, message):
    path = write(tmp_path / "bad.nes", data)
    with pytest.raises(ValueError, match=message):
        zarvex.Env(path)
    with pytest.raises(ValueError, match=message):
        zarvex.VectorEnv(path, 3)


def test_a_folder_as_image_is_an_os_error(tmp_path):
    (tmp_path / "folder.nes").mkdir()
    with pytest.raises(OSError):
        zarvex.Env(str(tmp_path / "folder.nes"))


WRONG_ACTIONS = [-1, 256, 1000, 2.0, "A", None, [1, 2], np.array([1, 2]), True]


@pytest.mark.parametrize("action", WRONG_ACTIONS, ids=repr)
def test_a_wrong_action_is_a_value_error_and_steps_nothing(demo, action):
    env = zarvex.Env(demo)
    env.reset()
    with pytest.raises(ValueError, match="action"):
        env.step(action)
    assert env.step(0)[4]["frame"] == 4


@pytest.mark.parametrize("action", [0, 255, np.uint8(7), np.int64(200), np.array(3)], ids=repr)
def test_integer_actions_of_any_kind_are_taken(demo, action):
    env = zarvex.Env(demo)
    env.reset()
    env.step(action)


def test_an_action_beyond_the_combinations_is_a_value_error(demo):
    env = zarvex.Env(demo, actions=["A", "B"])
    env.reset()
    env.step(1)
    with pytest.raises(ValueError, match="Discrete\\(2\\)"):
        env.step(2)


WRONG_VECTOR_ACTIONS = [[0, 1], [0, 1, 2, 3], [0, 1, 256], [0.5, 1, 2], "abc", [[0, 1, 2]]]


@pytest.mark.parametrize("actions", WRONG_VECTOR_ACTIONS, ids=repr)
def test_wrong_vector_actions_are_a_value_error(demo, actions):
    env = zarvex.VectorEnv(demo, 3, observation="ram")
    env.reset(seed=0)
    with pytest.raises(ValueError, match="actions"):
        env.step(actions)
    env.step([0, 1, 2])


BAD_ARGUMENTS = [
    (dict(frameskip=0), "frameskip"),
    (dict(frameskip=2.5), "frameskip"),
    (dict(observation="pixels"), "observation"),
    (dict(render_mode="human"), "render_mode"),
    (dict(max_episode_frames=0), "max_episode_frames"),
    (dict(noop_max=-1), "noop_max"),
    (dict(actions=[]), "at least one"),
    (dict(actions=["JUMP"]), "unknown button"),
    (dict(actions=[300]), "0-255"),
    (dict(initial_state=12), "state"),
]


@pytest.mark.parametrize("arguments,message", BAD_ARGUMENTS, ids=[str(a) for a, _ in BAD_ARGUMENTS])
def test_bad_arguments_are_value_errors(demo, arguments, message):
    with pytest.raises(ValueError, match=message):
        zarvex.Env(demo, **arguments)


@pytest.mark.parametrize("count", [0, -2, 1.5, True])
def test_a_bad_number_of_environments_is_a_value_error(demo, count):
    with pytest.raises(ValueError, match="num_envs"):
        zarvex.VectorEnv(demo, count)


def test_the_pool_refuses_arrays_it_cannot_write(demo):
    from zarvex._machines import MachinePool

    pool = MachinePool(demo, 2, "ram")
    buttons = np.zeros(2, dtype=np.uint8)
    frames = np.ones(2, dtype=np.int32)
    restart = np.zeros(2, dtype=np.uint8)
    good = np.zeros((2, 2048), dtype=np.uint8)
    for wrong in (np.zeros((2, 2047), np.uint8), np.zeros((2, 2048), np.int16),
                  np.zeros((2, 4096), np.uint8)[:, ::2], good.copy(), "text"):
        if wrong is not None and isinstance(wrong, np.ndarray) and wrong.shape == good.shape \
                and wrong.dtype == np.uint8 and wrong.flags.c_contiguous:
            wrong.setflags(write=False)
        with pytest.raises((ValueError, TypeError)):
            pool.step(buttons, frames, restart, wrong, None, None)
    with pytest.raises(ValueError):
        pool.step(np.zeros(3, np.uint8), frames, restart, good, None, None)
    with pytest.raises(IndexError):
        pool.ram_view(2)
    pool.step(buttons, frames, restart, good, None, None)
