"""A program that uses the module as its stubs type it, checked by mypy --strict
(python.stubs); every line is also run, by test_stubs.py."""

import morvane
from morvane import Logic, Overflow, Ternary, Trit, Word


def main() -> None:
    digits: str = morvane.to_ternary(10**100, digits="10T", width=300)
    value: int = morvane.from_ternary(digits, "10T")
    assert value == 10**100
    t: Ternary = Ternary("0t+-0") * 7 + Ternary(2) ** 100 // 3
    q, r = divmod(t, 5)
    ratio: float = t / 3
    assert isinstance(q, Ternary) and isinstance(r, Ternary) and ratio > 0
    index: int = t.__index__()
    assert index == int(t) and t.trit(0) in (Trit.MINUS, Trit.ZERO, Trit.PLUS)
    raw: bytes = t.to_bytes(20, "little", signed=True)
    assert Ternary.from_bytes(raw, "little", signed=True) == t
    w: Word = Word(364, 6, Overflow.WRAP) + 1
    assert w.value == -364 and w.overflow is Overflow.WRAP
    assert morvane.implies(w, 5, Logic.RM3).width == 6
    terms: list[morvane.Term] = morvane.working(100)
    powers = [term.power for term in terms]
    c: morvane.Calculation = morvane.calculate("2 ^ 3 ^ 2")
    steps = [(s.operator, s.operands, s.result) for s in c.steps]
    record = morvane.solve("100")
    rows = [working for working, _ in morvane.working_rows(100)]
    assert powers == [4, 3, 2, 0] and c.value == 512 and len(steps) == 2
    assert record["digits"] == "++-0+" and rows[0] == "100 ="
    try:
        morvane.solve("4052555153018976513", check=True)
    except morvane.BeyondWindowError as e:
        assert e.code is morvane.ErrorCode.BEYOND_WINDOW


if __name__ == "__main__":
    main()
