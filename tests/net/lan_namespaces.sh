#!/usr/bin/env bash
# LAN discovery with a real limited broadcast (255.255.255.255, the default) and the default
# ports, inside network namespaces this script makes and removes: a bridge in a namespace of its
# own joins three more, one host and two listeners, on 10.250.0.0/24. Nothing reaches the
# machine's own interfaces. Without the right to make namespaces the test is skipped (77).
#   lan_namespaces.sh CAVEWING_EXE WORK_DIR
set -u
exe=$1
dir=$2
tag="$$-$RANDOM"
bridge="cwlan-br-$tag"
names=("cwlan-host-$tag" "cwlan-l1-$tag" "cwlan-l2-$tag")
pids=()

skip() {
    echo "SKIPPED: cannot create network namespaces here ($1)"
    exit 77
}
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    wait 2>/dev/null
    for n in "${names[@]}" "$bridge"; do ip netns delete "$n" 2>/dev/null; done
}
trap cleanup EXIT

command -v ip >/dev/null || skip "no ip command (iproute2)"
rm -rf "$dir" && mkdir -p "$dir"
ip netns add "$bridge" 2>"$dir/ns.err" || skip "$(head -n 1 "$dir/ns.err")"
set -e
ip -n "$bridge" link add br0 type bridge
ip -n "$bridge" link set br0 up
for i in 0 1 2; do
    ns=${names[$i]}
    ip netns add "$ns"
    ip -n "$bridge" link add "port$i" type veth peer name eth0 netns "$ns"
    ip -n "$bridge" link set "port$i" master br0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "10.250.0.$((i + 1))/24" dev eth0
    ip -n "$ns" link set eth0 up
    # The limited broadcast needs a route to leave by; the namespace has only this one link.
    ip -n "$ns" route add default dev eth0
done
set +e

ip netns exec "${names[0]}" "$exe" --headless --ai-only --host 0 --wait-clients 2 --publish lan \
    --net-wait 60 --data-dir "$dir/host" >"$dir/host.out" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 1 300); do
    port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)$/\1/p' "$dir/host.out")
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "FAIL: the host never started"; cat "$dir/host.out"; exit 1
fi

for i in 1 2; do
    ip netns exec "${names[$i]}" "$exe" --list-matches lan --net-wait 3 --data-dir "$dir/l$i" \
        >"$dir/l$i.out" 2>"$dir/l$i.err" &
    pids+=($!)
done
status=0
for i in 1 2; do
    wait "${pids[$i]}" || { echo "FAIL: listener $i exited with $?"; status=1; }
    if grep -q "\"address\":\"10.250.0.1\",\"port\":$port,\"players\":1,\"limit\":3" "$dir/l$i.out"; then
        echo "listener $i heard: $(cat "$dir/l$i.out")"
    else
        echo "FAIL: listener $i did not hear the host on port $port:"
        cat "$dir/l$i.out" "$dir/l$i.err"
        status=1
    fi
done
exit $status
