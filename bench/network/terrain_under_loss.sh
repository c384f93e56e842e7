#!/bin/bash
# Network matches under packet loss, on a network of our own: a bridge in a namespace, a host
# and CLIENTS clients each in a namespace of its own, every client link dropping LOSS percent of
# the packets in both directions (nftables). Plays RUNS matches and prints, for each, whether
# every device ended with the same terrain, and the terrain repairs the clients needed.
# Needs root (ip netns, nftables); nothing leaves the namespaces.
#   bench/network/terrain_under_loss.sh build/release/src/app/cavewing [RUNS] [CLIENTS] [LOSS]
set -u
GAME=$(readlink -f "${1:?the cavewing executable}")
RUNS=${2:-5}
CLIENTS=${3:-3}
LOSS=${4:-5}
[ "$(id -u)" = 0 ] || { echo "skipped: needs root for network namespaces"; exit 0; }
command -v nft > /dev/null || { echo "skipped: nftables (nft) is not installed"; exit 0; }
TAG="cwl$$"
DIR=$(mktemp -d)
NET=10.213.$((RANDOM % 200)).
cleanup() {
    for ns in $(ip netns list | awk '{print $1}' | grep "^$TAG"); do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null
        ip netns del "$ns" 2>/dev/null
    done
    rm -rf "$DIR"
}
trap cleanup EXIT

ip netns add "${TAG}br"
ip -n "${TAG}br" link add br0 type bridge
ip -n "${TAG}br" link set br0 up
node() {  # name, address index
    local ns="$TAG$1"
    ip netns add "$ns"
    ip link add "v$TAG$2" netns "$ns" type veth peer name "p$2" netns "${TAG}br"
    ip -n "${TAG}br" link set "p$2" master br0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "$NET$2/24" dev "v$TAG$2"
    ip -n "$ns" link set "v$TAG$2" up
}
lossy() {  # drop LOSS percent both ways on one namespace's link
    ip netns exec "$TAG$1" nft -f - <<NFT
table inet loss {
  chain in { type filter hook input priority 0; numgen random mod 100 < $LOSS drop; }
  chain out { type filter hook output priority 0; oif lo accept; numgen random mod 100 < $LOSS drop; }
}
NFT
}
node host 1
for c in $(seq "$CLIENTS"); do node "c$c" $((c + 1)); lossy "c$c"; done

alike=0
for run in $(seq "$RUNS"); do
    d="$DIR/r$run"; mkdir -p "$d"
    ip netns exec "${TAG}host" "$GAME" --headless --ai-only --speed 8 --level 3 --time-limit 1 --host 25002 \
        --bind "${NET}1" --wait-clients "$CLIENTS" --net-wait 120 --data-dir "$d/host" \
        --results-json "$d/host.json" > "$d/host.out" 2>&1 &
    sleep 1
    for c in $(seq "$CLIENTS"); do
        ip netns exec "${TAG}c$c" "$GAME" --headless --ai-only --speed 8 --join "${NET}1:25002" --net-wait 120 \
            --data-dir "$d/c$c" --results-json "$d/c$c.json" > "$d/c$c.out" 2>&1 &
    done
    wait
    hashes=$(sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$d"/*.json | sort | uniq -c | awk '{print $1}' | paste -sd' ' -)
    devices=$(ls "$d"/*.json 2>/dev/null | wc -l)
    repairs=$(sed -n 's/.*"terrainRepairs":\([0-9]*\).*/\1/p' "$d"/c*.json | awk '{s+=$1} END {print s+0}')
    if [ "$hashes" = "$((CLIENTS + 1))" ]; then
        alike=$((alike + 1)); verdict="alike"
    else
        verdict="DIFFERENT (devices per terrain: $hashes; results from $devices devices)"
    fi
    echo "run $run: $verdict, repairs $repairs"
done
echo "ALIKE $alike of $RUNS matches with $LOSS % loss on every client link"
