#!/usr/bin/python3
"""What Orca speaks of the program, driven by keys as a blind user drives it: the result after
SOLVE while the focus stays in the entry, each control on Tab with every list line and the
result field whole, the result field by its value first, a link of the guide as a link, the
error box, and About's credits once. Every step waits for what it expects in Orca's debug file,
for as long as a loaded machine may need, and prints what Orca said. Usage: orca.py PROGRAM
WORK, from orca.sh."""
import collections
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time
import tty
from datetime import datetime

PATIENCE = 90  # seconds one step may take to be spoken
MINUS = "\u2212"
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


class Speech:
    """The lines Orca speaks, read from its debug output as it writes them. Orca writes that
    to a file it names, which Python buffers by the block unless it is a terminal: so the file
    is a pseudo-terminal, read here line by line."""

    LINE = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?: ?\{.*\})?$")

    def __init__(self):
        self.master, self.terminal = os.openpty()
        tty.setraw(self.terminal)  # no line discipline between Orca's bytes and these
        self.path = os.ttyname(self.terminal)
        self.lines = []  # (time, text)
        self.recent = collections.deque(maxlen=300)  # the debug output's last lines
        self.through_speech_dispatcher = False
        # All of it, where MORVANE_ORCA_LOG names a file.
        copy = os.environ.get("MORVANE_ORCA_LOG")
        self.copy = open(copy, "w", encoding="utf-8") if copy else None
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        rest = b""
        while True:
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            *complete, rest = (rest + data).split(b"\n")
            with self.changed:
                for raw in complete:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.recent.append(line)
                    if self.copy:
                        self.copy.write(line + "\n")
                    if "SPEECH: Using speech server factory: speechdispatcherfactory" in line:
                        self.through_speech_dispatcher = True
                    said = self.LINE.match(line)
                    if said:
                        self.lines.append((said[1], said[2]))
                self.changed.notify_all()

    def dump(self):
        with self.changed:
            recent = list(self.recent)
        print("--- Orca's last debug lines")
        for line in recent:
            print("      " + line)

    def count(self):
        with self.changed:
            return len(self.lines)

    def wait(self, start, wanted, alive=lambda: True):
        """Waits until each of `wanted` (a text, or a pattern it must match whole) has been
        spoken in that order from line `start` on, or `alive` no longer holds. Returns the
        lines to the last one wanted, or all spoken since `start` when one never came, and
        whether all came."""

        def found():
            at, next_wanted = start, 0
            for index in range(start, len(self.lines)):
                if next_wanted < len(wanted) and matches(wanted[next_wanted], self.lines[index][1]):
                    next_wanted += 1
                    at = index + 1
            return at if next_wanted == len(wanted) else None

        with self.changed:
            # Woken by each line, and once a second to ask whether Orca still runs.
            deadline = time.monotonic() + PATIENCE
            while found() is None and alive() and time.monotonic() < deadline:
                self.changed.wait(1)
            complete = found() is not None
            return self.lines[start:found()] if complete else self.lines[start:], complete


def matches(wanted, text):
    return wanted.fullmatch(text) is not None if isinstance(wanted, re.Pattern) else wanted == text


def keys(*sequence):
    """Presses keys, or types the text of an entry ("type", TEXT), through the X server."""
    for key in sequence:
        if isinstance(key, tuple):
            subprocess.run(["xdotool", "type", "--delay", "60", "--", key[1]], check=True)
        else:
            subprocess.run(["xdotool", "key", "--delay", "60", key], check=True)


def step(speech, title, pressed, *wanted):
    """Presses `pressed`, waits for `wanted` and prints what Orca said meanwhile."""
    start = speech.count()
    keys(*pressed)
    heard, complete = speech.wait(start, list(wanted))
    print(f"--- {title}")
    for _, text in heard:
        print(f"      {text!r}")
    check(complete, f"{title}: Orca says {[w if isinstance(w, str) else w.pattern for w in wanted]}")
    if not complete:
        speech.dump()
    return [text for _, text in heard], heard, complete


def seconds(clock):
    return datetime.strptime(clock, "%H:%M:%S.%f").timestamp()


def solve(speech, entry, spoken, before=()):
    said, heard, _ = step(speech, f"SOLVE on {entry}", [*before, ("type", entry), "Return"],
                       re.compile(r"notification .*"))
    told = [text for text in said if text.startswith("notification ")]
    check(told[-1:] == [f"notification {spoken}."],
          f"after SOLVE on {entry} Orca says the result, digits and value as words: {told}")
    pressed = [clock for clock, text in heard if text == "return "]
    if pressed and told:
        delay = seconds(heard[-1][0]) - seconds(pressed[-1])
        print(f"      (spoken {delay:.3f} s after Orca heard Enter)")


def guide_links(program):
    """The words of the links in the guide that the program shows, in their order."""
    with open(os.path.join(os.path.dirname(program), "Morvane.hlp"), encoding="utf-8") as guide:
        return re.findall(r'<a href="[^"]*">([^<]+)</a>', guide.read())


def main(program, work):
    speech = Speech()
    with open(os.path.join(work, "orca.out"), "wb") as out:
        orca = subprocess.Popen(
            ["orca", "--debug-file", speech.path, "-u", os.path.join(work, "prefs")], stdout=out,
            stderr=subprocess.STDOUT)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    app = None
    try:
        _, started = speech.wait(0, ["Screen reader on."], alive=lambda: orca.poll() is None)
        check(started, "Orca starts")
        if not started:
            print(f"--- Orca {'is still running' if orca.poll() is None else f'ended with {orca.returncode}'}")
            speech.dump()
            with open(os.path.join(work, "orca.out"), encoding="utf-8", errors="replace") as out:
                print("--- Orca's output\n" + out.read()[-4000:])
            return
        check(speech.through_speech_dispatcher, "Orca speaks through speech-dispatcher")
        app = subprocess.Popen([program], env=env)
        *_, up = step(speech, "The program starts", [], "Morvane Number Cruncher frame.", ENTRY)
        if not up:
            return

        with open(os.path.join(SUPPORT, "spoken-results.json"), encoding="utf-8") as table:
            spoken = {row["entry"]: row["spoken"] for row in json.load(table)}
        solve(speech, "100", spoken["100"])

        # Tab through the five controls, and up each list: every line and field whole.
        step(speech, "Tab to the working list", ["Tab"], "Working read only text.", " + 1.")
        for line in (f" {MINUS} 9", " + 27", " + 81", "100 ="):
            step(speech, f"Up to {line!r}", ["Up"], line)
        step(speech, "Tab to SOLVE", ["Tab"], "SOLVE push button.")
        step(speech, "Tab to the powers list", ["Tab"], "Powers read only text.", " + 3^0.")
        for line in (f" {MINUS} 3^2", " + 3^3", " + 3^4", "100 ="):
            step(speech, f"Up to {line!r}", ["Up"], line)
        said, *_ = step(speech, "Tab to the result field", ["Tab"],
                       "Resultant Morvane Number (Ignore the leading zeroes) read only text.",
                       f"++{MINUS}0+ selected.", f"{spoken['100']}.")
        check(not any(re.search(r"00[+\u2212-]", text) for text in said),
              "the result field is heard from its first digit that is not 0, never its zeros")
        step(speech, "Tab to the entry", ["Tab"], ENTRY, "100 selected.")

        solve(speech, "-100", spoken["-100"])
        solve(speech, "0", spoken["0"], before=["ctrl+a"])

        # A refused entry is told by its box alone; closed, the box gives back the entry whole.
        said, *_ = step(speech, "SOLVE on 12a", ["ctrl+a", ("type", "12a"), "Return"],
                       "alert Morvane.", re.compile(r"'\W*12a\W*' is not a valid integer value\."),
                       "OK push button.")
        check(not any(text.startswith("notification") for text in said),
              "a refused entry tells no result")
        step(speech, "OK", ["Return"], ENTRY, "12a.")
        # An empty entry tells nothing: nothing is said between Enter and the next key's words.
        said, *_ = step(speech, "SOLVE on an empty entry", ["ctrl+a", "BackSpace", "Return", "Tab"],
                       "return ", "Working read only text.")
        check(not any(text.startswith("notification") for text in said[said.index("return "):]),
              "an empty entry tells nothing")
        step(speech, "Shift+Tab back to the entry", ["shift+Tab"], ENTRY)

        # The guide's links are links.
        links = guide_links(program)
        check(len(links) >= 2, f"the guide has links: {links[:2]}")
        step(speech, "Help File", ["F10", "Up", "Return"],
             re.compile(r"Morvane Help read only document frame.*"))
        for link in links[:2]:
            step(speech, f"Tab to the link {link!r}", ["Tab"], f"{link} link.")
        step(speech, "Escape closes the guide", ["Escape"], ENTRY)

        # About says its credits once.
        said, *_ = step(speech, "About", ["F10", "Down", "Down", "Return"],
                       "About dialog Credits: The Morvane developers, morvane@example.org.",
                       "About Morvane image.", "Click to close.")
        credits = [text for text in said if "morvane@example.org" in text]
        check(len(credits) == 1, f"About says its credits once: {credits}")
    finally:
        if app is not None:
            app.terminate()
            app.wait(30)
        # Killed: told to end, Orca 43 at times waits on itself for good.
        orca.kill()
        orca.wait()
        # Orca started speech-dispatcher, which would wait a while for another client.
        pid_file = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid",
                                "speech-dispatcher.pid")
        try:
            with open(pid_file, encoding="ascii") as pid:
                os.kill(int(pid.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass


ENTRY = re.compile(r"Enter Your Number Here\.\s+text\.")

main(sys.argv[1], sys.argv[2])
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
