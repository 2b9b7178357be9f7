#!/usr/bin/python3
"""What a screen reader finds in the window, through AT-SPI: names, roles and states, the
result's description and the notification that tells of it after SOLVE, read-only fields that
take no text, the About dialog with its credits, and the guide's powers written as powers and
its links, which can be pressed. Dumps the accessible tree of each window it checks. Usage:
screen-reader.py PROGRAM"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def walk(node, depth=0):
    yield depth, node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def dump(root, title):
    print(f"--- accessible tree: {title}")
    for depth, node in walk(root):
        print(f"{'  ' * depth}{node.getRoleName()} {node.name!r} desc={node.description!r} "
              f"states={sorted(states(node) & {'editable', 'read only', 'focusable', 'focused', 'showing', 'multi line'})}")


def find(root, role=None, name=None):
    for _, node in walk(root):
        if (role is None or node.getRoleName() == role) and (name is None or node.name == name):
            return node
    return None


def wait_for(what, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        pump(0.1)
    return what()


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def text_of(node):
    try:
        t = node.queryText()
    except NotImplementedError:
        return ""
    return t.getText(0, t.characterCount)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and find(app, "frame", "Morvane Number Cruncher"):
            return app
    return None


def main(program):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    proc = subprocess.Popen([program], env=env)
    try:
        app = wait_for(application)
        if app is None:
            check(False, "the main window is on the accessibility bus")
            return
        frame = find(app, "frame", "Morvane Number Cruncher")
        dump(frame, "main window")

        edit1 = find(frame, name="Enter Your Number Here.")
        solve = find(frame, "push button", "SOLVE")
        edit2 = find(frame, name="Resultant Morvane Number (Ignore the leading zeroes)")
        memo1 = find(frame, name="Working")
        memo2 = find(frame, name="Powers")
        check(None not in (edit1, solve, edit2, memo1, memo2), "each control has its name")
        if None in (edit1, solve, edit2, memo1, memo2):
            return
        check("editable" in states(edit1), "the entry field is editable")
        for field, name in ((edit2, "result field"), (memo1, "working list"), (memo2, "powers list")):
            s = states(field)
            check("read only" in s and "editable" not in s,
                  f"the {name} is read-only and not editable: {sorted(s)}")

        heard = []
        listener = lambda event: heard.append((event.type, event.source.getRoleName(),
                                               event.source.name, event.detail1))
        pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing")

        edit1.queryEditableText().setTextContents("100")
        solve.queryAction().doAction(0)
        spoken = "plus plus minus zero plus, 100"
        wait_for(lambda: edit2.description == spoken, 10)
        check(edit2.description == spoken,
              f"the result's description gives its digits and value: {edit2.description!r}")
        check(text_of(edit2) == "++\u22120+",
              f"the result field reads from its first digit that is not 0: {text_of(edit2)!r}")
        told = ("object:state-changed:showing", "notification", spoken, 1)
        check(wait_for(lambda: told in heard, 10),
              f"SOLVE shows a notification of the new result: {heard}")

        for field, name in ((edit2, "result field"), (memo1, "working list")):
            before = text_of(field)
            try:
                editable = field.queryEditableText()
                editable.setTextContents("overwritten")
            except NotImplementedError:
                pass
            pump(0.3)
            check(text_of(field) == before, f"the {name} takes no text: {text_of(field)[:40]!r}")

        help_menu = find(frame, "menu item", "Help")
        about = find(frame, "menu item", "About")
        help_file = find(frame, "menu item", "Help File")
        check(None not in (help_menu, about, help_file), "the Help menu and its items")
        if None in (help_menu, about, help_file):
            return
        about.queryAction().doAction(0)
        dialog = wait_for(lambda: find(app, "dialog", "About"))
        check(dialog is not None, "About is a dialog")
        if dialog is not None:
            dump(dialog, "About")
            check("morvane@example.org" in dialog.description,
                  f"About's credits are its description: {dialog.description!r}")
            picture = find(dialog, name="About Morvane")
            check(picture is not None and "focusable" in states(picture),
                  "About's picture takes the focus")
            if picture is not None:
                action = picture.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                check("Press" in names, f"About's picture can be pressed: {names}")
                if "Press" in names:
                    action.doAction(names.index("Press"))
                    gone = wait_for(lambda: find(app, "dialog", "About") is None, 10)
                    check(gone, "pressing the picture closes About, as a click does")

        help_file.queryAction().doAction(0)
        guide = wait_for(lambda: next((node for _, node in walk(app)
                                       if node.getRoleName() == "document frame" and
                                       "balanced ternary" in text_of(node)), None))
        check(guide is not None, "the guide is shown")
        if guide is None:
            dump(app, "the application")
        if guide is not None:
            words = text_of(guide)
            check("3^0" in words and "3^39" in words, "the guide writes powers as 3^k")
            check(guide.getRoleName() == "document frame", f"the guide is a document: {guide}")
            links = [guide.getChildAtIndex(i) for i in range(guide.childCount)]
            names = [link.name for link in links if link.getRoleName() == "link"]
            check(len(names) == len(links) and "Reading the result" in names,
                  f"the guide's children are its links, by name: {names}")
            if names:
                # Pressed, the last link of the contents scrolls the guide to its section.
                first, last = links[0], links[len(names) - 1]
                top = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
                action = last.queryAction()
                press = [action.getName(i) for i in range(action.nActions)].index("Press")
                action.doAction(press)
                moved = wait_for(lambda: first.queryComponent().getExtents(
                    pyatspi.DESKTOP_COORDS).y != top, 10)
                check(moved, f"pressing the link {last.name!r} follows it")
    finally:
        proc.terminate()
        proc.wait(10)


main(sys.argv[1])
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
