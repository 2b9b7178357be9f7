"""morvane.Word under each overflow policy against Python's integers (its range, arithmetic,
shifts and rotations), and the logic functions against the truth tables of docs/library.md, the
ones the C++ consumer's answers are held to: on trits in every logic, on Words trit by trit, and
on integers of any size in Kleene's."""

import pickle
import random
import re

import pytest

import morvane
from conftest import SOURCE
from morvane import Logic, Overflow, Ternary, Trit, Word
from ternary_oracle import balanced


def largest(width):
    return (3**width - 1) // 2


def fit(value, width, policy):
    """What a word of `width` trits makes of `value` under `policy`; None where it refuses."""
    m = largest(width)
    if -m <= value <= m:
        return value
    if policy is Overflow.WRAP:
        return (value + m) % 3**width - m
    if policy is Overflow.SATURATE:
        return m if value > 0 else -m
    return None


def outcome(make):
    """The word's value, or None where it raises OutOfRangeError."""
    try:
        return make().value
    except morvane.OutOfRangeError:
        return None


WIDTHS = [1, 2, 6, 20, 39, 40]
POLICIES = list(Overflow)


@pytest.mark.parametrize("policy", POLICIES, ids=lambda p: p.name)
def test_values_fit_by_the_policy(policy):
    for width in WIDTHS:
        m = largest(width)
        for value in (0, 1, -1, m, -m, m + 1, -m - 1, 3 * m, 3**width, 2**63, -(2**64), 10**40):
            assert outcome(lambda: Word(value, width, policy)) == fit(value, width, policy), (value, width)
            assert outcome(lambda: Word(value, width, policy.value)) == fit(value, width, policy)
    with pytest.raises(morvane.OutOfRangeError, match="the value 365 does not fit in 6 trits"):
        Word(365, 6)


@pytest.mark.parametrize("policy", POLICIES, ids=lambda p: p.name)
def test_arithmetic_is_fitted_by_the_policy(policy):
    rng = random.Random(hash(policy.value) & 0xFFFF)
    ops = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
           "//": lambda a, b: a // b, "%": lambda a, b: a % b}
    for width in WIDTHS:
        m = largest(width)
        values = [0, 1, -1, m, -m, m // 2 + 1, -(m // 3)] + [rng.randint(-m, m) for _ in range(12)]
        for a in values:
            for b in values:
                for name, op in ops.items():
                    if b == 0 and name in ("//", "%"):
                        continue
                    want = fit(op(a, b), width, policy)
                    x, y = Word(a, width, policy), Word(b, width, policy)
                    assert outcome(lambda: op(x, y)) == want, (a, name, b, width)
                    assert outcome(lambda: op(x, b)) == want and outcome(lambda: op(a, y)) == want
            # An int beyond the word stands as it is: the policy applies to the exact result.
            for b in (3 * m + 1, -5 * m, 2**63, -(2**64) - 3, 10**30):
                for name, op in ops.items():
                    x = Word(a, width, policy)
                    assert outcome(lambda: op(x, b)) == fit(op(a, b), width, policy), (a, name, b)
                    if a != 0 or name not in ("//", "%"):
                        assert outcome(lambda: op(b, x)) == fit(op(b, a), width, policy), (b, name, a)
    assert Word(-364, 6, Overflow.SATURATE) + 1000 == 364
    assert Word(100, 6) + (-400) == -300
    with pytest.raises(ZeroDivisionError):
        Word(5, 6, policy) % 0


@pytest.mark.parametrize("policy", POLICIES, ids=lambda p: p.name)
def test_shifts_and_rotations_by_trits(policy):
    for width in (1, 6, 40):
        for value in (0, 1, -5, largest(width), -largest(width) + 7):
            value = fit(value, width, Overflow.WRAP)
            digits = balanced(value).rjust(width, "0")
            w = Word(value, width, policy)
            for k in (0, 1, 2, width - 1, width, width + 1, 10**30):
                left = fit(value * 3 ** min(k, 200), width, policy)
                if value == 0:
                    left = 0
                assert outcome(lambda: w << k) == left, (value, width, k)
                kept = digits[: width - k] if k < width else ""
                assert (w >> k).value == (morvane.from_ternary(kept) if kept else 0), (value, width, k)
                turned = k % width
                assert w.rotate_left(k).value == morvane.from_ternary(digits[turned:] + digits[:turned])
                assert w.rotate_right(k).value == morvane.from_ternary(digits[-turned:] + digits[:-turned]
                                                                       if turned else digits)


def test_a_word_as_a_number():
    w = Word(-364, 6, Overflow.WRAP)
    assert (w.value, w.width, w.overflow) == (-364, 6, Overflow.WRAP)
    assert str(w) == "------" and w.digits("10T") == "TTTTTT" and str(Word(5, 6)) == "000+--"
    assert repr(w) == "Word(-364, 6, overflow=Overflow.WRAP)"
    assert int(w) == -364 and [1, 2, 3][Word(1, 2)] == 2 and bool(Word(0, 3)) is False
    assert w == -364 and w == Word(-364, 6) and w == Word(-364, 7) and Word(5, 3) < 6 and hash(w) == hash(-364)
    assert Word.max(6) == 364 and Word.min(6, "saturate") == -364 and Word.max(40) == largest(40)
    assert Word.max(6, Overflow.WRAP) + 1 == -364 and Word.max(6, "saturate") + 1 == 364
    assert [w[k] for k in range(6)] == [Trit.MINUS] * 6 and Word(5, 6)[-1] is Trit.ZERO
    assert Word.from_digits("+--", 6) == 5 and Word.from_digits("1TT", 6, "10T") == 5
    assert Word.from_digits("+" * 8, 6, overflow="wrap") == fit(largest(8), 6, Overflow.WRAP)
    assert -Word(-364, 6) == 364 and abs(Word(-4, 2, "wrap")) == 4 and type(-w) is Word
    assert pickle.loads(pickle.dumps(w)) == w and pickle.loads(pickle.dumps(w)).overflow is Overflow.WRAP


def test_what_a_word_refuses():
    for width in (0, 41, -1):
        with pytest.raises(ValueError, match="a word holds 1 to 40 trits"):
            Word(0, width)
    with pytest.raises(TypeError, match="do not mix"):
        Word(1, 6) + Word(1, 7)
    with pytest.raises(TypeError, match="do not mix"):
        Word(1, 6) + Word(1, 6, "wrap")
    with pytest.raises(TypeError, match="do not mix"):
        morvane.and_(Word(1, 6), Word(1, 6, "wrap"))
    with pytest.raises(TypeError, match="takes words and integers, not str"):
        morvane.or_(Word(1, 6), "1")
    with pytest.raises(ValueError):
        Word(1, 6, "round")
    with pytest.raises(IndexError):
        Word(1, 6)[6]
    with pytest.raises(TypeError):
        Word(1, 6) + "1"


def truth_tables():
    """The consumer's answers in docs/library.md: for each logic, each operation's table on
    F U T (rows a, columns b); and the consensus and any table."""
    text = (SOURCE / "docs" / "library.md").read_text(encoding="utf-8")
    tables = {}
    for name, body in re.findall(r"^  (Kleene|Lukasiewicz|Bochvar|Heyting|RM3): (.*)$", text, re.M):
        ops = dict(part.split(" ", 1) for part in body.split(", "))
        tables[name] = {op: value.replace(" ", "") for op, value in ops.items()}
    rows = re.findall(r"^\| ([FUT]) \| ([FUT] [FUT] [FUT]) \| ([FUT] [FUT] [FUT]) \|$", text, re.M)
    assert len(tables) == 5 and len(rows) >= 3
    consensus = "".join(r[1].replace(" ", "") for r in rows[-3:])
    any_ = "".join(r[2].replace(" ", "") for r in rows[-3:])
    return tables, consensus, any_


TRITS = [Trit.MINUS, Trit.ZERO, Trit.PLUS]
LETTER = {Trit.MINUS: "F", Trit.ZERO: "U", Trit.PLUS: "T"}
LOGIC = {"Kleene": Logic.KLEENE, "Lukasiewicz": Logic.LUKASIEWICZ, "Bochvar": Logic.BOCHVAR,
         "Heyting": Logic.HEYTING, "RM3": Logic.RM3}
BINARY = {"and": morvane.and_, "or": morvane.or_, "xor": morvane.xor, "implies": morvane.implies}


def trit_table(f):
    return "".join(LETTER[f(a, b)] for a in TRITS for b in TRITS)


def test_logic_on_trits_is_the_tables():
    tables, consensus, any_ = truth_tables()
    for name, table in tables.items():
        logic = LOGIC[name]
        assert "".join(LETTER[morvane.not_(a, logic)] for a in TRITS) == table["not"], name
        assert "".join(LETTER[morvane.not_(int(a), logic.value)] for a in TRITS) == table["not"], name
        for op, f in BINARY.items():
            assert trit_table(lambda a, b: f(a, b, logic)) == table[op], (name, op)
            assert trit_table(lambda a, b: f(int(a), int(b), logic)) == table[op], (name, op)
    assert trit_table(morvane.consensus) == consensus
    assert trit_table(morvane.any_) == any_
    assert type(morvane.and_(1, 0)) is Trit


def apply_by_trits(table, a, b, width):
    """The table applied to each pair of digits of a and b, in `width` places."""
    value = {"+": 2, "0": 1, "-": 0}
    x, y = balanced(a).rjust(width, "0"), balanced(b).rjust(width, "0")
    out = "".join({"F": "-", "U": "0", "T": "+"}[table[3 * value[p] + value[q]]] for p, q in zip(x, y))
    return morvane.from_ternary(out)


def test_logic_on_words_goes_trit_by_trit_in_each_logic():
    tables, consensus, any_ = truth_tables()
    rng = random.Random(11)
    for width in (1, 6, 40):
        m = largest(width)
        pairs = [(rng.randint(-m, m), rng.randint(-m, m)) for _ in range(30)] + [(m, -m), (0, 0)]
        for name, table in tables.items():
            logic = LOGIC[name]
            for a, b in pairs:
                x, y = Word(a, width), Word(b, width)
                for op, f in BINARY.items():
                    assert f(x, y, logic) == apply_by_trits(table[op], a, b, width), (name, op, a, b)
                    assert f(x, b, logic) == f(a, y, logic) == f(x, y, logic)
                    assert type(f(x, b, logic)) is Word
                nots = apply_by_trits("".join(c * 3 for c in table["not"]), a, a, width)
                assert morvane.not_(x, logic) == nots, (name, a)
        for a, b in pairs:
            x, y = Word(a, width), Word(b, width)
            assert morvane.consensus(x, y) == apply_by_trits(consensus, a, b, width)
            assert morvane.any_(x, y) == apply_by_trits(any_, a, b, width)
            assert (x & y, x | y, x ^ y, ~x) == (morvane.and_(x, y), morvane.or_(x, y), morvane.xor(x, y),
                                                morvane.not_(x))


def test_logic_on_integers_of_any_size_is_kleenes():
    tables, consensus, any_ = truth_tables()
    kleene = tables["Kleene"]
    rng = random.Random(12)
    values = [0, 5, -5, 2**64, 10**100, -(10**100)] + [rng.getrandbits(300) - 2**299 for _ in range(10)]
    for a in values:
        for b in values:
            width = max(len(balanced(a)), len(balanced(b)))
            for op, f in BINARY.items():
                got = f(a, Ternary(b))
                assert type(got) is Ternary and got == apply_by_trits(kleene[op], a, b, width), (op, a, b)
            assert morvane.consensus(a, b) == apply_by_trits(consensus, a, b, width)
            assert morvane.any_(Ternary(a), b) == apply_by_trits(any_, a, b, width)
        assert morvane.not_(Ternary(a)) == -a
    with pytest.raises(ValueError, match="Kleene's logic alone"):
        morvane.and_(5, 7, Logic.HEYTING)
