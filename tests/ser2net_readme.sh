#!/usr/bin/env bash
# The README's ser2net example, pasted into a script as it stands, but on a
# free port and in a folder of its own: ser2net in front of veltsim, then
# veltctl over rfc2217://.
set -euo pipefail
bin=$(cd "$1" && pwd)
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The section's block that starts ser2net.
example=$(awk '/^## Lines behind serial device servers/ {in_section=1; next}
               in_section && /^## / {exit}
               in_section && /^```sh/ {grab=1; block=""; next}
               grab && /^```/ {grab=0; if (block ~ /ser2net -n/) {printf "%s", block; exit}; next}
               grab {block = block $0 "\n"}' "$readme")
[ -n "$example" ] || fail "no ser2net example in the README"
grep -q 'telnet(rfc2217),tcp,127.0.0.1,4001' <<<"$example" || fail "the example's accepter changed: $example"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
example=${example//4001/$port}
example=${example//\/tmp\//$work/}
ln -s "$bin" "$work/build"
export TMPDIR=$work   # the lock file of the network port too
out=$(cd "$work" && timeout 60 bash -e -c "$example" 2>"$work/err") || fail "README example: exit status $? $(cat "$work/err")"
grep -qx "COM9	rfc2217://127.0.0.1:$port	-	ok" <<<"$out" || fail "ports --check: $out"
grep -q "^COM9	1	42	TORVAN-A100$" <<<"$out" || fail "scan did not find the sensor at 1: $out"
grep -q "^signalValue=" <<<"$out" || fail "status: $out"
echo "README ser2net example: passed"
