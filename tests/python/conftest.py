"""Shared set-up of the package's tests: HOME, XDG folders and the working directory in a
temporary folder, so no test can touch the user's files, and the test cartridges' paths."""

import os
import pathlib
import tempfile

import pytest

_HOME = tempfile.mkdtemp(prefix="zarvex-pytest-")
for _name, _sub in (("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                    ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state")):
    os.environ[_name] = os.path.join(_HOME, _sub)
    os.makedirs(os.environ[_name], exist_ok=True)

ROM_DIR = pathlib.Path(os.environ.get("ZARVEX_TEST_ROM_DIR", "build/test/roms"))
EXAMPLES_DIR = pathlib.Path(os.environ.get("ZARVEX_EXAMPLES_DIR", "examples"))


def rom(name):
    path = ROM_DIR / name
    if not path.is_file():
        pytest.fail(f"test cartridge {path} is missing: build the project first")
    return str(path)


@pytest.fixture(autouse=True)
def _work_dir(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


@pytest.fixture
def demo():
    return rom("zarvex-demo.nes")


@pytest.fixture
def ram_rom():
    return rom("learning_ram.nes")
