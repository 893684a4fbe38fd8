"""The episodes of n machines of one pool: actions to button bytes, the start of an episode with
its no-op frames, the frame skip, rewards, ends and the frame limit. Env and VectorEnv are both
built on it (Env with one machine)."""

import os

import numpy as np

from . import buttons as _buttons
from ._gym import Box, Discrete
from ._machines import MachinePool
from .memory import WORK_RAM_SIZE, MemoryRules

OBSERVATIONS = ("rgb", "indices", "ram", "gray84")
# Thirty minutes of console time, the usual cap of an episode in console environments.
DEFAULT_MAX_EPISODE_FRAMES = 108_000
CONSOLE_FPS = 60.0988


def _count(name, value, least):
    if isinstance(value, bool) or not isinstance(value, (int, np.integer)) or value < least:
        raise ValueError(f"{name} must be an int of at least {least}, not {value!r}")
    return int(value)


def _state_bytes(state):
    if isinstance(state, (bytes, bytearray, memoryview)):
        return bytes(state)
    if isinstance(state, (str, os.PathLike)):
        with open(state, "rb") as file:
            return file.read()
    raise ValueError(f"a state is bytes from save_state() or a state file's path, not {type(state).__name__}")


class Episodes:
    def __init__(self, rom, machines, frameskip, observation, max_episode_frames, initial_state,
                 noop_max, actions, variables, reward, done, done_condition, threads):
        self.frameskip = _count("frameskip", frameskip, 1)
        if observation not in OBSERVATIONS:
            raise ValueError(f"observation is one of {', '.join(OBSERVATIONS)}, not {observation!r}")
        self.max_episode_frames = (None if max_episode_frames is None
                                   else _count("max_episode_frames", max_episode_frames, 1))
        self.noop_max = _count("noop_max", noop_max, 0)
        if actions is None:
            self.buttons_of = np.arange(256, dtype=np.uint8)
        else:
            combinations = [_buttons.combination(value) for value in actions]
            if not combinations:
                raise ValueError("actions must list at least one button combination")
            self.buttons_of = np.array(combinations, dtype=np.uint8)
        self.memory = MemoryRules(variables, reward, done, done_condition)
        start = None if initial_state is None else _state_bytes(initial_state)
        self.pool = MachinePool(os.fspath(rom), machines, observation, threads)
        self.n = machines
        if start is not None:
            for index in range(machines):
                self.pool.set_start_state(index, start)
        shape = tuple(self.pool.observation_shape)
        self.observation_space = Box(0, 255, shape, np.uint8)
        self.action_space = Discrete(len(self.buttons_of))
        self.episode_frames = np.zeros(machines, dtype=np.int64)
        self.frame_numbers = np.zeros(machines, dtype=np.uint64)
        self.ram = np.zeros((machines, WORK_RAM_SIZE), dtype=np.uint8)
        self.values = self.memory.values(self.ram)

    def check_action(self, action):
        """The action's index into the button table; ValueError for anything else."""
        if isinstance(action, np.ndarray) and action.shape == () and np.issubdtype(action.dtype, np.integer):
            action = action.item()
        if isinstance(action, bool) or not isinstance(action, (int, np.integer)) \
                or not 0 <= action < len(self.buttons_of):
            raise ValueError(f"action {action!r} is not in Discrete({len(self.buttons_of)})")
        return int(action)

    def noop_frames(self, rng):
        return int(rng.integers(0, self.noop_max + 1)) if self.noop_max > 0 else 0

    def run(self, actions, restart, frames):
        """One step of every machine: rows in restart go back to the start state and run their
        frames with no button held, the others run their frames with their action's buttons.
        Returns the observations, rewards, terminated and truncated (all zero for restarted
        rows)."""
        frames = np.asarray(frames, dtype=np.int32)
        held = self.buttons_of[actions]
        observations = np.empty((self.n,) + tuple(self.pool.observation_shape), dtype=np.uint8)
        self.pool.step(held, frames, restart.astype(np.uint8), observations, self.ram,
                       self.frame_numbers)
        values = self.memory.values(self.ram)
        rewards = np.where(restart, 0.0, self.memory.rewards(self.values, values))
        self.values = values
        self.episode_frames = np.where(restart, 0, self.episode_frames + frames)
        terminated = self.memory.terminated(values) & ~restart
        if self.max_episode_frames is None:
            truncated = np.zeros(self.n, dtype=bool)
        else:
            truncated = (self.episode_frames >= self.max_episode_frames) & ~restart & ~terminated
        return observations, rewards, terminated, truncated

    def after_load(self, index):
        """Rewards after a loaded state count from the values it holds."""
        self.ram[index] = self.pool.ram_view(index)
        self.values[index] = self.memory.values(self.ram[index:index + 1])[0]
        self.frame_numbers[index] = self.pool.frame_number(index)

    def info(self, index):
        info = {"frame": int(self.frame_numbers[index]),
                "episode_frame": int(self.episode_frames[index])}
        for column, name in enumerate(self.memory.names):
            info[name] = int(self.values[index, column])
        return info

    def infos(self):
        """Gymnasium's vector form: each key an array over the machines, with its "_key" mask."""
        infos = {"frame": self.frame_numbers.astype(np.int64).copy(),
                 "episode_frame": self.episode_frames.copy()}
        for column, name in enumerate(self.memory.names):
            infos[name] = self.values[:, column].copy()
        for key in list(infos):
            infos["_" + key] = np.ones(self.n, dtype=bool)
        return infos
