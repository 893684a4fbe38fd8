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
        self._shape = tuple(self.pool.observation_shape)
        self.observation_space = Box(0, 255, self._shape, np.uint8)
        self.action_space = Discrete(len(self.buttons_of))
        self.episode_frames = np.zeros(machines, dtype=np.int64)
        self.frame_numbers = np.zeros(machines, dtype=np.uint64)
        self.ram = np.zeros((machines, WORK_RAM_SIZE), dtype=np.uint8)
        self.values = self.memory.values(self.ram)
        self._one = (np.zeros(1, dtype=np.uint8), np.full(1, self.frameskip, dtype=np.int32),
                     np.zeros(1, dtype=np.uint8))
        self._restart = np.ones(1, dtype=np.uint8)
        self._restart_frames = np.zeros(1, dtype=np.int32)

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

    def run(self, actions, restart, frames, any_restart):
        """One step of every machine: rows in restart (any_restart: whether there are any) go
        back to the start state and run their frames with no button held, the others run their
        frames with their action's buttons. Returns the observations, rewards, terminated and
        truncated (all zero for restarted rows)."""
        frames = np.asarray(frames, dtype=np.int32)
        held = self.buttons_of[actions]
        observations = np.empty((self.n,) + self._shape, dtype=np.uint8)
        rules = bool(self.memory.variables)
        self.pool.step(held, frames, restart.view(np.uint8), observations,
                       self.ram if rules else None, self.frame_numbers)
        if any_restart:
            self.episode_frames = np.where(restart, 0, self.episode_frames + frames)
        else:
            self.episode_frames += frames
        if rules:
            values = self.memory.values(self.ram)
            rewards = self.memory.rewards(self.values, values)
            terminated = self.memory.terminated(values)
            self.values = values
            if any_restart:
                rewards[restart] = 0.0
                terminated &= ~restart
        else:
            rewards = np.zeros(self.n, dtype=np.float64)
            terminated = np.zeros(self.n, dtype=bool)
        if self.max_episode_frames is None:
            truncated = np.zeros(self.n, dtype=bool)
        else:
            truncated = (self.episode_frames >= self.max_episode_frames) & ~terminated
            if any_restart:
                truncated &= ~restart
        return observations, rewards, terminated, truncated

    def restart_one(self, frames):
        """run() for a pool of one machine going back to its start state, then frames with no
        button held: the reset of Env. Returns the observation."""
        held, _, _ = self._one
        held[0] = 0
        self._restart_frames[0] = frames
        observation = np.empty(self._shape, dtype=np.uint8)
        rules = bool(self.memory.variables)
        self.pool.step(held, self._restart_frames, self._restart, observation,
                       self.ram if rules else None, self.frame_numbers)
        self.episode_frames[0] = 0
        if rules:
            self.values = self.memory.values(self.ram)
        return observation

    def step_one(self, index):
        """run() for a pool of one machine not restarted, without the batch's array work: the
        step of Env. Returns the observation, reward, terminated and truncated."""
        held, frames, restart = self._one
        held[0] = self.buttons_of[index]
        observation = np.empty(self._shape, dtype=np.uint8)
        rules = bool(self.memory.variables)
        self.pool.step(held, frames, restart, observation, self.ram if rules else None,
                       self.frame_numbers)
        self.episode_frames[0] += self.frameskip
        reward, terminated = 0.0, False
        if rules:
            values = self.memory.values(self.ram)
            reward = float(self.memory.rewards(self.values, values)[0])
            terminated = bool(self.memory.terminated(values)[0])
            self.values = values
        truncated = (not terminated and self.max_episode_frames is not None
                     and int(self.episode_frames[0]) >= self.max_episode_frames)
        return observation, reward, terminated, truncated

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
        every = np.ones(self.n, dtype=bool)
        infos = {"frame": self.frame_numbers.astype(np.int64), "_frame": every,
                 "episode_frame": self.episode_frames.copy(), "_episode_frame": every.copy()}
        for column, name in enumerate(self.memory.names):
            infos[name] = self.values[:, column].copy()
            infos["_" + name] = every.copy()
        return infos
