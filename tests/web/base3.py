"""Python's own integers in base 3, one JSON line a case: name, decimal and ternary, for
gmp-check.mjs. Usage: base3.py"""

import json
import random
import sys

sys.set_int_max_str_digits(0)


def base3(n):
    """n in base 3, by halving the digits at each step with a power 3^(2^k)."""
    if n < 0:
        return "-" + base3(-n)
    powers = [3]  # powers[k] = 3^(2^k)
    while powers[-1] ** 2 <= n:
        powers.append(powers[-1] ** 2)

    def digits(n, k):  # n < 3^(2^(k+1)), as exactly 2^(k+1) digits
        if k < 5:
            out = []
            for _ in range(2 << k):
                n, digit = divmod(n, 3)
                out.append("012"[digit])
            return "".join(reversed(out))
        high, low = divmod(n, powers[k])
        return digits(high, k - 1) + digits(low, k - 1)

    return digits(n, len(powers) - 1).lstrip("0") or "0"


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
