"""The library against Python's own integers on 100,000 random requests (tests/lib/Oracle.cpp):
reading decimal, hexadecimal and balanced-ternary text, digits both ways, the window's reading
at any size, arithmetic, shifts, powers, calculations and bytes both ways (against int.to_bytes
and int.from_bytes), at sizes from one digit to a few thousand.
Usage: random_test.py ORACLE [COUNT]"""

import random
import subprocess
import sys

sys.set_int_max_str_digits(0)
ORACLE = sys.argv[1]
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
rng = random.Random(20261223)
POWERS = {}


def power3(k):
    if k not in POWERS:
        POWERS[k] = 3**k
    return POWERS[k]


def standard(n, width=0):
    """Standard ternary digits of n >= 0, by halving the number of digits at each split."""
    if n < 3**30:
        out = ""
        while n:
            n, r = divmod(n, 3)
            out = "012"[r] + out
        return out.rjust(width, "0")
    k = max(1, int(n.bit_length() * 0.6309 / 2))
    high, low = divmod(n, power3(k))
    return (standard(high) + standard(low, k)).rjust(width, "0")


def balanced(n):
    """Balanced ternary: the standard digits of |n|, each 2 turned into -1 with a carry."""
    if n == 0:
        return "0"
    digits, carry = [], 0
    for c in reversed(standard(abs(n))):
        d = int(c) + carry
        carry = 1 if d >= 2 else 0
        digits.append("0+-0"[d])
    if carry:
        digits.append("+")
    text = "".join(reversed(digits)).lstrip("0")
    return text if n > 0 else text.translate(str.maketrans("+-", "-+"))


def value(digits):
    v = 0
    for c in digits:
        v = 3 * v + {"+": 1, "0": 0, "-": -1}[c]
    return v


def magnitude():
    roll = rng.random()
    digits = rng.randint(1, 20) if roll < 0.5 else rng.randint(20, 60) if roll < 0.8 else \
        rng.randint(60, 600) if roll < 0.98 else rng.randint(600, 3000)
    return rng.randrange(10 ** (digits - 1), 10**digits) if rng.random() < 0.97 else rng.randint(0, 3)


def number():
    """A signed number and a text that Ternary::Parse reads as it."""
    n = magnitude()
    sign = rng.choice(["", "", "-", "+"])
    form = rng.choice(["decimal", "decimal", "hex", "ternary"])
    if form == "decimal":
        body = "0" * rng.choice([0, 0, 0, 2]) + str(n)
    elif form == "hex":
        body = rng.choice(["$", "0x", "0X"]) + rng.choice([format(n, "x"), format(n, "X")])
    else:
        body = "0t" + "0" * rng.choice([0, 0, 1]) + balanced(n)
    return (-n if sign == "-" else n), sign + body


def spoiled(text):
    at = rng.randrange(len(text) + 1)
    return text[:at] + rng.choice(" .G#") + text[at:]  # none of them a digit of any form


def window_entry():
    """An entry and ReadEntry's value of it: hexadecimal of up to 64 bits is a bit pattern."""
    n = magnitude()
    negative = rng.random() < 0.5
    blanks = " " * rng.choice([0, 0, 0, 2])
    if rng.random() < 0.5:
        return -n if negative else n, blanks + ("-" if negative else "") + str(n)
    text = blanks + ("-" if negative else "") + rng.choice(["$", "0x"]) + format(n, "X")
    if n.bit_length() <= 64:
        bits = (-n if negative else n) % 2**64
        return (bits - 2**64 if bits >= 2**63 else bits), text
    return (-n if negative else n), text


def expression(depth=0):
    """A random expression in the calculator's syntax, and the same in Python's."""
    roll = rng.random()
    if depth > 4 or roll < 0.3:
        n = rng.randint(0, 10 ** rng.randint(1, 30))
        form = rng.choice(["decimal", "hex", "ternary"])
        text = str(n) if form == "decimal" else f"${n:X}" if form == "hex" else "0t" + balanced(n)
        return text, str(n)
    if roll < 0.4:
        text, python = expression(depth + 1)
        return f"-({text})", f"-({python})"
    if roll < 0.5:
        text, python = expression(depth + 1)
        e = rng.randint(0, 4)
        return f"({text}) ^ {e}", f"({python}) ** {e}"
    op = rng.choice("+-*/%")
    (a, x), (b, y) = expression(depth + 1), expression(depth + 1)
    return f"({a}) {op} ({b})", f"({x}) {'//' if op == '/' else op} ({y})"


def random_bytes():
    """Bytes of a random length, often with a run of 0x00 or 0xff at either end, which only
    extends the sign at the most significant one."""
    body = rng.randbytes(rng.choice([0, 1, 2, 7, 8, 9, 16, 17, rng.randint(0, 1200)]))
    run = bytes([rng.choice([0, 255])]) * rng.choice([0, 0, 1, 3])
    return run + body if rng.random() < 0.5 else body + run


def fewest_bytes(n, signed):
    """How many bytes n takes at the least: n's bits, or a sign bit above those of n (or of
    -n - 1, which has the same bits below zero)."""
    if n == 0:
        return 0
    if not signed:
        return (n.bit_length() + 7) // 8
    return (n if n >= 0 else ~n).bit_length() // 8 + 1


requests, expected = [], []
for _ in range(COUNT):
    kind = rng.choices(["parse", "digits", "entry", "arith", "shift", "pow", "calc", "bytes",
                        "frombytes"], [25, 20, 10, 25, 8, 4, 8, 5, 5])[0]
    if kind == "parse":
        n, text = number()
        if rng.random() < 0.05:
            requests.append(f"parse {spoiled(text)}")
            expected.append("error NotANumber")
            continue
        requests.append(f"parse {text}")
        expected.append(f"{n} {balanced(n)}")
    elif kind == "digits":
        n = magnitude() * rng.choice([1, -1])
        digits = "0" * rng.choice([0, 0, 3]) + balanced(n)
        if rng.random() < 0.05:
            requests.append(f"digits {digits}x")
            expected.append("error InvalidDigit")
            continue
        requests.append(f"digits {digits}")
        expected.append(str(value(digits)))
    elif kind == "entry":
        n, text = window_entry()
        requests.append(f"entry {text}")
        expected.append(str(n))
    elif kind == "arith":
        (a, x), (b, y) = number(), number()
        if rng.random() < 0.02:
            b, y = 0, "0"
        quotient = "- -" if b == 0 else f"{a // b} {a % b}"
        requests.append(f"arith {x} {y}")
        expected.append(f"{a + b} {a - b} {a * b} {quotient} {(a > b) - (a < b)}")
    elif kind == "shift":
        a, x = number()
        k = rng.choice([0, 1, 2, 5, 39, 40, 41, rng.randint(0, 3000)])
        digits = balanced(a)
        dropped = value(digits[:-k]) if k and len(digits) > k else (a if k == 0 else 0)
        requests.append(f"shift {x} {k}")
        expected.append(f"{a * 3**k} {dropped}")
    elif kind == "calc":
        text, python = expression()
        try:
            want = str(eval(python))
        except ZeroDivisionError:
            want = "error DivisionByZero"
        requests.append(f"calc {text}")
        expected.append(want)
    elif kind == "bytes":
        a, x = number()
        signed, unsigned = fewest_bytes(a, True), fewest_bytes(abs(a), False)
        big = "-" if a < 0 else a.to_bytes(unsigned, "big").hex()
        requests.append(f"bytes {x}")
        expected.append(f"{signed} {unsigned} {a.to_bytes(signed, 'little', signed=True).hex()} {big}")
    elif kind == "frombytes":
        data = random_bytes()
        requests.append(f"frombytes {data.hex()}")
        expected.append(" ".join(str(int.from_bytes(data, order, signed=signed))
                                 for order in ("little", "big") for signed in (False, True)))
    else:
        a = rng.randint(-1000, 1000)
        e = rng.randint(0, 200)
        requests.append(f"pow {a} {e}")
        expected.append(str(a**e))

result = subprocess.run([ORACLE], input="\n".join(requests) + "\n", capture_output=True, text=True)
if result.returncode != 0:
    sys.exit(f"{ORACLE} failed: {result.stderr}")
answers = result.stdout.split("\n")[:-1]
if len(answers) != len(requests):
    sys.exit(f"{len(requests)} requests, {len(answers)} answers")
mismatches = 0
for request, want, got in zip(requests, expected, answers):
    if got != want:
        mismatches += 1
        if mismatches <= 5:
            print(f"{request[:200]}\n  library: {got[:200]}\n  python:  {want[:200]}")
if mismatches:
    sys.exit(f"{mismatches} of {len(requests)} answers differ from Python's")
print(f"{len(requests)} requests, every answer Python's")
