#!/usr/bin/env bash
# veltsim started in the background, as users and scripts start it: with
# standard input at /dev/null, from a file of commands, from the background of
# an interactive terminal, and the README's own example run as a script. It
# serves the line until it is told to end; only a pipe of commands ends it by
# ending.
set -euo pipefail
bin=$(cd "$1" && pwd)
readme=$2
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for_link() {   # wait_for_link PATH PID
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || fail "veltsim ended before its line was up"
    sleep 0.05
  done
  fail "no line at $1"
}
identify() {   # identify LINK ADDRESS: the model veltctl reads at 1200 baud
  VELTCONFIG_PORTS="COM1=$1" "$bin/cli/veltctl" identify COM1 "$2" --baud 1200 | sed -n 's/^model=//p'
}

# Standard input at /dev/null (what a script, CI or nohup gives a background
# command): the line is served until SIGTERM or SIGINT, which end it cleanly.
for signal in TERM INT; do
  link=$work/null-$signal
  "$bin/sim/veltsim" --quiet --link "$link" --sensor "1 41" </dev/null >"$work/out" &
  pid=$!; pids+=("$pid")
  wait_for_link "$link" "$pid"
  [ "$(identify "$link" 1)" = TORVAN-A50 ] || fail "stdin /dev/null: no answer from the line"
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || fail "stdin /dev/null: veltsim ended by itself"
  [ "$(identify "$link" 1)" = TORVAN-A50 ] || fail "stdin /dev/null: the line stopped answering"
  kill -"$signal" "$pid"
  status=0; wait "$pid" || status=$?
  [ $status -eq 0 ] || fail "SIG$signal: exit status $status"
  [ ! -e "$link" ] && [ ! -L "$link" ] || fail "SIG$signal: the link was left behind"
  [ "$(head -n1 "$work/out")" != "" ] || fail "stdin /dev/null: no device printed"
done

# A file of commands is carried out and the line stays up after its end.
printf 'set 1 alarm on\nset 1 signal 99\n' >"$work/commands"
link=$work/file
"$bin/sim/veltsim" --quiet --link "$link" --sensor "1 41" <"$work/commands" >"$work/out" &
pid=$!; pids+=("$pid")
wait_for_link "$link" "$pid"
for _ in $(seq 100); do [ "$(grep -c '^ok$' "$work/out")" -ge 2 ] && break; sleep 0.05; done
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "file of commands: veltsim ended at its end"
out=$(VELTCONFIG_PORTS="COM1=$link" "$bin/cli/veltctl" status COM1 1 --baud 1200)
grep -qx "alarm=1" <<<"$out" || fail "file of commands: alarm not set: $out"
grep -qx "signalValue=99" <<<"$out" || fail "file of commands: signal not set: $out"
kill "$pid"; wait "$pid" || fail "file of commands: bad exit status"

# A pipe of commands still ends it when the pipe ends.
out=$(printf 'list\n' | timeout 10 "$bin/sim/veltsim" --quiet --sensor "3 22") || fail "pipe: exit status $?"
grep -q '^addr=3 type=22 ' <<<"$out" || fail "pipe: no list in: $out"
[ "$(tail -n1 <<<"$out")" = ok ] || fail "pipe: $out"

# The background of an interactive terminal: typing the next command must not
# stop the simulator (SIGTTIN), and the line stays served.
python3 - "$bin" "$work" <<'PY' || fail "terminal: see above"
import os, pty, select, sys, time
bin, work = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    os.environ["PS1"] = "$ "
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
seen = b""
def until(marker, seconds=30):
    global seen
    end = time.time() + seconds
    while marker not in seen:
        left = end - time.time()
        if left <= 0:
            sys.exit("terminal: no %r in output:\n%s" % (marker, seen.decode(errors="replace")))
        if select.select([fd], [], [], left)[0]:
            try:
                seen += os.read(fd, 4096)
            except OSError:
                break
def send(line):
    os.write(fd, (line + "\n").encode())
link = work + "/tty"
send("%s/sim/veltsim --quiet --link %s --sensor '1 41' &" % (bin, link))
send("until [ -e %s ]; do sleep 0.05; done; echo LINE-''UP" % link)
until(b"LINE-UP")
time.sleep(0.3)
# This line reaches the terminal while the simulator runs in its background.
send("sleep 0.3; VELTCONFIG_PORTS=COM1=%s %s/cli/veltctl identify COM1 1 --baud 1200 >/dev/null;"
     " echo IDENTIFY=$? IDENTIFY-''DONE" % (link, bin))
until(b"IDENTIFY-DONE")
send("jobs -l; echo JOBS-''DONE")
until(b"JOBS-DONE")
send("kill -9 %1; wait; exit")
send("exit")   # once more, should bash hold back for a stopped job
for _ in range(100):
    if os.waitpid(pid, os.WNOHANG)[0]:
        break
    time.sleep(0.05)
else:
    os.kill(pid, 9)
    os.waitpid(pid, 0)
text = seen.decode(errors="replace")
if "IDENTIFY=0" not in text:
    sys.exit("terminal: the line did not answer:\n" + text)
if "Stopped" in text:
    sys.exit("terminal: veltsim was stopped in the background:\n" + text)
if "Running" not in text:
    sys.exit("terminal: veltsim is not running in the background:\n" + text)
PY

# A whole line of 32 sensors: every address 0..31 once, every fourth a
# transmitter; a count outside 1..32 is refused.
listed=$(printf 'list\nquit\n' | timeout 10 "$bin/sim/veltsim" --sensors 32 --quiet | grep '^addr=')
[ "$(wc -l <<<"$listed")" -eq 32 ] || fail "--sensors 32: $listed"
[ "$(grep -o '^addr=[0-9]*' <<<"$listed" | sort -u | wc -l)" -eq 32 ] || fail "--sensors 32: addresses repeat"
[ "$(grep -c 'kind=transmitter' <<<"$listed")" -eq 8 ] || fail "--sensors 32: not every fourth a transmitter"
grep -q '^addr=0 ' <<<"$listed" && grep -q '^addr=31 ' <<<"$listed" || fail "--sensors 32: not 0..31"
four=$(printf 'list\nquit\n' | timeout 10 "$bin/sim/veltsim" --sensors 4 --quiet | grep -o '^addr=[0-9]*' | tr '\n' ' ')
[ "$four" = "addr=1 addr=2 addr=3 addr=4 " ] || fail "--sensors 4: $four"
status=0; timeout 10 "$bin/sim/veltsim" --sensors 33 </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--sensors 33: exit status $status"

# The README's example, pasted into a script as it stands.
mkdir -p "$work/checkout"
ln -s "$bin" "$work/checkout/build"
example=$(awk '/^## veltsim/ {in_section=1} in_section && /^```sh/ {grab=1; next} grab && /^```/ {exit} grab' "$readme")
[ -n "$example" ] || fail "no example in the README's veltsim section"
example=${example//\/tmp\/veltline/$work\/readme-line}
out=$(cd "$work/checkout" && timeout 30 bash -e -c "$example" 2>/dev/null) || fail "README example: exit status $?"
grep -qx "model=TORVAN-A100" <<<"$out" || fail "README example: $out"
for _ in $(seq 100); do [ -L "$work/readme-line" ] || break; sleep 0.05; done
[ ! -L "$work/readme-line" ] || fail "README example: the line was left running"

echo "veltsim in the background: all passed"
