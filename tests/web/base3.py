"""Python's own integers in base 3, one JSON line a case: name, decimal and ternary, for
gmp-check.mjs. Usage: base3.py"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ternary_oracle import base3  # noqa: E402

sys.set_int_max_str_digits(0)

rng = random.Random(3)  # a fixed seed, so that a failure can be run again as it was
large = rng.randrange(10**99999, 10**100000)
cases = {
    "0": 0,
    "-1": -1,
    "10^1000": 10**1000,
    "-10^1000": -(10**1000),
    "3^1000 - 1": 3**1000 - 1,
    "a 100,000-digit number": large,
    "minus a 100,000-digit number": -large,
}
for name, n in cases.items():
    print(json.dumps({"name": name, "decimal": str(n), "ternary": base3(n)}))
