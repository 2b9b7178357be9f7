"""What the Python module's tests share: the module as the build put it together (PYTHONPATH
names build/python), the oracle of tests/support, the shared case table and morvane-solve."""

import json
import os
import sys
from pathlib import Path

import pytest

sys.set_int_max_str_digits(0)
SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "tests" / "support"))


@pytest.fixture(scope="session")
def cases():
    """tests/lib/cases.json: the entries every face of the library answers alike."""
    return json.loads((SOURCE / "tests" / "lib" / "cases.json").read_text(encoding="utf-8"))


@pytest.fixture(scope="session")
def solve_program():
    """The build's morvane-solve."""
    program = os.environ.get("MORVANE_SOLVE")
    if not program:
        pytest.fail("MORVANE_SOLVE names no morvane-solve")
    return program
