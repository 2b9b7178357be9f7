"""The library's errors as Python exceptions: each kind from a call that makes it, with its class
(morvane.Error, a ValueError, or the subclass that is also the built-in exception for the same
failure), its code and the text morvane-solve shows for it."""

import pickle

import pytest

import morvane
from morvane import ErrorCode, Ternary, Word

CASES = [
    # (call, class, code, text)
    (lambda: Ternary("12a"), morvane.Error, ErrorCode.NOT_A_NUMBER, "'12a' is not a valid integer value."),
    (lambda: morvane.solve("4052555153018976513", check=True), morvane.BeyondWindowError,
     ErrorCode.BEYOND_WINDOW, "Invalid floating point operation."),
    (lambda: morvane.solve("-4052555153018976513", check=True), morvane.BeyondWindowError,
     ErrorCode.BEYOND_WINDOW, "Invalid floating point operation."),
    (lambda: morvane.to_ternary(100, width=4), morvane.Error, ErrorCode.WIDTH,
     "the value needs 5 digits, more than the width of 4"),
    (lambda: morvane.from_ternary("+x"), morvane.Error, ErrorCode.INVALID_DIGIT,
     "'+x' is not a valid balanced-ternary number."),
    (lambda: Ternary(1) // 0, morvane.DivisionByZeroError, ErrorCode.DIVISION_BY_ZERO, "division by zero"),
    (lambda: morvane.calculate("1 % (2-2)"), morvane.DivisionByZeroError, ErrorCode.DIVISION_BY_ZERO,
     "division by zero at character 3"),
    (lambda: Word(1, 3) // 0, morvane.DivisionByZeroError, ErrorCode.DIVISION_BY_ZERO, "division by zero"),
    (lambda: morvane.calculate("3^3^3^3^3"), morvane.Error, ErrorCode.LIMIT,
     "the '^' at character 4 would give a value of 2^16000000 or more"),
    (lambda: Ternary(2) ** 16_000_000, morvane.Error, ErrorCode.LIMIT, "the value would be 2^16000000 or more"),
    (lambda: morvane.calculate("(1"), morvane.Error, ErrorCode.SYNTAX, "the '(' at character 1 is never closed"),
    (lambda: morvane.calculate("2^-1"), morvane.Error, ErrorCode.NEGATIVE_EXPONENT,
     "negative exponent at character 2"),
    (lambda: Word(365, 6), morvane.OutOfRangeError, ErrorCode.OUT_OF_RANGE, "the value 365 does not fit in 6 trits"),
    (lambda: Word.max(6) + 1, morvane.OutOfRangeError, ErrorCode.OUT_OF_RANGE,
     "the value 365 does not fit in 6 trits"),
    (lambda: Ternary(-1).to_bytes(1), morvane.OutOfRangeError, ErrorCode.OUT_OF_RANGE,
     "a negative value has no unsigned bytes"),
]

BUILT_IN = {morvane.BeyondWindowError: OverflowError, morvane.OutOfRangeError: OverflowError,
            morvane.DivisionByZeroError: ZeroDivisionError, morvane.Error: ValueError}


@pytest.mark.parametrize("call, cls, code, text", CASES, ids=[c[2].name + "-" + c[3][:30] for c in CASES])
def test_each_kind(call, cls, code, text):
    with pytest.raises(morvane.Error) as caught:
        call()
    error = caught.value
    assert type(error) is cls
    assert (error.code, str(error), error.args) == (code, text, (text,))
    assert isinstance(error, ValueError) and isinstance(error, BUILT_IN[cls])
    assert code.value == {"NOT_A_NUMBER": "NotANumber", "BEYOND_WINDOW": "BeyondWindow", "WIDTH": "Width",
                          "INVALID_DIGIT": "InvalidDigit", "DIVISION_BY_ZERO": "DivisionByZero",
                          "LIMIT": "Limit", "SYNTAX": "Syntax", "NEGATIVE_EXPONENT": "NegativeExponent",
                          "OUT_OF_RANGE": "OutOfRange"}[code.name]


def test_every_code_is_made_by_some_call():
    assert {c[2] for c in CASES} == set(ErrorCode)


def test_the_classes():
    assert morvane.Error.__module__ == "morvane" and morvane.Error.code is None
    assert issubclass(morvane.Error, ValueError) and not issubclass(morvane.Error, OverflowError)
    assert issubclass(morvane.BeyondWindowError, morvane.Error)
    assert issubclass(morvane.BeyondWindowError, OverflowError)
    assert issubclass(morvane.OutOfRangeError, OverflowError)
    assert issubclass(morvane.DivisionByZeroError, ZeroDivisionError)
    # A program may raise them too, and they travel as other exceptions do.
    raised = pickle.loads(pickle.dumps(morvane.Error("mine")))
    assert type(raised) is morvane.Error and str(raised) == "mine"


def test_text_of_the_entry_is_kept_whole():
    entry = "caf\u00e9 \u202e\x00!"
    with pytest.raises(morvane.Error) as caught:
        Ternary(entry)
    assert str(caught.value) == f"'{entry}' is not a valid integer value."
