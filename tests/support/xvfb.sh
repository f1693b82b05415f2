# An Xvfb of the test's own, for the tests written in bash, as support/xsession.cpp starts one
# for those in C++: on a display of PAINT_X_DISPLAYS (LO-HI) where it is set, otherwise on the
# first free one, which Xvfb finds itself (-displayfd); never a fixed number, so the suite keeps
# to its range beside other suites and desktops. (xvfb-run -a tries :99 and up, whatever the
# range, and two at once can pick the same.)
#   source tests/support/xvfb.sh; trap stop_xvfb EXIT; start_xvfb 1600x1000x24
#   start_xvfb sets DISPLAY; stop_xvfb ends the server (the test's EXIT trap calls it).

xvfb_pid=

# start_xvfb SIZE: returns non-zero, saying why, where no display could be had.
start_xvfb() {
    local size=$1 numbers=("") number ready
    if [[ ${PAINT_X_DISPLAYS:-} =~ ^([0-9]+)-([0-9]+)$ ]]; then
        mapfile -t numbers < <(seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
    fi
    ready=$(mktemp)
    for number in "${numbers[@]}"; do
        # Xvfb writes the display's number to the descriptor once it listens; where the
        # display is taken it ends instead.
        # shellcheck disable=SC2086
        Xvfb ${number:+:$number} -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset \
            3>"$ready" >/dev/null 2>&1 &
        xvfb_pid=$!
        local tries
        for ((tries = 0; tries < 200; tries++)); do # 10 s
            grep -q . "$ready" && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        if grep -q . "$ready"; then
            export DISPLAY=:$(head -1 "$ready")
            rm -f "$ready"
            return 0
        fi
        stop_xvfb
    done
    rm -f "$ready"
    echo "no Xvfb could be started${PAINT_X_DISPLAYS:+ on a display of $PAINT_X_DISPLAYS}" >&2
    return 1
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
