"""The module against morvane-solve's JSON records on the shared case table
(tests/lib/cases.json), entry by entry: solve() is json.loads of the window's record; the
calculator's steps, value and errors are --calc's; from_ternary, read_entry and working_rows
give --from-ternary's and --any-size's fields; and each error's text is the CLI's."""

import json
import os
import subprocess

import pytest

import morvane


def records(program, entries, *options):
    """morvane-solve --json's records of the entries, one a line on standard input."""
    # The sanitizer build's program carries its sanitizers' runtime itself: not the one that
    # python3 has preloaded for the module.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    done = subprocess.run([program, "--json", *options], input="".join(e + "\n" for e in entries).encode(),
                          stdout=subprocess.PIPE, check=False, env=environment)
    lines = done.stdout.decode().splitlines()
    assert len(lines) == len(entries), f"{len(entries)} entries, {len(lines)} records: {done.stdout[:500]}"
    return [json.loads(line) for line in lines]


def generated():
    """The entries that every face adds to the table's: 10^1000 and -10^1000, 3^100 - 1 and
    3^100 + 1."""
    return [str(v) for v in (10**1000, -(10**1000), 3**100 - 1, 3**100 + 1)]


@pytest.mark.parametrize("digits, options", [("+0-", []), ("10T", ["--symbols=10T"])])
def test_solve_is_the_records_json(cases, solve_program, digits, options):
    entries = cases["solve"]
    for entry, record in zip(entries, records(solve_program, entries, *options)):
        assert morvane.solve(entry, digits) == record, entry


def test_solve_checked_raises_the_records_error(cases, solve_program):
    entries = [e for e in cases["solve"] if e]
    for entry, record in zip(entries, records(solve_program, entries)):
        if record["error"] is None:
            assert morvane.solve(entry, check=True) == record
            continue
        with pytest.raises(morvane.Error) as caught:
            morvane.solve(entry, check=True)
        assert str(caught.value) == record["error"], entry
        beyond = record["working"] != []  # refused after the header lines
        assert isinstance(caught.value, morvane.BeyondWindowError) is beyond, entry
        assert isinstance(caught.value, OverflowError) is beyond, entry
        assert caught.value.code is (morvane.ErrorCode.BEYOND_WINDOW if beyond else morvane.ErrorCode.NOT_A_NUMBER)


def rows(value, header):
    pairs = list(morvane.working_rows(value, header))
    return [w for w, _ in pairs], [p for _, p in pairs]


def test_calculate_is_calcs(cases, solve_program):
    entries = [e for e in cases["calc"] if e]  # an empty line is no calculation
    for entry, record in zip(entries, records(solve_program, entries, "--calc", "--any-size")):
        try:
            c = morvane.calculate(entry)
        except morvane.Error as e:
            assert (str(e), record["value"]) == (record["error"], None), entry
            continue
        assert record["error"] is None, entry
        steps = [{"operator": s.operator, "operands": [str(o) for o in s.operands], "result": str(s.result)}
                 for s in c.steps]
        assert steps == record["operations"], entry
        assert str(c.value) == record["value"], entry
        assert rows(c.value, str(c.value)) == (record["working"], record["powers"]), entry
        assert morvane.to_ternary(c.value) == record["digits"], entry


def test_from_ternary_is_the_other_ways(cases, solve_program):
    entries = [e for e in cases["from_ternary"] if e]
    for entry, record in zip(entries, records(solve_program, entries, "--from-ternary", "--any-size")):
        try:
            value = morvane.from_ternary(entry)
        except morvane.Error as e:
            assert str(e) == record["error"], entry
            continue
        assert str(value) == record["result"], entry
        assert rows(value, entry) == (record["working"], record["powers"]), entry


def test_any_size_is_the_records(cases, solve_program):
    entries = [e for e in cases["any_size"] if e] + generated()
    for digits, options in (("+0-", []), ("10T", ["--symbols=10T"])):
        for entry, record in zip(entries, records(solve_program, entries, "--any-size", *options)):
            try:
                value = morvane.read_entry(entry)
            except morvane.Error as e:
                assert str(e) == record["error"], entry
                continue
            assert morvane.to_ternary(value, digits) == record["digits"], entry
            assert rows(value, entry) == (record["working"], record["powers"]), entry
            # The terms are the powers column below its header (zero has none, and its row "???").
            terms = [f" {'+' if t.sign > 0 else '-'} 3^{t.power}" for t in morvane.working(value)]
            assert terms == (record["powers"][1:] if value else []), entry
