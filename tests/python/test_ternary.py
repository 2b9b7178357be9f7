"""morvane.Ternary as an int: its arithmetic, comparisons and hash against Python's ints (// and
% round as they do), with ints on either side and floats where an int takes them; what it is
made from, its bytes, digits, trits, shifts and logic, pickling, and what it refuses."""

import copy
import math
import operator
import pickle
import random

import pytest

import morvane
from morvane import Ternary
from ternary_oracle import balanced

rng = random.Random(20261225)
VALUES = [0, 1, -1, 2, -2, 3, 7, -7, 100, -100, 2**31, 2**62, 2**63 - 1, -(2**63), 2**63, -(2**63) - 1,
          2**64, -(2**64), 3**40, -(3**41), 10**30, -(10**30), 10**100, -(10**100) + 1,
          2**61 - 1, -(2**61 - 1), 2**61, (2**61 - 1) * 5, -((2**61 - 1) * 3)]
VALUES += [rng.getrandbits(rng.randint(1, 700)) * rng.choice([1, -1]) for _ in range(40)]

ARITHMETIC = [operator.add, operator.sub, operator.mul, operator.floordiv, operator.mod, divmod]


def same(got, want):
    """A Ternary where an int is wanted, with the same value; a float (or complex) exactly the
    int's."""
    if isinstance(want, tuple):
        return len(got) == len(want) and all(same(g, w) for g, w in zip(got, want))
    if isinstance(want, (float, complex)):
        return type(got) is type(want) and got == want
    return type(got) is Ternary and got == want and int(got) == want


@pytest.mark.parametrize("op", ARITHMETIC, ids=lambda op: op.__name__)
def test_arithmetic_is_pythons_with_ints_on_either_side(op):
    for a in VALUES:
        for b in VALUES[::3]:
            if b == 0 and op in (operator.floordiv, operator.mod, divmod):
                continue
            want = op(a, b)
            for got in (op(Ternary(a), Ternary(b)), op(Ternary(a), b), op(a, Ternary(b))):
                assert same(got, want), (op, a, b, got)


@pytest.mark.parametrize("op", [operator.floordiv, operator.mod, divmod], ids=lambda op: op.__name__)
def test_division_by_zero(op):
    for a, b in ((Ternary(5), 0), (Ternary(5), Ternary(0)), (5, Ternary(0)), (Ternary(10**50), 0)):
        with pytest.raises(ZeroDivisionError) as caught:
            op(a, b)
        assert isinstance(caught.value, morvane.DivisionByZeroError)
        assert caught.value.code == morvane.ErrorCode.DIVISION_BY_ZERO
        assert str(caught.value) == "division by zero"


@pytest.mark.parametrize("op", [operator.add, operator.sub, operator.mul, operator.truediv,
                                operator.floordiv, operator.mod, divmod, operator.pow],
                         ids=lambda op: op.__name__)
def test_floats_meet_the_int(op):
    def outcome(x, y):
        try:
            return op(x, y)
        except OverflowError as e:  # 1.5 ** 2**70, for the int as for the Ternary
            return str(e)

    for a, b in ((7, 2.5), (-7, 0.5), (2**70, 1.5)):
        assert same(op(Ternary(a), b), op(a, b)), (op, a, b)
        want = outcome(b, a)
        assert outcome(b, Ternary(a)) == want if isinstance(want, str) else same(op(b, Ternary(a)), want)


def test_true_division_gives_the_ints_float():
    for a, b in ((7, 2), (-7, 2), (10**400, 10**399), (1, 3)):
        assert Ternary(a) / b == a / b
        assert a / Ternary(b) == a / b
        assert Ternary(a) / Ternary(b) == a / b
    with pytest.raises(ZeroDivisionError):
        Ternary(1) / 0


@pytest.mark.parametrize("base, exponent", [
    (0, 0), (0, 5), (1, 10**30), (-1, 10**30), (-1, 10**30 + 1), (2, 0), (2, 64), (-3, 41),
    (10, 100), (-7, 333), (2**70, 9), (3, 10**4),
])
def test_powers(base, exponent):
    want = base**exponent
    assert same(Ternary(base) ** exponent, want)
    assert same(Ternary(base) ** Ternary(exponent), want)
    if exponent < 10**6:
        assert same(base ** Ternary(exponent), want)
    assert same(pow(Ternary(base), exponent, 1000003), pow(base, exponent, 1000003))


def test_negative_exponent_and_the_cap():
    with pytest.raises(morvane.Error) as caught:
        Ternary(2) ** -1
    assert (caught.value.code, str(caught.value)) == (morvane.ErrorCode.NEGATIVE_EXPONENT,
                                                      "negative exponent")
    for huge in (10_100_000, 2**64 + 1, 10**40):
        with pytest.raises(morvane.Error) as caught:
            Ternary(3) ** huge
        assert caught.value.code == morvane.ErrorCode.LIMIT
        assert str(caught.value) == "the value would be 2^16000000 or more"


def test_comparisons_and_hash_are_the_ints():
    ordered = sorted(set(VALUES))
    for a in ordered[::2]:
        assert hash(Ternary(a)) == hash(a), a
        for b in ordered[::5] + [a]:
            for op in (operator.lt, operator.le, operator.eq, operator.ne, operator.gt, operator.ge):
                assert op(Ternary(a), Ternary(b)) is op(a, b)
                assert op(Ternary(a), b) is op(a, b)
                assert op(a, Ternary(b)) is op(a, b)
    # Keys of either kind find each other.
    table = {Ternary(v): v for v in VALUES}
    assert all(table[v] == v for v in VALUES)
    assert set(map(Ternary, VALUES)) == set(VALUES)
    assert sorted(map(Ternary, VALUES)) == sorted(VALUES)


@pytest.mark.parametrize("a, b", [(1, 1.0), (1, 1.5), (2**64, 2.0**64), (2**70 + 1, 2.0**70), (-3, -2.5)])
def test_comparisons_with_floats_are_the_ints(a, b):
    for op in (operator.lt, operator.le, operator.eq, operator.ne, operator.gt, operator.ge):
        assert op(Ternary(a), b) is op(a, b)
        assert op(b, Ternary(a)) is op(b, a)


def test_other_types_are_not_taken():
    t = Ternary(5)
    assert t != "5" and t != [5] and t != None  # noqa: E711
    for op in (operator.add, operator.sub, operator.floordiv, operator.and_, operator.lt):
        with pytest.raises(TypeError):
            op(t, "5")
        with pytest.raises(TypeError):
            op("5", t)
    with pytest.raises(TypeError):
        operator.and_(t, 1.5)
    with pytest.raises(TypeError):
        operator.lshift(5, t)  # an int's shift is by bits: it does not take a Ternary
    assert t * "ab" == 5 * "ab"  # a sequence repeated, as by an int


def test_an_int_wherever_an_int_goes():
    t = Ternary(100)
    assert operator.index(t) == 100 and type(operator.index(t)) is int
    assert int(Ternary(-(10**100))) == -(10**100) and type(int(t)) is int
    assert [0, 1, 2, 3][Ternary(2)] == 2 and list(range(Ternary(3))) == [0, 1, 2]
    assert float(Ternary(2**70)) == 2.0**70 and complex(Ternary(3)) == 3
    assert bool(Ternary(0)) is False and bool(Ternary(-(2**80))) is True
    assert hex(Ternary(255)) == "0xff" and f"{Ternary(2**70):,}" == f"{2**70:,}"
    assert f"{Ternary(100)}" == "++-0+" and f"{Ternary(-255):x}" == "-ff" and format(Ternary(7), "5d") == "    7"
    assert math.floor(Ternary(10**400)) == 10**400 and math.ceil(Ternary(-5)) == -5
    assert math.trunc(Ternary(7)) == 7 and round(Ternary(7)) == 7 and round(Ternary(1234), -2) == 1200
    assert type(round(Ternary(1234), -2)) is Ternary
    assert -Ternary(5) == -5 and +Ternary(5) == 5 and abs(Ternary(-(2**63))) == 2**63
    assert Ternary(2**70).bit_length() == 71 and Ternary(0).bit_length() == 0
    assert math.gcd(Ternary(12), 18) == 6


@pytest.mark.parametrize("value, digits, number", [
    ("0", None, 0), ("-42", None, -42), ("+7", None, 7), ("00012", None, 12), ("$FF", None, 255),
    ("0x1f", None, 31), ("-$10", None, -16), ("$FFFFFFFFFFFFFFFF", None, 2**64 - 1),
    ("0t+-0", None, 6), ("-0t+", None, -1), ("0t1T0", "10T", 6), ("0t1t0", "10T", 6),
    ("9" * 500, None, int("9" * 500)), (100, None, 100), (True, None, 1), (Ternary(-3), None, -3),
    (2**200, None, 2**200),
])
def test_made_from(value, digits, number):
    t = Ternary(value) if digits is None else Ternary(value, digits)
    assert t == number and type(t) is Ternary


@pytest.mark.parametrize("text", ["", "-", "12a", " 5", "5 ", "$", "0x", "0t", "0t+x", "--5", "1.5",
                                  "1e5", "0t???", "1_000"])
def test_text_that_is_no_number(text):
    with pytest.raises(morvane.Error) as caught:
        Ternary(text)
    assert caught.value.code == morvane.ErrorCode.NOT_A_NUMBER
    assert str(caught.value) == f"'{text}' is not a valid integer value."


def test_made_from_nothing_else():
    for value in (1.0, b"5", None, [1]):
        with pytest.raises(TypeError, match="Ternary\\(\\) takes an integer or a str"):
            Ternary(value)
    with pytest.raises(TypeError, match="digits only with a str"):
        Ternary(5, "10T")
    assert Ternary() == 0


def test_str_and_repr():
    for v in VALUES:
        assert str(Ternary(v)) == balanced(v)
        assert repr(Ternary(v)) == f"Ternary({v})"
        assert Ternary(v).digits("10T") == balanced(v).translate(str.maketrans("+-", "1T"))
        assert Ternary(v).trit_count() == len(balanced(v))


def test_trits_are_places_of_the_digits():
    for v in VALUES[:20]:
        digits = balanced(v)[::-1]
        for k in range(len(digits) + 3):
            want = {"+": morvane.Trit.PLUS, "0": morvane.Trit.ZERO, "-": morvane.Trit.MINUS}[
                digits[k] if k < len(digits) else "0"]
            assert Ternary(v).trit(k) is want, (v, k)
    assert Ternary(5).trit(10**30) is morvane.Trit.ZERO


def test_shifts_go_by_trits():
    for v in VALUES:
        digits = balanced(v)
        for k in (0, 1, 2, 5, 40, 41, 300):
            assert Ternary(v) << k == v * 3**k
            kept = digits[:-k] if k else digits
            assert Ternary(v) >> k == (morvane.from_ternary(kept) if kept else 0), (v, k)
    assert Ternary(0) << 10**30 == 0 and Ternary(5) >> 10**30 == 0
    with pytest.raises(ValueError, match="negative shift count"):
        Ternary(5) << -1


def tritwise(op, a, b):
    """The Kleene operation trit by trit on the digits of a and b, the shorter padded with
    zeros (unknown)."""
    x, y = balanced(a), balanced(b)
    n = max(len(x), len(y))
    value = {"+": 1, "0": 0, "-": -1}
    out = "".join("0+-"[op(value[p], value[q])] for p, q in zip(x.rjust(n, "0"), y.rjust(n, "0")))
    return morvane.from_ternary(out)


@pytest.mark.parametrize("name, op, trit", [
    ("and", operator.and_, min), ("or", operator.or_, max), ("xor", operator.xor, lambda p, q: -p * q),
    ("implies", lambda a, b: a.implies(b), lambda p, q: max(-p, q)),
    ("consensus", lambda a, b: a.consensus(b), lambda p, q: p if p == q else 0),
    ("any", lambda a, b: a.any(b), lambda p, q: (p + q > 0) - (p + q < 0)),
])
def test_logic_goes_trit_by_trit(name, op, trit):
    for a in VALUES[::2]:
        for b in VALUES[1::3]:
            assert op(Ternary(a), b) == tritwise(trit, a, b), (name, a, b)
    assert ~Ternary(10**50) == -(10**50)


@pytest.mark.parametrize("n", [0, 1, -1, 127, 128, -128, -129, 2**63, -(2**63) - 1, 10**100, -(10**100)])
def test_bytes_are_the_ints(n):
    for order in ("little", "big"):
        for signed in (False, True):
            if n < 0 and not signed:
                with pytest.raises(OverflowError) as caught:
                    Ternary(n).to_bytes(60, order, signed=False)
                assert isinstance(caught.value, morvane.OutOfRangeError)
                assert str(caught.value) == "a negative value has no unsigned bytes"
                continue
            size = (abs(n).bit_length() + 8) // 8
            assert Ternary(n).to_bytes(size, order, signed=signed) == n.to_bytes(size, order, signed=signed)
            data = n.to_bytes(size + 2, order, signed=signed)
            assert Ternary.from_bytes(data, order, signed=signed) == n
            assert Ternary.from_bytes(bytearray(data), byteorder=order, signed=signed) == n
    assert Ternary(1).to_bytes() == (1).to_bytes()
    with pytest.raises(OverflowError, match="the value needs 2 bytes, more than the 1 given"):
        Ternary(256).to_bytes(1, "little")
    with pytest.raises(ValueError, match="byteorder must be either 'little' or 'big'"):
        Ternary(1).to_bytes(1, "middle")


def test_pickle_and_copy_keep_the_value():
    for v in (0, -7, 10**100):
        t = Ternary(v)
        assert pickle.loads(pickle.dumps(t)) == v and type(pickle.loads(pickle.dumps(t))) is Ternary
        assert copy.copy(t) is t and copy.deepcopy(t) is t


def test_arithmetic_across_the_sizes():
    # Operands of every size against Python's ints, the large ones released from the GIL.
    rng = random.Random(7)
    for bits in (10, 63, 64, 65, 1000, 20_000, 100_000):
        a, b = rng.getrandbits(bits) - 2 ** (bits - 1), rng.getrandbits(bits // 2 + 1) + 1
        for op in (operator.add, operator.sub, operator.mul, operator.floordiv, operator.mod):
            assert op(Ternary(a), -b) == op(a, -b), (op, bits)
        assert str(Ternary(a)) == balanced(a) and int(Ternary(a)) == a and hash(Ternary(a)) == hash(a)
