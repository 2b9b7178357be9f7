"""The type stubs against the module: mypy's stubtest finds every name, argument and default of
the stubs in the module as it runs (tests/python/stubtest-allowlist.txt says what pybind11 adds
and why it stands), and a program typed by them passes mypy --strict and runs."""

import os
import subprocess
import sys
from pathlib import Path

import typed_use

HERE = Path(__file__).resolve().parent


def run(*arguments):
    done = subprocess.run([sys.executable, "-m", *arguments], capture_output=True, text=True,
                          env={**os.environ, "MYPYPATH": os.environ["PYTHONPATH"]})
    assert done.returncode == 0, done.stdout + done.stderr


def test_stubs_are_the_modules():
    run("mypy.stubtest", "--allowlist", str(HERE / "stubtest-allowlist.txt"), "morvane")


def test_a_program_typed_by_the_stubs():
    run("mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull, str(HERE / "typed_use.py"))
    typed_use.main()
