"""Balanced ternary, exactly, at any size, with the working: the library of Morvane.

In balanced ternary the digit at place k stands for +3**k, nothing or -3**k, written
"+", "0" and "-" (or in another digit set, such as "10T").

    >>> import morvane
    >>> morvane.to_ternary(100)
    '++-0+'
    >>> morvane.from_ternary("++-0+")
    100
    >>> morvane.to_ternary(100, digits="10T", width=8)
    '00011T01'
    >>> morvane.working(100)
    [morvane.Term(sign=1, power=4), morvane.Term(sign=1, power=3), morvane.Term(sign=-1, power=2), morvane.Term(sign=1, power=0)]

Conversions: to_ternary, from_ternary, read_entry, read_window_entry, within_window.
Numbers: Ternary, an exact integer that acts as an int (its str is its digits), and Word,
a fixed-width word of 1 to 40 trits with an Overflow policy.
The working and the calculator: working, working_rows, calculate (Calculation, Step,
Term), and solve, the window's own SOLVE as morvane-solve --json writes it.
Ternary logic: not_, and_, or_, xor, implies, consensus and any_, in the Logic asked for,
on trits (Trit), Words and integers.
Errors: Error (a ValueError, with the text morvane-solve shows and an ErrorCode), and
BeyondWindowError, OutOfRangeError (both also OverflowError) and DivisionByZeroError (also
a ZeroDivisionError).

Conversions of large values release the GIL, and every function may be called from several
threads at once; solve calls take turns, as the window's engine converts one entry at a time.
Values are capped at 2**16000000 (MAX_BITS bits): past it, and for a width, an exponent or a
digit string that would pass it, the library raises Error with code LIMIT before it takes
the memory.
"""

from morvane._morvane import (
    LARGEST_WINDOW_MAGNITUDE,
    MAX_BITS,
    BeyondWindowError,
    Calculation,
    DivisionByZeroError,
    Error,
    ErrorCode,
    Logic,
    OutOfRangeError,
    Overflow,
    Step,
    Term,
    Ternary,
    Trit,
    Word,
    WorkingRows,
    and_,
    any_,
    calculate,
    consensus,
    from_ternary,
    implies,
    not_,
    or_,
    read_entry,
    read_window_entry,
    solve,
    to_ternary,
    within_window,
    working,
    working_rows,
    xor,
)
from morvane._morvane import __version__

__all__ = [
    "LARGEST_WINDOW_MAGNITUDE",
    "MAX_BITS",
    "BeyondWindowError",
    "Calculation",
    "DivisionByZeroError",
    "Error",
    "ErrorCode",
    "Logic",
    "OutOfRangeError",
    "Overflow",
    "Step",
    "Term",
    "Ternary",
    "Trit",
    "Word",
    "WorkingRows",
    "and_",
    "any_",
    "calculate",
    "consensus",
    "from_ternary",
    "implies",
    "not_",
    "or_",
    "read_entry",
    "read_window_entry",
    "solve",
    "to_ternary",
    "within_window",
    "working",
    "working_rows",
    "xor",
]
