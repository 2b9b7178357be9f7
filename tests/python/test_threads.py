"""Every function of the module called from eight threads at once gives the answers that one
thread gives: the long conversions, which run with the GIL released, beside short ones, the
window's SOLVE (whose calls take turns in the library), and the errors."""

import threading

import morvane
from morvane import Ternary, Word

BIG = 7**150_000  # 421,000 bits: converted with the GIL released


def answer(call):
    try:
        return repr(call())
    except (morvane.Error, ValueError, TypeError) as e:
        return f"{type(e).__name__}: {e}"


CALLS = [
    lambda: morvane.to_ternary(BIG),
    lambda: morvane.to_ternary(-BIG, "10T", 300_000),
    lambda: morvane.from_ternary("+-0" * 30_000) % 1_000_003,
    lambda: morvane.to_ternary(-(2**63)),
    lambda: morvane.from_ternary("+" * 41),
    lambda: morvane.to_ternary(100, width=2),
    lambda: morvane.from_ternary("+x"),
    lambda: int(Ternary(BIG) * Ternary(-BIG) // 12345) % 1_000_003,
    lambda: str(Ternary(BIG) >> 1000)[:50],
    lambda: hash(Ternary(BIG)),
    lambda: Ternary(BIG).to_bytes(60_000, "little", signed=True)[-10:],
    lambda: Ternary.from_bytes(b"\xff" * 15_000, signed=True),
    lambda: Ternary("0t" + "+-" * 10_000) & BIG,
    lambda: morvane.working(3**300 - 5)[:5],
    lambda: list(morvane.working_rows(-(10**50)))[-3:],
    lambda: morvane.calculate("0t+-0++0+ * (-436 - 0t+-++-)"),
    lambda: morvane.calculate("2^100000 % 99991 + 1/0"),
    lambda: morvane.solve("8338590849833284"),
    lambda: morvane.solve("4052555153018976513", "10T"),
    lambda: morvane.solve("12a"),
    lambda: morvane.read_entry("$" + "F" * 5000) % 97,
    lambda: (Word(300, 6, "wrap") * 7, Word.max(40, "saturate") + 1, morvane.implies(Word(5, 6), -3, "rm3")),
    lambda: [morvane.xor(a, b, logic) for a in (-1, 0, 1) for b in (-1, 0, 1) for logic in morvane.Logic],
]


def test_eight_threads_give_the_serial_answers():
    threads, rounds = 8, 4
    answers = [[None] * len(CALLS) for _ in range(threads)]
    mismatches = []
    start = threading.Barrier(threads)

    def run(t):
        start.wait()  # all at once
        for round_ in range(rounds):
            for i in range(len(CALLS)):
                call = (i + 5 * t) % len(CALLS)  # each thread in its own order
                got = answer(CALLS[call])
                if round_ == 0:
                    answers[t][call] = got
                elif got != answers[t][call]:
                    mismatches.append((t, call, got[:100], answers[t][call][:100]))

    workers = [threading.Thread(target=run, args=(t,)) for t in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    assert mismatches == []
    for call, f in enumerate(CALLS):
        serial = answer(f)
        for t in range(threads):
            assert answers[t][call] == serial, f"call {call} on thread {t}"
