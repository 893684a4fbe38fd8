"""VectorEnv: batched arrays, each row the Env of the same seed, and Gymnasium's autoreset on the
next step."""

import numpy as np
import pytest

import zarvex

RAM_RULES = dict(variables={"frames": (0x30, "<u2"), "lives": (0x32, "|u1")},
                 reward={"frames": 1.0}, done={"lives": ("less-than", 3)})


def test_batched_spaces_and_arrays(demo):
    env = zarvex.VectorEnv(demo, 3, observation="gray84")
    assert env.num_envs == 3
    assert env.single_observation_space.shape == (84, 84)
    assert env.observation_space.shape == (3, 84, 84)
    assert env.single_action_space.n == 256
    assert env.metadata["autoreset_mode"] is not None
    obs, infos = env.reset(seed=1)
    assert obs.shape == (3, 84, 84) and obs.dtype == np.uint8
    assert env.observation_space.contains(obs)
    obs, rewards, terminated, truncated, infos = env.step(env.action_space.sample())
    assert rewards.shape == (3,) and rewards.dtype == np.float64
    assert terminated.dtype == bool and truncated.dtype == bool and terminated.shape == (3,)
    assert infos["frame"].tolist() == [4, 4, 4] and infos["_frame"].all()
    env.close()
    env.close()


# The threads write parts of each other's pictures (rgb, gray84), so the rows are checked whole.
@pytest.mark.parametrize("observation", ["indices", "rgb", "gray84"])
@pytest.mark.parametrize("threads", [0, 1, 2, 5])
def test_each_row_is_the_env_of_its_seed(demo, threads, observation):
    n = 5
    env = zarvex.VectorEnv(demo, n, observation=observation, noop_max=12, threads=threads)
    assert 1 <= env.threads <= n
    singles = [zarvex.Env(demo, observation=observation, noop_max=12) for _ in range(n)]
    obs, infos = env.reset(seed=40)
    for row, single in enumerate(singles):
        first, info = single.reset(seed=40 + row)
        assert np.array_equal(obs[row], first) and infos["frame"][row] == info["frame"]
    rng = np.random.default_rng(0)
    for _ in range(60):
        actions = rng.integers(0, 256, size=n)
        obs, *_ = env.step(actions)
        for row, single in enumerate(singles):
            assert np.array_equal(obs[row], single.step(int(actions[row]))[0])


def test_a_list_of_seeds_gives_each_its_own(demo):
    env = zarvex.VectorEnv(demo, 3, observation="ram", noop_max=50)
    _, by_list = env.reset(seed=[5, 6, 7])
    _, by_base = env.reset(seed=5)
    assert by_list["frame"].tolist() == by_base["frame"].tolist()
    with pytest.raises(ValueError):
        env.reset(seed=[1, 2])


def test_autoreset_on_the_next_step(ram_rom):
    env = zarvex.VectorEnv(ram_rom, 2, observation="ram", frameskip=10, **RAM_RULES)
    first, _ = env.reset(seed=0)
    # Machine 1 is put 40 frames back before the run, so it loses its first life four steps later.
    env.step([0, 0])
    ahead = env.save_state(0)
    for _ in range(4):
        env.step([0, 0])
    env.load_state(1, ahead)
    ends = []
    for _ in range(9):
        obs, rewards, terminated, truncated, infos = env.step([0, 0])
        ends.append((terminated.tolist(), rewards.tolist(), infos["episode_frame"].tolist()))
    # Machine 0's first life goes at its frame 60, in its seventh step.
    assert [k for k, (done, _, _) in enumerate(ends) if done[0]] == [1]
    assert [k for k, (done, _, _) in enumerate(ends) if done[1]] == [5]
    # The step after the end: the first observation again, reward 0, not ended, frame 0.
    done, rewards, episode_frames = ends[2]
    assert done[0] is False and rewards[0] == 0.0 and episode_frames[0] == 0
    assert not truncated.any()


def test_the_autoreset_observation_is_the_start_and_the_action_is_ignored(ram_rom):
    env = zarvex.VectorEnv(ram_rom, 2, observation="ram", frameskip=61, **RAM_RULES)
    start, _ = env.reset(seed=0)
    _, _, terminated, _, _ = env.step([0, 0])
    assert terminated.tolist() == [True, True]
    obs, rewards, terminated, truncated, infos = env.step([zarvex.A, zarvex.B])
    assert rewards.tolist() == [0.0, 0.0] and not terminated.any() and not truncated.any()
    assert np.array_equal(obs, start) and infos["frame"].tolist() == [0, 0]
    obs, rewards, terminated, _, _ = env.step([zarvex.A, zarvex.B])
    assert obs[:, 0x33].tolist() == [zarvex.A, zarvex.B] and terminated.all()


def test_truncation_and_autoreset_at_the_frame_limit(demo):
    env = zarvex.VectorEnv(demo, 4, observation="ram", max_episode_frames=12, frameskip=4)
    env.reset(seed=0)
    truncated = [env.step([0] * 4)[3].tolist() for _ in range(8)]
    assert truncated == [[False] * 4, [False] * 4, [True] * 4, [False] * 4,
                         [False] * 4, [False] * 4, [True] * 4, [False] * 4]


def test_render_gives_every_machines_picture(demo):
    env = zarvex.VectorEnv(demo, 2, render_mode="rgb_array", observation="rgb")
    obs, _ = env.reset(seed=0)
    obs, *_ = env.step([zarvex.LEFT, zarvex.RIGHT])
    pictures = env.render()
    assert len(pictures) == 2 and all(np.array_equal(p, o) for p, o in zip(pictures, obs))
