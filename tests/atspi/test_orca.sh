#!/usr/bin/env bash
# The program with Orca, the screen reader, as a blind user runs them: a D-Bus session with
# the accessibility bus, a window manager, Orca started first with settings of the test's own
# (speech into a file, no braille, no sound), then the program; keys go through AT-SPI to
# the window that has the focus, and orca_listens.py checks what Orca says after each.
# The test's Orca keeps to itself beside a screen reader the user runs: a home, settings and
# runtime folder of its own, and a process name the user's Orca does not look for
# (orca_of_its_own.py).
#   usage: test_orca.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"
scratch=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$scratch"' EXIT
mkdir "$scratch/prefs"
cat >"$scratch/prefs/user-settings.conf" <<'JSON'
{"general": {"firstStart": false, "enableSpeech": true,
             "speechServerFactory": "recordingspeech", "speechServerInfo": null,
             "enableBraille": false, "enableSound": false,
             "startingProfile": ["Default", "default"]},
 "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"],
                          "pronunciations": {}, "keybindings": {}}}}
JSON
: >"$scratch/spoken"
mkdir -m 700 "$scratch/runtime"
export ORCA_SPOKEN="$scratch/spoken" PYTHONPATH="$here" HOME="$scratch" LC_ALL=C.UTF-8 \
    XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" GSETTINGS_BACKEND=memory
start_xvfb 1600x1000x24
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    trap "kill \${paint:-} \${orca:-} \${wm:-} \$launcher 2>/dev/null || true" EXIT
    # Until the accessibility bus answers: the program and Orca look for it as they start.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    openbox >/dev/null 2>&1 &
    wm=$!
    /usr/bin/python3 "$4" -u "$2/prefs" --debug-file "$2/orca-debug" >"$2/orca.log" 2>&1 &
    orca=$!
    for _ in $(seq 100); do grep -q . "$ORCA_SPOKEN" && break; sleep 0.1; done # its greeting
    "$1" >"$2/paint.log" 2>&1 &
    paint=$!
    /usr/bin/python3 "$3" "$ORCA_SPOKEN"
' session "$1" "$scratch" "$here/orca_listens.py" "$here/orca_of_its_own.py" || {
    status=$?
    echo "--- Orca said:"; cat "$scratch/spoken"
    echo "--- Orca's log:"; tail -20 "$scratch/orca.log"
    exit $status
}
