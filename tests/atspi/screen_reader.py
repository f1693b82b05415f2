#!/usr/bin/python3
"""What a screen reader sees of the program over the real AT-SPI bus: the application, each
control's role, name and states; then it presses "ceruzka", sets the pen width and checks
what the program shows of both.   usage: screen_reader.py (inside the session it needs)"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_application(name, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    fail("no application named %r on the accessibility bus" % name)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def wait_for(condition, what, timeout=5):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return
        time.sleep(0.05)
    fail(what)


# Roles by AT-SPI's own values, not their names: at-spi2-core 2.46 (Debian 12) names
# ROLE_PUSH_BUTTON "push button", 2.56 (Debian 13) "button".
FRAME, BUTTON, CHECK_BOX = pyatspi.ROLE_FRAME, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX
app = find_application("paint")
frames = [c for c in app if c is not None and c.getRole() == FRAME]
if not frames or frames[0].name != "Form1":
    fail("the window is not a frame named Form1: %r" % [(c.getRoleName(), c.name) for c in app])
controls = {c.name: c for c in descendants(frames[0]) if c.name}
expected = {
    "CLEAR": BUTTON, "ceruzka": CHECK_BOX, "ciara": CHECK_BOX,
    "stvorec": CHECK_BOX, "kruh": CHECK_BOX, "text": CHECK_BOX,
    "guma": CHECK_BOX, "pero": CHECK_BOX, "vypln": CHECK_BOX,
    "pen width": pyatspi.ROLE_SLIDER, "picture": pyatspi.ROLE_IMAGE,
    "black": BUTTON, "white": BUTTON, "red": BUTTON,
    "green": BUTTON, "blue": BUTTON, "yellow": BUTTON,
    "purple": BUTTON,
}
for name, role in expected.items():
    if name not in controls:
        fail("no control named %r; there are %r" % (name, sorted(controls)))
    if controls[name].getRole() != role:
        fail("%r is a %s, not a %s" % (name, controls[name].getRoleName(), role))
# The frame's children in the order Tab visits them, then the swatches and the picture.
order = [c.name for c in frames[0] if c is not None]
walk = ["CLEAR", "ceruzka", "stvorec", "kruh", "text", "pero", "vypln", "text box", "guma",
        "pen width", "ciara", "black", "white", "red", "green", "blue", "yellow", "purple",
        "picture"]
if order != walk:
    fail("the children come as %r, not in the keyboard's order %r" % (order, walk))
for name in ("ceruzka", "pero", "guma"):
    states = controls[name].getState()
    if states.contains(pyatspi.STATE_CHECKED):
        fail("%r does not start up" % name)
if not controls["CLEAR"].getState().contains(pyatspi.STATE_FOCUSABLE):
    fail("CLEAR cannot take the focus")

pencil = controls["ceruzka"]
actions = pencil.queryAction()
names = [actions.getName(i) for i in range(actions.nActions)]
index = next((i for i, n in enumerate(names) if n in ("Toggle", "toggle", "Press", "press")), None)
if index is None:
    fail("ceruzka offers no press or toggle: %r" % names)
actions.doAction(index)
wait_for(lambda: pencil.getState().contains(pyatspi.STATE_CHECKED), "ceruzka did not go down")

width = controls["pen width"].queryValue()
if (width.minimumValue, width.maximumValue, width.currentValue) != (1, 20, 1):
    fail("the pen width runs %r to %r and is %r" %
         (width.minimumValue, width.maximumValue, width.currentValue))
width.currentValue = 12
wait_for(lambda: width.currentValue == 12, "the pen width did not take 12")
print("AT-SPI: %d controls with their roles; ceruzka pressed, pen width set" % len(expected))
