"""The environment's interface: shapes and dtypes of every observation, what reset and step
return, and the rules Gymnasium's environment checker applies, written out."""

import copy
import inspect

import numpy as np
import pytest

import zarvex
from zarvex import _gym

OBSERVATIONS = [
    ("rgb", (240, 256, 3)),
    ("indices", (240, 256)),
    ("ram", (2048,)),
    ("gray84", (84, 84)),
]


@pytest.mark.parametrize("observation,shape", OBSERVATIONS)
def test_observations_have_their_declared_shape_and_dtype(demo, observation, shape):
    env = zarvex.Env(demo, observation=observation)
    assert env.observation_space.shape == shape
    assert env.observation_space.dtype == np.uint8
    obs, info = env.reset(seed=0)
    for _ in range(3):
        assert isinstance(obs, np.ndarray)
        assert obs.shape == shape and obs.dtype == np.uint8
        assert env.observation_space.contains(obs)
        obs, *_ = env.step(zarvex.RIGHT)


def test_observation_kinds_show_the_same_frame(demo):
    envs = {kind: zarvex.Env(demo, observation=kind) for kind, _ in OBSERVATIONS}
    last = {}
    for kind, env in envs.items():
        env.reset(seed=0)
        for _ in range(40):
            obs, *_ = env.step(zarvex.DOWN | zarvex.RIGHT)
        last[kind] = obs
    indices = last["indices"]
    assert np.array_equal(last["ram"], envs["ram"].get_ram())
    assert np.array_equal(indices, envs["indices"].get_frame())
    # The colours are the colour numbers' through one table: equal numbers, equal colours.
    rgb = last["rgb"]
    for number in np.unique(indices):
        colours = rgb[indices == number]
        assert (colours == colours[0]).all()
    assert len(np.unique(indices)) > 2, "the demo's picture should be more than a blank screen"
    # Grey is the picture's luma averaged over each cell: its mean follows the picture's.
    luma = rgb @ np.array([0.299, 0.587, 0.114])
    assert abs(last["gray84"].mean() - luma.mean()) < 2.0


def area_mean_gray(rgb):
    """The 84 x 84 grey picture worked out the slow way: each cell's integer-bounded area, its
    pixels' luma (ITU-R 601 weights) averaged and rounded."""
    wide = rgb.astype(np.int64)
    luma = (299 * wide[..., 0] + 587 * wide[..., 1] + 114 * wide[..., 2]) // 1000
    out = np.zeros((84, 84), dtype=np.uint8)
    for oy in range(84):
        for ox in range(84):
            cell = luma[oy * 240 // 84:(oy + 1) * 240 // 84, ox * 256 // 84:(ox + 1) * 256 // 84]
            out[oy, ox] = (int(cell.sum()) + cell.size // 2) // cell.size
    return out


def test_rgb_and_gray_are_the_palettes_colours_of_the_picture(demo):
    table = zarvex.palette()
    assert table.shape == (256, 3) and table.dtype == np.uint8
    assert np.array_equal(table[64:128], table[:64])
    envs = [zarvex.Env(demo, observation=kind) for kind in ("indices", "rgb", "gray84")]
    for env in envs:
        env.reset(seed=0)
    for step in range(60):
        indices, rgb, gray = (env.step(zarvex.RIGHT | zarvex.DOWN)[0] for env in envs)
        if step % 20 == 19:
            assert np.array_equal(rgb, table[indices])
            assert np.array_equal(gray, area_mean_gray(rgb))


def test_the_observation_is_the_last_frame_stepped(demo):
    """With a frame skip of 1, each step's picture changes as the ship moves, every frame, not
    one in three."""
    env = zarvex.Env(demo, frameskip=1, observation="indices")
    env.reset(seed=0)
    for _ in range(30):
        env.step(0)
    frames = [env.step(zarvex.RIGHT)[0] for _ in range(9)]
    for before, after in zip(frames, frames[1:]):
        assert not np.array_equal(before, after)


def test_reset_and_step_return_gymnasium_types(demo):
    env = zarvex.Env(demo)
    obs, info = env.reset(seed=5)
    assert isinstance(info, dict) and info["frame"] == 0 and info["episode_frame"] == 0
    result = env.step(env.action_space.sample())
    assert isinstance(result, tuple) and len(result) == 5
    obs, reward, terminated, truncated, info = result
    assert isinstance(reward, float)
    assert isinstance(terminated, bool) and isinstance(truncated, bool)
    assert isinstance(info, dict) and info["frame"] == 4 and info["episode_frame"] == 4


def test_checker_rules_spaces(demo):
    env = zarvex.Env(demo)
    for space in (env.observation_space, env.action_space):
        assert hasattr(space, "contains") and hasattr(space, "sample") and hasattr(space, "seed")
    assert env.action_space.n == 256
    assert np.all(env.observation_space.low == 0) and np.all(env.observation_space.high == 255)
    assert env.unwrapped is env
    if _gym.HAVE_GYMNASIUM:  # pragma: no cover - not on Debian
        import gymnasium

        assert isinstance(env, gymnasium.Env)


def test_checker_rules_signatures(demo):
    env = zarvex.Env(demo)
    parameters = inspect.signature(env.reset).parameters
    assert "seed" in parameters and "options" in parameters
    assert parameters["seed"].default is None and parameters["options"].default is None
    assert len(inspect.signature(env.step).parameters) == 1


def test_checker_rules_seeding(demo):
    env = zarvex.Env(demo, noop_max=30)
    obs_1, info_1 = env.reset(seed=123)
    rng_1 = copy.deepcopy(env.np_random)
    obs_2, info_2 = env.reset(seed=123)
    assert np.array_equal(obs_1, obs_2) and info_1 == info_2
    assert env.np_random.bit_generator.state == rng_1.bit_generator.state
    # A reset without a seed goes on with the generator; it does not reseed it.
    env.reset()
    assert env.np_random.bit_generator.state != rng_1.bit_generator.state
    # Different seeds give different numbers of no-op frames, within noop_max.
    starts = {env.reset(seed=seed)[1]["frame"] for seed in range(20)}
    assert len(starts) > 3 and all(0 <= frame <= 30 for frame in starts)


def test_checker_rules_step_determinism(demo):
    env = zarvex.Env(demo, noop_max=10)
    results = []
    for _ in range(2):
        env.reset(seed=7)
        env.action_space.seed(7)
        results.append([env.step(env.action_space.sample()) for _ in range(50)])
    for first, second in zip(*results):
        assert np.array_equal(first[0], second[0])
        assert first[1:] == second[1:]


def test_checker_rules_observation_is_not_changed_by_later_steps(demo):
    env = zarvex.Env(demo)
    obs, _ = env.reset(seed=0)
    kept = obs.copy()
    stepped, *_ = env.step(zarvex.RIGHT)
    for _ in range(10):
        env.step(zarvex.RIGHT)
    assert np.array_equal(obs, kept)
    assert not np.shares_memory(obs, stepped)


@pytest.mark.parametrize("render_mode", [None, "rgb_array"])
def test_checker_rules_render(demo, render_mode):
    env = zarvex.Env(demo, render_mode=render_mode, observation="ram", frameskip=2)
    assert "rgb_array" in env.metadata["render_modes"]
    assert env.metadata["render_fps"] == pytest.approx(60.0988 / 2)
    env.reset(seed=0)
    for _ in range(20):
        env.step(zarvex.LEFT)
    picture = env.render()
    if render_mode is None:
        assert picture is None
    else:
        assert picture.shape == (240, 256, 3) and picture.dtype == np.uint8
        palette_of = zarvex.Env(demo, observation="rgb", frameskip=2)
        palette_of.reset(seed=0)
        for _ in range(20):
            obs, *_ = palette_of.step(zarvex.LEFT)
        assert np.array_equal(picture, obs)


def test_checker_rules_close_twice_and_context(demo):
    env = zarvex.Env(demo)
    env.reset()
    env.close()
    env.close()
    with pytest.raises(RuntimeError):
        env.step(0)
    with zarvex.Env(demo) as inner:
        inner.reset()


def test_ram_and_frame_views_follow_the_machine_without_copies(demo):
    env = zarvex.Env(demo, observation="indices")
    env.reset(seed=0)
    for _ in range(10):
        env.step(0)
    ram = env.get_ram()
    frame = env.get_frame()
    assert ram.shape == (2048,) and frame.shape == (240, 256)
    assert not ram.flags.writeable and not frame.flags.writeable
    with pytest.raises(ValueError):
        ram[0] = 1
    ship_x = int(ram[5])
    for _ in range(5):
        obs, *_ = env.step(zarvex.LEFT)
    # Two pixels a frame for 19 of the 20 frames (the demo acts on the pad a frame after reading
    # it), seen through the same view.
    assert int(ram[5]) == ship_x - 19 * 2
    assert np.array_equal(frame, obs)
    del env  # a view keeps its machine alive
    assert ram.sum() >= 0 and frame.sum() >= 0


def test_button_combinations_as_actions(ram_rom):
    env = zarvex.Env(ram_rom, observation="ram", actions=[0, "A", ["RIGHT", "B"], zarvex.START | zarvex.UP])
    assert env.action_space.n == 4
    assert list(env.buttons) == [0, 0x01, 0x82, 0x18]
    env.reset()
    for action, byte in enumerate(env.buttons):
        obs, *_ = env.step(action)
        assert obs[0x33] == byte, "the cartridge reads the pad as the action's buttons"


def test_every_button_bit_reaches_the_pad(ram_rom):
    # The cartridge reads the pad in the interrupt after a frame's end: two frames a step.
    env = zarvex.Env(ram_rom, observation="ram", frameskip=2)
    env.reset()
    for byte in [1 << bit for bit in range(8)] + [0xFF, 0x00, 0xA5]:
        obs, *_ = env.step(byte)
        assert obs[0x33] == byte
