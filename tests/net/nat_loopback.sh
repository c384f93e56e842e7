#!/usr/bin/env bash
# The command line's way through the NAT facilitator, on 127.0.0.1 (no NAT here, and no root
# needed): a community server on free ports, a host published with --use-nat, a client that
# joins it with --community-server and goes through the facilitator, plays the match to its
# end; --connectivity-test prints this machine's verdict, and one against a silent tester
# fails with exit code 3.
#   nat_loopback.sh CAVEWING_EXE CAVEWING_MASTER_EXE WORK_DIR
set -u
GAME=$1
MASTER=$2
DIR=$3
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT
rm -rf "$DIR" && mkdir -p "$DIR"
fail() {
    echo "FAIL: $*"
    for f in "$DIR"/*.out "$DIR"/*.err; do echo "--- $f"; cat "$f"; done
    exit 1
}

"$MASTER" --listen 127.0.0.1:0 --udp-port 0 --db "$DIR/master.sqlite" >"$DIR/master.out" 2>"$DIR/master.err" &
pids+=($!)
for _ in $(seq 1 100); do
    grep -q '^LISTENING' "$DIR/master.out" && break
    sleep 0.05
done
read -r http udp < <(sed -n 's/^LISTENING HTTP [0-9.]*:\([0-9]*\) UDP \([0-9]*\)$/\1 \2/p' "$DIR/master.out")
[ -n "${udp:-}" ] || fail "the community server did not start"
CS=(--community-server "127.0.0.1:$http" --nat-facilitator "127.0.0.1:$udp")

# Port 0: a free port of its own, not the saved 25002 that another test may be serving on.
"$GAME" --connectivity-test --test-port 0 "${CS[@]}" --data-dir "$DIR/test" >"$DIR/test.out" 2>"$DIR/test.err" ||
    fail "--connectivity-test exited with $?"
[ "$(cat "$DIR/test.out")" = "Directly connectable public IP address." ] || fail "verdict: $(cat "$DIR/test.out")"
"$GAME" --connectivity-test --test-port 0 --community-server "127.0.0.1:$http" --nat-facilitator 127.0.0.1:9 \
    --data-dir "$DIR/silent" >"$DIR/silent.out" 2>"$DIR/silent.err"
[ $? = 3 ] || fail "a silent tester did not end in exit code 3"

common=(--headless --ai-only --speed 16 --level 3 --time-limit 1 --score-target 0 --net-wait 30)
"$GAME" "${common[@]}" --host 0 --bind 127.0.0.1 --publish master --use-nat "${CS[@]}" --data-dir "$DIR/host" \
    >"$DIR/host.out" 2>"$DIR/host.err" &
pids+=($!)
for _ in $(seq 1 100); do
    grep -q '^LISTED' "$DIR/host.out" && break
    sleep 0.05
done
grep -q '^NAT FACILITATOR REGISTERED' "$DIR/host.out" || fail "the host did not register with the facilitator"
port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$DIR/host.out")
"$GAME" "${common[@]}" --join "127.0.0.1:$port" "${CS[@]}" --data-dir "$DIR/client" \
    --results-json "$DIR/client.json" >"$DIR/client.out" 2>"$DIR/client.err" || fail "the client exited with $?"
grep -q '^CONNECTED IN [0-9.]* s THROUGH NAT$' "$DIR/client.out" || fail "the client did not go through the facilitator"
grep -q '"matchEnded":true' "$DIR/client.json" || fail "the match did not end"
echo "$(grep '^CONNECTED' "$DIR/client.out"); the match ended"
