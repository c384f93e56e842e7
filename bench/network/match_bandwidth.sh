#!/bin/bash
# What a real network match costs each client: a host and CLIENTS clients (separate processes on
# 127.0.0.1, each flying one AI pilot) play one level of a minute in real time; every device
# prints what it sent and received. A client receives about what the host sent divided by the
# clients.
#   bench/network/match_bandwidth.sh build/release/src/app/cavewing [CLIENTS]
set -u
GAME=${1:?the cavewing executable}
CLIENTS=${2:-7}
DIR=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$DIR"' EXIT
COMMON=(--headless --ai-only --speed 1)
"$GAME" "${COMMON[@]}" --host 0 --bind 127.0.0.1 --wait-clients "$CLIENTS" --time-limit 1 --seed 3 \
    --data-dir "$DIR/host" --results-json "$DIR/host.json" > "$DIR/host.out" 2>&1 &
HOST=$!
for _ in $(seq 300); do grep -q "HOSTING ON PORT" "$DIR/host.out" && break; sleep 0.1; done
PORT=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$DIR/host.out")
[ -n "$PORT" ] || { echo "the host did not start"; cat "$DIR/host.out"; exit 1; }
for c in $(seq "$CLIENTS"); do
    "$GAME" "${COMMON[@]}" --join "127.0.0.1:$PORT" --data-dir "$DIR/c$c" --results-json "$DIR/c$c.json" \
        > "$DIR/c$c.out" 2>&1 &
done
wait
echo "host:    $(grep '^NETWORK' "$DIR/host.out")"
for c in $(seq "$CLIENTS"); do echo "client $c: $(grep '^NETWORK' "$DIR/c$c.out")"; done
sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$DIR"/*.json | sort | uniq -c | sed 's/^/terrain hash on devices: /'
