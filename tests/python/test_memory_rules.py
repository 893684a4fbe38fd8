"""Named RAM variables, the rewards and episode ends over them, and the frame limit."""

import numpy as np
import pytest

import zarvex
from zarvex.memory import MemoryRules

# The cartridge's fixed bytes at $20-$27: 12 34 56 78 FF 99 42 80.
DECODED = [
    ((0x20, "|u1"), 0x12),
    ((0x20, "<u2"), 0x3412),
    ((0x20, ">u2"), 0x1234),
    ((0x20, "<u4"), 0x78563412),
    ((0x21, ">u3"), 0x345678),
    ((0x24, "|i1"), -1),
    ((0x24, "|u1"), 255),
    ((0x26, "<i2"), -32702),  # 0x8042
    ((0x25, ">d2"), 9942),
    ((0x25, "<d2"), 4299),
    ((0x20, ">d1"), 12),
    ((0x820, "|u1"), 0x12),  # a mirror of $0020
    ({"address": 0x22, "type": ">u2"}, 0x5678),
    ((0x23, "u1"), 0x78),
]


@pytest.mark.parametrize("layout,value", DECODED)
def test_variables_decode_as_their_type_says(ram_rom, layout, value):
    env = zarvex.Env(ram_rom, observation="ram", variables={"v": layout})
    env.reset()
    _, _, _, _, info = env.step(0)
    assert info["v"] == value


def test_the_reward_is_the_weighted_change_of_its_variables(ram_rom):
    env = zarvex.Env(ram_rom, observation="ram", frameskip=5,
                     variables={"frames": (0x30, "<u2"), "lives": (0x32, "|u1")},
                     reward={"frames": 0.5, "lives": 10})
    _, before = env.reset()
    rewards = []
    for _ in range(40):
        _, reward, _, _, info = env.step(0)
        expected = 0.5 * (info["frames"] - before["frames"]) + 10 * (info["lives"] - before["lives"])
        assert reward == expected
        rewards.append(reward)
        before = info
    # Five frames a step at 0.5 each, and a life lost every 60 frames costs 10: three in all.
    assert rewards.count(2.5 - 10) == 3 and info["lives"] == 0
    assert rewards[2:12] == [2.5] * 10


DONE_RULES = [
    ({"lives": "zero"}, "any", 180),
    ({"lives": ("equal", 1)}, "any", 120),
    ({"lives": ("less-than", 3)}, "any", 60),
    ({"frames": ("greater-or-equal", 100)}, "any", 100),
    ({"lives": ("less-or-equal", 1), "frames": ("greater-than", 150)}, "all", 151),
    ({"lives": ("less-or-equal", 1), "frames": ("greater-than", 150)}, "any", 120),
]


@pytest.mark.parametrize("done,condition,frames", DONE_RULES)
def test_done_rules_end_the_episode_when_they_hold(ram_rom, done, condition, frames):
    env = zarvex.Env(ram_rom, observation="ram", frameskip=1,
                     variables={"frames": (0x30, "<u2"), "lives": (0x32, "|u1")},
                     done=done, done_condition=condition)
    env.reset()
    for step in range(1, 400):
        _, _, terminated, truncated, info = env.step(0)
        if terminated:
            break
    assert terminated and not truncated
    # The cartridge counts its frames from the first interrupt, one after the first frame's end.
    assert info["frames"] == frames and step == frames + 1


def test_defaults_give_no_reward_and_no_end_but_the_frame_limit(ram_rom):
    env = zarvex.Env(ram_rom, observation="ram", frameskip=4, max_episode_frames=30)
    env.reset()
    ends = []
    for _ in range(8):
        _, reward, terminated, truncated, info = env.step(0)
        assert reward == 0.0 and not terminated
        ends.append(truncated)
    # 30 frames: the eighth step of four reaches 32.
    assert ends == [False] * 7 + [True]
    assert info["episode_frame"] == 32
    _, info = env.reset()
    assert info["episode_frame"] == 0


def test_the_frame_limit_counts_from_each_reset(demo):
    env = zarvex.Env(demo, observation="ram", frameskip=2, max_episode_frames=10, noop_max=9)
    for seed in range(3):
        env.reset(seed=seed)
        truncated = [env.step(0)[3] for _ in range(5)]
        assert truncated == [False] * 4 + [True]


def test_the_default_frame_limit_is_thirty_minutes(demo):
    assert zarvex.Env(demo)._episodes.max_episode_frames == 108_000


BAD_RULES = [
    (dict(variables={"x": (0x2000, "|u1")}), "address"),
    (dict(variables={"x": (-1, "|u1")}), "address"),
    (dict(variables={"x": (0, "|u8")}), "type"),
    (dict(variables={"x": (0, "<f4")}), "type"),
    (dict(variables={"x": 5}), "address, type"),
    (dict(reward={"y": 1}), "no variable"),
    (dict(variables={"x": (0, "|u1")}, reward={"x": "much"}), "number"),
    (dict(done={"y": "zero"}), "no variable"),
    (dict(variables={"x": (0, "|u1")}, done={"x": "sometimes"}), "operator"),
    (dict(variables={"x": (0, "|u1")}, done={"x": ("about", 3)}), "operator"),
    (dict(variables={"x": (0, "|u1")}, done={"x": ("equal",)}), "operator, value"),
    (dict(done_condition="most"), "done_condition"),
]


@pytest.mark.parametrize("arguments,message", BAD_RULES)
def test_bad_rules_are_refused_with_the_reason(arguments, message):
    with pytest.raises(ValueError, match=message):
        MemoryRules(**arguments)


def test_rules_evaluate_many_machines_at_once():
    rules = MemoryRules({"score": (0x10, ">d2"), "lives": (0x12, "|u1")},
                        reward={"score": 1.0}, done={"lives": "zero"})
    ram = np.zeros((3, 2048), dtype=np.uint8)
    ram[:, 0x10:0x13] = [[0x01, 0x50, 2], [0x99, 0x99, 0], [0x00, 0x07, 1]]
    values = rules.values(ram)
    assert values.tolist() == [[150, 2], [9999, 0], [7, 1]]
    assert rules.rewards(np.zeros_like(values), values).tolist() == [150.0, 9999.0, 7.0]
    assert rules.terminated(values).tolist() == [False, True, False]
