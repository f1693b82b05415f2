"""Orca as the test runs it, beside any Orca the user runs.

Orca finds "another screen reader" by its process name alone: at start it refuses to run
while any process of the same user is named orca, and --replace kills every one of them
(`pgrep -u UID -x orca` in /usr/bin/orca). A developer who uses Orca has one running all
the time, on another display and bus. So this runs /usr/bin/orca's own main() under a
process name of its own, looking for no other Orca: the user's Orca does not see it, so it
neither refuses to start nor kills it, and this one does not stop for the user's.
    usage: orca_of_its_own.py ORCA-ARGUMENTS...
"""
import ctypes
import sys

NAME = b"paint-test-orca"  # what pgrep and ps show; at most 15 bytes, not "orca"
ORCA = "/usr/bin/orca"


def name_process(name):
    sys.argv[0] = name.decode()
    ctypes.CDLL("libc.so.6").prctl(15, ctypes.c_char_p(name), 0, 0, 0)  # PR_SET_NAME


with open(ORCA, encoding="utf-8") as script:
    code = compile(script.read(), ORCA, "exec")
orca = {"__name__": "orca_launcher", "__file__": ORCA}
exec(code, orca)
# main() looks these up when it runs: its own name, and the other Orcas it would refuse to
# run beside (or kill, with --replace).
orca["setProcessName"] = lambda _name: name_process(NAME)
orca["otherOrcas"] = lambda: []
sys.argv = [ORCA] + sys.argv[1:]
sys.exit(orca["main"]())
