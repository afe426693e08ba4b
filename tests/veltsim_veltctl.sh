#!/usr/bin/env bash
# veltsim and veltctl as a user runs them: the simulator as a process on its
# own pseudo-terminal, steered through its control socket, read by veltctl.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_line() {   # expect_line OUTPUT LINE
  grep -qxF -- "$2" <<<"$1" || fail "expected '$2' in: $1"
}

coproc SIM { exec "$bin/sim/veltsim" --quiet --link "$work/line" --control "$work/ctl" \
  --sensor "4 41 fw=3.1 hw=0" --sensor "9 16 baud=19200"; }
sim_pid=$SIM_PID
read -r -t 10 -u "${SIM[0]}" pty || fail "veltsim printed no device"
[ -c "$pty" ] || fail "not a device: $pty"
[ "$(readlink "$work/line")" = "$pty" ] || fail "link does not point at $pty"

ctl() { python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall((sys.argv[2] + "\n").encode())
buf = b""
while not (buf.endswith(b"ok\n") or b"error: " in buf):
    chunk = s.recv(4096)
    if not chunk: break
    buf += chunk
print(buf.decode(), end="")' "$work/ctl" "$1"; }

export VELTCONFIG_PORTS="COM2=$work/line"
out=$("$bin/cli/veltctl" ports)
[ "$out" = "$(printf 'COM2\t%s' "$work/line")" ] || fail "ports: $out"

out=$("$bin/cli/veltctl" identify COM2 4 --baud 1200)
expect_line "$out" "typeCode=41"
expect_line "$out" "model=TORVAN-A50"
out=$("$bin/cli/veltctl" info COM2 9)
expect_line "$out" "firmwareMajor=1"

# The scene changes while the line runs.
ctl "set 4 alarm on" | grep -qx ok || fail "control: set"
ctl "set 4 signal 123" >/dev/null
out=$("$bin/cli/veltctl" status COM2 4 --baud 1200)
expect_line "$out" "alarm=1"
expect_line "$out" "signalValue=123"

# A change confirmed by the sensor shows in its next status; an unconfirmed one fails.
out=$("$bin/cli/veltctl" set COM2 9 letter 6)
[ "$out" = "letter=6" ] || fail "set letter: $out"
out=$("$bin/cli/veltctl" status COM2 9)
expect_line "$out" "letter=5"
ctl "fault 9 noecho" | grep -qx ok || fail "control: noecho"
set +e
err=$("$bin/cli/veltctl" set COM2 9 threshold 3 2>&1 >/dev/null); status=$?
set -e
[ $status -eq 1 ] || fail "unconfirmed write: exit $status"
grep -q "did not confirm threshold=3" <<<"$err" || fail "unconfirmed write: $err"
ctl "list" | grep -q "addr=9 .* step=8" || fail "unconfirmed write changed the sensor: $(ctl list)"

ctl "fault 4 silent" >/dev/null
set +e
err=$("$bin/cli/veltctl" status COM2 4 --baud 1200 2>&1 >/dev/null); status=$?
set -e
[ $status -eq 1 ] || fail "silent sensor: exit $status"
grep -q "no answer" <<<"$err" || fail "silent sensor: $err"

ctl "unplug" >/dev/null
set +e
"$bin/cli/veltctl" identify COM2 9 >/dev/null 2>&1; status=$?
set -e
[ $status -eq 1 ] || fail "unplugged line: exit $status"

echo quit >&"${SIM[1]}"
echo "1 passed, 0 failed"
