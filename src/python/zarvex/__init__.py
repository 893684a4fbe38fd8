"""Zarvex's headless machine as Gymnasium environments: Env for one machine, VectorEnv for many
stepped together on threads. See the README's "Python" section."""

from . import buttons
from ._machines import palette
from .buttons import A, B, DOWN, LEFT, RIGHT, SELECT, START, UP
from .env import Env
from .memory import MemoryRules
from .vector import VectorEnv

__all__ = ["Env", "VectorEnv", "MemoryRules", "buttons", "palette",
           "A", "B", "SELECT", "START", "UP", "DOWN", "LEFT", "RIGHT"]
