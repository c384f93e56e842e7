#!/bin/bash
# Do network matches end alike on every device? Plays MATCHES three-device matches (a host and
# two clients, separate processes on 127.0.0.1, AI pilots flying), CONCURRENT at a time, at
# --speed SPEED, and prints for each match whether every device ended it with the same terrain
# hash and the same roster and scores, then how many ended alike and how many terrain repairs
# the clients needed.
#   bench/network/terrain_agreement.sh build/release/src/app/cavewing [MATCHES] [CONCURRENT] [SPEED]
# Extra game options for every device can follow in CAVEWING_EXTRA (for example "--level 5"),
# options for the host alone in CAVEWING_HOST_EXTRA (for example "--ai 3": AI pilots of its own).
set -u
GAME=${1:?the cavewing executable}
MATCHES=${2:-12}
CONCURRENT=${3:-12}
SPEED=${4:-8}
read -r -a EXTRA <<< "${CAVEWING_EXTRA:-}"
read -r -a HOST_EXTRA <<< "${CAVEWING_HOST_EXTRA:-}"
DIR=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$DIR"' EXIT

# One match: the host picks a free port and prints it; the clients join it.
play() {
    local m=$1 d="$DIR/m$1"
    mkdir -p "$d"
    "$GAME" --headless --ai-only --speed "$SPEED" --level 3 --time-limit 1 "${EXTRA[@]}" "${HOST_EXTRA[@]}" \
        --host 0 --bind 127.0.0.1 --wait-clients 2 --net-wait 60 \
        --data-dir "$d/host" --results-json "$d/host.json" > "$d/host.out" 2>&1 &
    local host=$! port=""
    for _ in $(seq 600); do
        port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$d/host.out" 2>/dev/null)
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        echo "match $m: the host did not start" > "$d/verdict"
        kill "$host" 2>/dev/null
        return
    fi
    for c in 1 2; do
        "$GAME" --headless --ai-only --speed "$SPEED" "${EXTRA[@]}" --join "127.0.0.1:$port" --net-wait 60 \
            --data-dir "$d/c$c" --results-json "$d/c$c.json" > "$d/c$c.out" 2>&1 &
    done
    wait
    local hashes missing=0
    for f in host c1 c2; do [ -s "$d/$f.json" ] || missing=1; done
    if [ "$missing" = 1 ]; then
        echo "match $m: a device wrote no results" > "$d/verdict"
        return
    fi
    hashes=$(sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$d"/host.json "$d"/c1.json "$d"/c2.json | sort -u | wc -l)
    rosters=$(sed -n 's/.*"players":\(.*\)}$/\1/p' "$d"/host.json "$d"/c1.json "$d"/c2.json | sort -u | wc -l)
    local repairs
    repairs=$(sed -n 's/.*"terrainRepairs":\([0-9]*\).*/\1/p' "$d"/c1.json "$d"/c2.json | awk '{s+=$1} END {print s+0}')
    if [ "$hashes" = 1 ] && [ "$rosters" = 1 ]; then
        echo "match $m: alike (repairs ${repairs:-0})" > "$d/verdict"
    elif [ "$hashes" = 1 ]; then
        echo "match $m: DIFFERENT rosters, one terrain (repairs ${repairs:-0})" > "$d/verdict"
    else
        echo "match $m: DIFFERENT terrain (host $(sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$d/host.json"), clients $(sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$d/c1.json" "$d/c2.json" | paste -sd' ' -); repairs ${repairs:-0})" > "$d/verdict"
    fi
}

started=0
while [ "$started" -lt "$MATCHES" ]; do
    batch=0
    while [ "$batch" -lt "$CONCURRENT" ] && [ "$started" -lt "$MATCHES" ]; do
        started=$((started + 1)); batch=$((batch + 1))
        play "$started" &
    done
    wait
done
cat "$DIR"/m*/verdict | sort -t' ' -k2 -n
alike=$(grep -c ': alike' "$DIR"/m*/verdict | awk -F: '{s+=$2} END {print s}')
repairs=$(sed -n 's/.*repairs \([0-9]*\).*/\1/p' "$DIR"/m*/verdict | awk '{s+=$1} END {print s+0}')
echo "ALIKE $alike of $MATCHES matches; terrain repairs: $repairs"
[ -n "${KEEP_DIR:-}" ] && cp -r "$DIR" "$KEEP_DIR"
exit 0
