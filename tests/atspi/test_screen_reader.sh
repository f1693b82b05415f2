#!/usr/bin/env bash
# The program as a screen reader sees it: its own D-Bus session with the accessibility bus,
# the program on its own Xvfb with accessibility on, and a client of AT-SPI (pyatspi)
# reading and driving it.   usage: test_screen_reader.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb 1600x1000x24
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    trap "kill \$launcher \${paint:-} 2>/dev/null || true" EXIT
    # Until the accessibility bus answers: the program and Orca look for it as they start.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$1" >/dev/null 2>&1 &
    paint=$!
    /usr/bin/python3 "$2"
' session "$1" "$here/screen_reader.py"
