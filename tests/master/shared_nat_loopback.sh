#!/usr/bin/env bash
# Two community servers behind one redis-server of the script's own, on 127.0.0.1: a host
# published with --use-nat through server A, a client that joins it through server B's match
# list and facilitator; the client goes through NAT punch-through and plays the match to its
# end, told by B while A tells the host. Then A is killed (SIGKILL) while another host waits:
# a client joining through B is told "NAT target connection lost". Skipped (77) without
# redis-server.
#   shared_nat_loopback.sh CAVEWING_EXE CAVEWING_MASTER_EXE WORK_DIR
set -u
GAME=$1
MASTER=$2
DIR=$3
pids=()
rpid=
cleanup() {  # redis-server outlives the servers that use it
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    [ -n "$rpid" ] && kill "$rpid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
rm -rf "$DIR" && mkdir -p "$DIR"
fail() {
    echo "FAIL: $*"
    for f in "$DIR"/*.out "$DIR"/*.err; do echo "--- $f"; cat "$f"; done
    exit 1
}
command -v redis-server >/dev/null && command -v redis-cli >/dev/null ||
    { echo "redis-server is not installed (Debian package redis-server): skipped"; exit 77; }

# A port of our own: another test may have taken the one tried, then the next is tried.
redis=0
for _ in $(seq 1 10); do
    port=$((20000 + RANDOM % 40000))
    redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --dir "$DIR" \
        >"$DIR/redis.out" 2>&1 &
    rpid=$!
    for _ in $(seq 1 100); do
        kill -0 "$rpid" 2>/dev/null || break
        [ "$(redis-cli -p "$port" ping 2>/dev/null)" = PONG ] && { redis=$port; break; }
        sleep 0.05
    done
    [ "$redis" != 0 ] && break
    kill "$rpid" 2>/dev/null
    wait "$rpid" 2>/dev/null
    rpid=
done
[ "$redis" != 0 ] || fail "redis-server did not start"

start_master() {  # NAME; its pid in master_NAME
    "$MASTER" --listen 127.0.0.1:0 --udp-port 0 --db "$DIR/$1.sqlite" --redis "127.0.0.1:$redis" \
        >"$DIR/$1.out" 2>"$DIR/$1.err" &
    pids+=($!)
    printf -v "master_$1" %s $!
    for _ in $(seq 1 100); do
        grep -q '^LISTENING' "$DIR/$1.out" && break
        sleep 0.05
    done
}
start_master a
start_master b
read -r httpA udpA < <(sed -n 's/^LISTENING HTTP [0-9.]*:\([0-9]*\) UDP \([0-9]*\)$/\1 \2/p' "$DIR/a.out")
read -r httpB udpB < <(sed -n 's/^LISTENING HTTP [0-9.]*:\([0-9]*\) UDP \([0-9]*\)$/\1 \2/p' "$DIR/b.out")
[ -n "${udpA:-}" ] && [ -n "${udpB:-}" ] || fail "the community servers did not start"

common=(--headless --ai-only --speed 16 --level 3 --time-limit 1 --score-target 0 --net-wait 30)
"$GAME" "${common[@]}" --host 0 --bind 127.0.0.1 --publish master --use-nat \
    --community-server "127.0.0.1:$httpA" --nat-facilitator "127.0.0.1:$udpA" --data-dir "$DIR/host" \
    >"$DIR/host.out" 2>"$DIR/host.err" &
pids+=($!)
for _ in $(seq 1 100); do
    grep -q '^LISTED' "$DIR/host.out" && break
    sleep 0.05
done
grep -q '^NAT FACILITATOR REGISTERED' "$DIR/host.out" || fail "the host did not register with A's facilitator"
port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$DIR/host.out")
"$GAME" "${common[@]}" --join "127.0.0.1:$port" --community-server "127.0.0.1:$httpB" \
    --nat-facilitator "127.0.0.1:$udpB" --data-dir "$DIR/client" --results-json "$DIR/client.json" \
    >"$DIR/client.out" 2>"$DIR/client.err" || fail "the client exited with $?"
grep -q '^CONNECTED IN [0-9.]* s THROUGH NAT$' "$DIR/client.out" || fail "the client did not go through the facilitator"
grep -q '"matchEnded":true' "$DIR/client.json" || fail "the match did not end"
grep -q "through the facilitator at 127.0.0.1:$udpA" "$DIR/b.err" || fail "B did not send the joiner to A's host"
grep -q "through another server" "$DIR/a.err" || fail "A did not tell its host about B's joiner"
first="$(grep '^CONNECTED' "$DIR/client.out") through B to a host at A; the match ended"

"$GAME" "${common[@]}" --host 0 --bind 127.0.0.1 --publish master --use-nat \
    --community-server "127.0.0.1:$httpA" --nat-facilitator "127.0.0.1:$udpA" --data-dir "$DIR/host2" \
    >"$DIR/host2.out" 2>"$DIR/host2.err" &
pids+=($!)
for _ in $(seq 1 100); do
    grep -q '^LISTED' "$DIR/host2.out" && break
    sleep 0.05
done
grep -q '^NAT FACILITATOR REGISTERED' "$DIR/host2.out" || fail "the second host did not register with A"
port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$DIR/host2.out")
kill -KILL "$master_a"
sleep 4  # A's key that says it runs dies with its time to live (3 s)
"$GAME" "${common[@]}" --join "127.0.0.1:$port" --community-server "127.0.0.1:$httpB" \
    --nat-facilitator "127.0.0.1:$udpB" --data-dir "$DIR/client2" >"$DIR/client2.out" 2>"$DIR/client2.err" &&
    fail "the client joined a host whose server was killed"
grep -q 'NAT target connection lost' "$DIR/client2.err" || fail "the client was not told the host is lost"
echo "$first; with A killed: $(grep -o 'NAT target connection lost' "$DIR/client2.err")"
