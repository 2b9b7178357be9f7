"""Python's own integers in base 3 and in balanced ternary, the tests' oracle: it shares no code
with the program, and splits on the powers 3^(2^j), so that a number of a million digits takes
a few dozen large divisions instead of one a digit."""


def base3(n):
    """The digits 0, 1, 2 of n, most significant first, "-" before those of a negative n."""
    if n < 0:
        return "-" + base3(-n)
    powers = [3]  # powers[j] = 3^(2^j)
    while powers[-1] <= n:
        powers.append(powers[-1] * powers[-1])

    def exactly(n, j):  # n < 3^(2^j), in exactly 2^j digits
        if j <= 5:
            out = []
            for _ in range(1 << j):
                n, r = divmod(n, 3)
                out.append("012"[r])
            return "".join(reversed(out))
        high, low = divmod(n, powers[j - 1])
        return exactly(high, j - 1) + exactly(low, j - 1)

    return exactly(n, len(powers) - 1).lstrip("0") or "0"


def balanced(n):
    """Balanced-ternary digits of n (+, 0, -), most significant first: with m places,
    n + (3^m - 1) / 2 in plain base 3 holds the digits each raised by one."""
    if n == 0:
        return "0"
    m = len(base3(abs(n))) + 1
    shifted = base3(abs(n) + (3 ** m - 1) // 2).rjust(m, "0")
    digits = shifted.translate(str.maketrans("012", "-0+" if n > 0 else "+0-"))
    return digits.lstrip("0")
