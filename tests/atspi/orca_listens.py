#!/usr/bin/python3
"""What Orca says of the program, key by key: a table of key presses and the first thing Orca
speaks after each (what it speaks next, the description, is printed too). Orca speaks into a
file through the test's own speech server (recordingspeech.py).
usage: orca_listens.py SPOKEN_FILE (inside the session test_orca.sh makes)"""
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

# Key codes of Xvfb's default keyboard.
KEYS = {"Tab": 23, "space": 65, "Up": 111, "Down": 116, "Home": 110, "End": 115, "Shift": 50}

# A role as Orca speaks it: by the name AT-SPI gives it, which changes between AT-SPI's releases
# (at-spi2-core 2.46 of Debian 12 names a push button "push button", 2.56 of Debian 13 "button"),
# in the user's language where AT-SPI has a translation (2.56; 2.46 has none).
ROLE_NAME = getattr(Atspi, "role_get_localized_name", Atspi.role_get_name)
ROLES = {"button": ROLE_NAME(pyatspi.ROLE_PUSH_BUTTON),
         "check box": ROLE_NAME(pyatspi.ROLE_CHECK_BOX),
         "slider": ROLE_NAME(pyatspi.ROLE_SLIDER),
         "frame": ROLE_NAME(pyatspi.ROLE_FRAME)}

# (keys, what Orca says first): start-up, Tab through every control and round to CLEAR, a
# tool pressed with Space and met again with Shift+Tab, the pen width moved on the slider.
# "{button}" and the like stand for the role's name as Orca speaks it; "{percent}" for what
# Orca 48 adds after a slider's value, the value as a percentage of its range ("1 5 percent"),
# which Orca 43 does not say.
TABLE = [
    ([], "CLEAR {button}."),
    (["Tab"], "ceruzka {check box} not checked."),
    (["space"], "checked"),
    (["Tab"], "stvorec {check box} not checked."),
    (["Shift+Tab"], "ceruzka {check box} checked."),
    (["Tab"], "stvorec {check box} not checked."),
    (["Tab"], "kruh {check box} not checked."),
    (["Tab"], "text {check box} not checked."),
    (["Tab"], "pero {check box} not checked."),
    (["space"], "checked"),
    (["Tab"], "vypln {check box} not checked."),
    (["Tab"], "guma {check box} not checked."),
    (["Tab"], "pen width {slider} 1{percent}."),
    (["Down"], "2"),
    (["End"], "20"),
    (["Up"], "19"),
    (["Home"], "1"),
    (["Tab"], "ciara {check box} not checked."),
    (["Tab"], "CLEAR {button}."),
]


def matches(utterance, expected):
    parts = re.split(r"(\{[a-z ]+\})", expected)
    pattern = "".join(r"(?: \d+ percent)?" if part == "{percent}" else
                      re.escape(ROLES[part[1:-1]]) if part.startswith("{") else re.escape(part)
                      for part in parts)
    return re.fullmatch(pattern, utterance) is not None


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def spoken(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def press(keys):
    for key in keys:
        if key.startswith("Shift+"):
            pyatspi.Registry.generateKeyboardEvent(KEYS["Shift"], None, pyatspi.KEY_PRESS)
            pyatspi.Registry.generateKeyboardEvent(KEYS[key[6:]], None, pyatspi.KEY_PRESSRELEASE)
            pyatspi.Registry.generateKeyboardEvent(KEYS["Shift"], None, pyatspi.KEY_RELEASE)
        else:
            pyatspi.Registry.generateKeyboardEvent(KEYS[key], None, pyatspi.KEY_PRESSRELEASE)


def await_speech(path, before, timeout):
    """What Orca said after the first `before` lines, once it has said something and then
    nothing more for a second."""
    end = time.time() + timeout
    said, quiet_since = [], time.time()
    while time.time() < end:
        now = spoken(path)[before:]
        if now != said:
            said, quiet_since = now, time.time()
        elif said and time.time() - quiet_since > 1.0:
            break
        time.sleep(0.05)
    return said


def main():
    path = sys.argv[1]
    # Orca greets, the window manager activates the program's window as it appears, and Orca
    # speaks the frame and the control with the focus. On a busy machine (or under the
    # sanitizers) the window can come more than a second after the greeting.
    # Orca 43 ends the window's name and role with a full stop, Orca 48 does not.
    window = ["Form1 {frame}".format(**ROLES) + end for end in (".", "")]
    end = time.time() + 60
    said = await_speech(path, 0, 20)
    while not set(window) & set(said) and time.time() < end:
        said = await_speech(path, 0, 20)
    if not set(window) & set(said):
        fail("Orca did not announce the window; it said %r" % said)
    start = min(said.index(w) for w in window if w in said) + 1
    failures = []
    for keys, expected in TABLE:
        before = len(spoken(path))
        if keys:
            press(keys)
            said = await_speech(path, before, 10)
        else:
            said = said[start:]
        first = said[0] if said else ""
        print("%-10s %-36s %s" % ("+".join(keys) or "(start)", repr(first), said[1:]))
        if not matches(first, expected):
            failures.append("after %s Orca said %r, not %r" % (keys or "start-up", said, expected))
    if failures:
        fail("; ".join(failures))


main()
