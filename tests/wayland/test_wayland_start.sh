#!/usr/bin/env bash
# The program on a real Wayland compositor with no X server behind it: weston's headless
# backend. The window must open and the program keep running, with nothing said on its
# error output but Qt's own notes.   usage: test_wayland_start.sh PROGRAM
set -euo pipefail
program=$1
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$runtime/paint.log" ] && cat "$runtime/paint.log" >&2; exit 1; }

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --use-pixman --socket=paint-test --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$runtime/paint-test" ] && break; sleep 0.1; done
[ -S "$runtime/paint-test" ] || { cat "$runtime/weston.log" >&2; fail "weston did not start"; }

env -u DISPLAY WAYLAND_DISPLAY=paint-test QT_QPA_PLATFORM=wayland "$program" \
    >"$runtime/paint.log" 2>&1 &
paint=$!
pids+=($paint)
sleep 2 # a fixed time on purpose: what is checked is that the program is still running after it
kill -0 "$paint" 2>/dev/null || fail "the program ended on Wayland"
if grep -v -e '^QStandardPaths' -e '^qt\.qpa\.wayland' "$runtime/paint.log" | grep -q .; then
    fail "the program complained on Wayland"
fi
echo "the program runs on weston, on Qt's wayland platform"
