"""to_ternary and from_ternary against Python's own integers (tests/support/ternary_oracle.py)
at every size up to 10^5 decimal digits, in every named digit set and one of a program's own,
with widths; the entry readers; and what each refuses, with the library's text."""

import random

import pytest

import morvane
from ternary_oracle import balanced

SETS = ["+0-", "10T", "10i", "10Z", "ab?"]


def spelled(digits, digit_set):
    return digits.translate(str.maketrans("+0-", digit_set))


def edge_values():
    """Around the largest value of 1, 2, 40 and 41 digits, and around the powers of two where
    the module changes its path (64 bits) and Python its digits (30 bits)."""
    values = [0, 1, -1, 2, 100, -100]
    for k in (1, 2, 39, 40, 41, 42, 80, 81):
        m = (3**k - 1) // 2
        values += [m, m + 1, -m, -m - 1]
    for b in (29, 30, 31, 32, 53, 60, 62, 63, 64, 65, 90, 127, 128, 129):
        values += [2**b - 1, 2**b, 2**b + 1, -(2**b - 1), -(2**b), -(2**b) - 1]
    return values


def random_values(count, most_bits, seed):
    rng = random.Random(seed)
    return [rng.getrandbits(rng.randint(1, most_bits)) * rng.choice([1, -1]) for _ in range(count)]


@pytest.mark.parametrize("digit_set", SETS)
def test_digits_are_pythons_both_ways(digit_set):
    for n in edge_values() + random_values(400, 5000, 20261224):
        digits = spelled(balanced(n), digit_set)
        assert morvane.to_ternary(n, digit_set) == digits, n
        assert morvane.from_ternary(digits, digit_set) == n, digits


@pytest.mark.parametrize("decimal_digits", [1000, 10_000, 100_000])
def test_large_values_both_ways(decimal_digits):
    rng = random.Random(decimal_digits)
    n = rng.randrange(10 ** (decimal_digits - 1), 10**decimal_digits)
    for value in (n, -n):
        digits = morvane.to_ternary(value)
        assert digits == balanced(value)
        assert morvane.from_ternary(digits) == value
    # The powers of three, and the values all of whose digits are +, at the same size.
    k = len(digits) - 1
    assert morvane.to_ternary(3**k) == "+" + "0" * k
    assert morvane.from_ternary("+" * k) == (3**k - 1) // 2
    assert morvane.from_ternary("0" * 7 + "-" + "0" * k) == -(3**k)


@pytest.mark.parametrize("n, digit_set, width, digits", [
    (100, "+0-", 8, "000++-0+"),
    (100, "+0-", 5, "++-0+"),
    (100, "10T", 8, "00011T01"),
    (0, "+0-", 3, "000"),
    (-1, "+0-", 1, "-"),
    (2**63, "+0-", 42, "0" + balanced(2**63)),
    (10**30, "+0-", 70, balanced(10**30).rjust(70, "0")),
])
def test_width_pads_with_zeros(n, digit_set, width, digits):
    assert morvane.to_ternary(n, digit_set, width) == digits
    assert morvane.Ternary(n).digits(digit_set, width) == digits


@pytest.mark.parametrize("n, width, error, text", [
    (100, 4, morvane.ErrorCode.WIDTH, "the value needs 5 digits, more than the width of 4"),
    (10**30, 60, morvane.ErrorCode.WIDTH, "the value needs 64 digits, more than the width of 60"),
    (1, 16_000_001, morvane.ErrorCode.LIMIT,
     "a width of 16000001 digits is more than the 16000000 allowed"),
    (1, 10**30, morvane.ErrorCode.LIMIT,
     "a width of 18446744073709551615 digits is more than the 16000000 allowed"),
])
def test_width_refused(n, width, error, text):
    for convert in (lambda: morvane.to_ternary(n, width=width),
                    lambda: morvane.Ternary(n).digits(width=width)):
        with pytest.raises(morvane.Error) as caught:
            convert()
        assert (caught.value.code, str(caught.value)) == (error, text)


@pytest.mark.parametrize("width", [0, -3])
def test_width_below_one_is_a_value_error(width):
    with pytest.raises(ValueError, match="the width must be at least 1") as caught:
        morvane.to_ternary(5, width=width)
    assert not isinstance(caught.value, morvane.Error)


@pytest.mark.parametrize("digit_set", ["++-", "+0", "+0-x", "aAb", "+0\u2212", "+ -", ""])
def test_digit_sets_that_are_none(digit_set):
    text = f"'{digit_set}' is not a digit set: three printable characters, no two of them read alike"
    for convert in (lambda: morvane.to_ternary(5, digit_set),
                    lambda: morvane.from_ternary("+", digit_set),
                    lambda: morvane.Ternary(5).digits(digit_set)):
        with pytest.raises(morvane.Error) as caught:
            convert()
        assert (caught.value.code, str(caught.value)) == (morvane.ErrorCode.INVALID_DIGIT, text)


@pytest.mark.parametrize("digits, digit_set, value", [
    ("???", "+0-", 0),  # the window's zero
    ("000", "+0-", 0),
    ("00+", "+0-", 1),
    ("0" * 60 + "+-", "+0-", 2),
    ("11T01", "10T", 100),
    ("11t01", "10T", 100),  # a letter of the set in lower case too
    ("11z01", "10Z", 100),
])
def test_from_ternary_reads(digits, digit_set, value):
    assert morvane.from_ternary(digits, digit_set) == value
    assert morvane.Ternary.from_digits(digits, digit_set) == value


@pytest.mark.parametrize("digits, digit_set", [
    ("+x", "+0-"), ("", "+0-"), (" +", "+0-"), ("+ ", "+0-"), ("????", "+0-"), ("1T0", "+0-"),
    ("???", "10T"), ("+" * 40 + "x", "+0-"), ("x" + "+" * 40, "+0-"), ("+" * 500 + "1", "+0-"),
    ("11I01", "10i"), ("caf\u00e9", "+0-"),
])
def test_from_ternary_refuses(digits, digit_set):
    with pytest.raises(morvane.Error) as caught:
        morvane.from_ternary(digits, digit_set)
    assert caught.value.code == morvane.ErrorCode.INVALID_DIGIT
    assert str(caught.value) == f"'{digits}' is not a valid balanced-ternary number."


class IndexOnly:
    """An integer by __index__ alone, as numpy's integers are."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


@pytest.mark.parametrize("call, result", [
    (lambda: morvane.to_ternary(n=5), "+--"),
    (lambda: morvane.to_ternary(5, "10T"), "1TT"),
    (lambda: morvane.to_ternary(5, digits=None, width=4), "0+--"),
    (lambda: morvane.to_ternary(True), "+"),
    (lambda: morvane.to_ternary(morvane.Trit.MINUS), "-"),
    (lambda: morvane.to_ternary(morvane.Ternary(100)), "++-0+"),
    (lambda: morvane.to_ternary(IndexOnly(-2**70)), balanced(-2**70)),
    (lambda: morvane.to_ternary(5, width=IndexOnly(4)), "0+--"),
    (lambda: morvane.from_ternary(s="+--", digits="+0-"), 5),
])
def test_arguments(call, result):
    assert call() == result


@pytest.mark.parametrize("call, message", [
    (lambda: morvane.to_ternary(1.5), "n must be an integer, not float"),
    (lambda: morvane.to_ternary("5"), "n must be an integer, not str"),
    (lambda: morvane.to_ternary(), "missing required argument 'n'"),
    (lambda: morvane.to_ternary(5, extra=1), "unexpected keyword argument 'extra'"),
    (lambda: morvane.to_ternary(5, n=5), "multiple values for argument 'n'"),
    (lambda: morvane.to_ternary(1, 2, 3, 4), "at most 3 arguments"),
    (lambda: morvane.to_ternary(5, 5), "digits must be a str of three characters, not int"),
    (lambda: morvane.to_ternary(5, width=2.0), "width must be an integer, not float"),
    (lambda: morvane.from_ternary(b"+-"), "argument 's' must be str, not bytes"),
    (lambda: morvane.from_ternary(5), "argument 's' must be str, not int"),
])
def test_wrong_arguments_are_type_errors(call, message):
    with pytest.raises(TypeError, match=message):
        call()


@pytest.mark.parametrize("entry, value, exact", [
    ("100", 100, 100), ("  -7", -7, -7), ("007", 7, 7), ("+5", 5, 5), ("$1F", 31, 31), ("0x1F", 31, 31),
    ("0X1f", 31, 31), ("-$10", -16, -16), ("$FFFFFFFFFFFFFFFF", -1, -1),
    # The window negates a pattern modulo 2^64; read_entry negates its value exactly.
    ("-$8000000000000000", -(2**63), 2**63), ("9223372036854775807", 2**63 - 1, 2**63 - 1),
])
def test_entries_read_as_the_window_reads_them(entry, value, exact):
    assert morvane.read_entry(entry) == exact
    assert morvane.read_window_entry(entry) == value


@pytest.mark.parametrize("entry, value", [
    ("9223372036854775808", 2**63), ("$10000000000000000", 2**64), ("-$10000000000000000", -(2**64)),
    ("  -99999999999999999999999999", -99999999999999999999999999), ("1" + "0" * 1000, 10**1000),
])
def test_entries_beyond_64_bits(entry, value):
    assert morvane.read_entry(entry) == value
    with pytest.raises(morvane.Error) as caught:
        morvane.read_window_entry(entry)
    assert caught.value.code == morvane.ErrorCode.NOT_A_NUMBER
    assert str(caught.value) == f"'{entry}' is not a valid integer value."


@pytest.mark.parametrize("entry", ["12a", "", "12 ", "\t12", "-", "$", "0x", "1.5", "1\u00002"])
def test_entries_refused(entry):
    for read in (morvane.read_entry, morvane.read_window_entry):
        with pytest.raises(morvane.Error) as caught:
            read(entry)
        assert caught.value.code == morvane.ErrorCode.NOT_A_NUMBER
        assert str(caught.value) == f"'{entry}' is not a valid integer value."


@pytest.mark.parametrize("n, within", [
    (0, True), (morvane.LARGEST_WINDOW_MAGNITUDE, True), (-morvane.LARGEST_WINDOW_MAGNITUDE, True),
    (morvane.LARGEST_WINDOW_MAGNITUDE + 1, False), (-morvane.LARGEST_WINDOW_MAGNITUDE - 1, False),
    (2**64, False),
])
def test_within_window(n, within):
    assert morvane.LARGEST_WINDOW_MAGNITUDE == 4052555153018976512
    assert morvane.within_window(n) is within
