"""Memory stays bounded whatever is asked: an exponent, a shift, a width, digits or bytes that
would make a value of 2^16000000 or more are refused with the library's Limit error before the
memory is taken. The test runs in an address space of its own size and 1 GiB more, where an
allocation that did go through would be a MemoryError, not this error."""

import resource

import pytest

import morvane
from morvane import Ternary, Word


def limit_address_space():
    with open("/proc/self/status") as status:
        size = next(int(line.split()[1]) for line in status if line.startswith("VmSize:")) * 1024
    room = size + (1 << 30)
    resource.setrlimit(resource.RLIMIT_AS, (room, room))


limit_address_space()

LIMIT = "the value would be 2^16000000 or more"

CASES = [
    ("power", lambda: Ternary(3) ** 10**12, LIMIT),
    ("power of ten", lambda: Ternary(10) ** 10**7, LIMIT),
    ("int to the power of a Ternary", lambda: 3 ** Ternary(10**12), LIMIT),
    ("shift", lambda: Ternary(1) << 10**12, LIMIT),
    ("product", lambda: (Ternary(2) ** 15_999_999) * 2, LIMIT),
    ("digits", lambda: morvane.from_ternary("+" * 10_200_000), LIMIT),
    ("digits in a word", lambda: Word.from_digits("+" * 10_200_000, 6), LIMIT),
    ("decimal", lambda: Ternary("9" * 5_000_000), LIMIT),
    ("hexadecimal", lambda: Ternary("$" + "F" * 4_000_001), LIMIT),
    ("entry", lambda: morvane.read_entry("1" * 5_000_000), LIMIT),
    ("an int past the cap", lambda: morvane.to_ternary(1 << 16_000_000), LIMIT),
    ("bytes", lambda: Ternary.from_bytes(b"\x01" * 2_000_001), LIMIT),
    ("width", lambda: morvane.to_ternary(5, width=10**12),
     "a width of 1000000000000 digits is more than the 16000000 allowed"),
    ("calculation", lambda: morvane.calculate("(10^999999)^999999"),
     "the '^' at character 12 would give a value of 2^16000000 or more"),
]


@pytest.mark.parametrize("name, call, text", CASES, ids=[c[0] for c in CASES])
def test_refused_before_the_memory_is_taken(name, call, text):
    with pytest.raises(morvane.Error) as caught:
        call()
    assert (caught.value.code, str(caught.value)) == (morvane.ErrorCode.LIMIT, text)


def test_values_below_the_cap_still_convert():
    big = Ternary(2) ** 15_999_999
    assert big.bit_length() == 16_000_000 and int(big) == 2**15_999_999
    assert morvane.from_ternary("+" + "0" * 1_000_000) == 3**1_000_000
