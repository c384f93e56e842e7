#!/usr/bin/env bash
# NAT punch-through and the connectivity test behind real Linux NATs, in network namespaces this
# script makes and removes (nothing reaches the machine's own interfaces).
#
# A "public" bridge (203.0.113.0/24) joins the community server (two addresses: the tester tells
# a full cone from another cone by probing from the second), a public device and six routers,
# each with one device behind it:
#   none       routes a public subnet, no NAT                    -> directly connectable
#   blocked    routes a public subnet, a firewall drops what nobody asked for on the game port
#                                                                -> port blocked
#   fullcone   1:1 NAT (nft snat + dnat of everything)           -> NAT punchthrough capable
#   portcone   masquerade (Linux keeps the mapping, filters by endpoint) -> limited, port restricted
#   symmetric  masquerade fully-random (a new port per destination)      -> limited, symmetric
#   symmetric2 the same, for a second symmetric device
#   portcone2  masquerade again, for a second port-restricted device
# (the NAT routers drop unasked-for datagrams to themselves, as home routers do)
# Then the public device joins a host behind each cone NAT through the facilitator and plays a
# short match (the host behind the port-restricted NAT is not told it is behind one: its own
# connectivity test says so, and it is listed again as using NAT); a device behind one
# symmetric NAT fails, quickly and with the right message, to join a host behind the other;
# a device behind the second port-restricted NAT joins the first one's host through the
# facilitator too; and a device behind a port-restricted NAT joins the public device's match
# (listed without NAT) directly. One row per topology is printed at the end.
# Without the right to make namespaces, or without nft, the test is skipped (77).
#   nat_namespaces.sh CAVEWING_EXE CAVEWING_MASTER_EXE WORK_DIR
set -u
GAME=$(readlink -f "${1:?the cavewing executable}")
MASTER=$(readlink -f "${2:?the cavewing-master executable}")
DIR=${3:?a work directory}
SPEED=${NAT_SPEED:-8}
TAG="cwnat$$-$RANDOM"
PUB=203.0.113
PORT=25002 # the saved match port's default: what the connectivity test tests
pids=()
namespaces=()

skip() {
    echo "SKIPPED: $1"
    exit 77
}
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    wait 2>/dev/null
    for n in "${namespaces[@]}"; do ip netns delete "$n" 2>/dev/null; done
}
trap cleanup EXIT

command -v ip >/dev/null || skip "no ip command (iproute2)"
command -v nft >/dev/null || skip "no nft command (nftables)"
rm -rf "$DIR" && mkdir -p "$DIR"
ip netns add "$TAG-pub" 2>"$DIR/ns.err" || skip "cannot create network namespaces here ($(head -n 1 "$DIR/ns.err"))"
namespaces+=("$TAG-pub")
set -e
ip -n "$TAG-pub" link add br0 type bridge
ip -n "$TAG-pub" link set br0 up
ports=0

# newns NAME: a namespace with its loopback up.
newns() {
    ip netns add "$TAG-$1"
    namespaces+=("$TAG-$1")
    ip -n "$TAG-$1" link set lo up
}
# onbridge NAME ADDRESS...: NAME's eth0 on the public bridge with these addresses.
onbridge() {
    local ns=$TAG-$1
    shift
    ports=$((ports + 1))
    ip -n "$TAG-pub" link add "p$ports" type veth peer name eth0 netns "$ns"
    ip -n "$TAG-pub" link set "p$ports" master br0 up
    for a in "$@"; do ip -n "$ns" addr add "$a/24" dev eth0; done
    ip -n "$ns" link set eth0 up
}

newns master
onbridge master "$PUB.1" "$PUB.5"
newns public
onbridge public "$PUB.2"

# router KIND NUMBER LANNET: router r-KIND at $PUB.(10+NUMBER), device d-KIND at LANNET.2 behind it.
router() {
    local kind=$1 n=$2 lan=$3 r=$TAG-r-$1 d=$TAG-d-$1
    newns "r-$kind"
    newns "d-$kind"
    onbridge "r-$kind" "$PUB.$((10 + n))"
    ip -n "$r" link add eth1 type veth peer name eth0 netns "$d"
    ip -n "$r" addr add "$lan.1/24" dev eth1
    ip -n "$r" link set eth1 up
    ip -n "$d" addr add "$lan.2/24" dev eth0
    ip -n "$d" link set eth0 up
    ip -n "$d" route add default via "$lan.1"
    ip netns exec "$r" sysctl -qw net.ipv4.ip_forward=1
}
# Routed public subnets need a way back from the others on the bridge.
routeback() {
    for ns in master public; do ip -n "$TAG-$ns" route add "$1.0/24" via "$2"; done
}
# nat KIND PREROUTING POSTROUTING: the router's NAT rules. Like a home router it also drops
# what nobody asked for on its own public side: a Linux NAT that let such a datagram in would
# keep a record of it, and then map its device to another port toward that sender.
nat() {
    ip netns exec "$TAG-r-$1" nft -f - <<EOF
table ip nat {
    chain prerouting { type nat hook prerouting priority -100; $2 }
    chain postrouting { type nat hook postrouting priority 100; $3 }
}
table inet filter {
    chain input { type filter hook input priority 0; iifname "eth0" ct state new drop; }
}
EOF
}

router none 0 198.51.100
routeback 198.51.100 "$PUB.10"
router blocked 1 198.51.101
routeback 198.51.101 "$PUB.11"
ip netns exec "$TAG-r-blocked" nft -f - <<EOF
table inet filter {
    chain forward { type filter hook forward priority 0; iifname "eth0" udp dport $PORT ct state new drop; }
}
EOF
router fullcone 2 10.0.2
nat fullcone 'iifname "eth0" dnat to 10.0.2.2;' "oifname \"eth0\" snat to $PUB.12;"
router portcone 3 10.0.3
nat portcone '' 'oifname "eth0" masquerade;'
router symmetric 4 10.0.4
nat symmetric '' 'oifname "eth0" masquerade fully-random;'
router symmetric2 5 10.0.5
nat symmetric2 '' 'oifname "eth0" masquerade fully-random;'
router portcone2 6 10.0.6
nat portcone2 '' 'oifname "eth0" masquerade;'
set +e

ip netns exec "$TAG-master" "$MASTER" --listen "$PUB.1:23466" --udp-port 50005 --public-address "$PUB.1" \
    --udp-second-address "$PUB.5" --probe-timeout 1.5 --rate-limit 0 --db "$DIR/master.sqlite" \
    >"$DIR/master.out" 2>"$DIR/master.err" &
pids+=($!)
for _ in $(seq 1 100); do
    grep -q '^LISTENING' "$DIR/master.out" && break
    sleep 0.1
done
grep -q '^LISTENING' "$DIR/master.out" || {
    echo "FAIL: the community server did not start"
    cat "$DIR/master.err"
    exit 1
}
CS=(--community-server "$PUB.1:23466")

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# --- verdicts, all at once
declare -A expected=(
    [public]="Directly connectable public IP address."
    [d-none]="Directly connectable public IP address."
    [d-blocked]="Non-connectble public IP address (port $PORT blocked), running a server is impossible."
    [d-fullcone]="NAT punchthrough capable. Can communicate with all servers and clients. Enabling NAT punchthrough."
    [d-portcone]="Limited NAT punchthrough. Cannot connect to all NAT servers."
    [d-symmetric]="Limited NAT punchthrough. Cannot connect to all NAT servers. Running a server is ill adviced as not all can connect."
    [d-symmetric2]="Limited NAT punchthrough. Cannot connect to all NAT servers. Running a server is ill adviced as not all can connect."
    [d-portcone2]="Limited NAT punchthrough. Cannot connect to all NAT servers."
)
tests=()
for ns in "${!expected[@]}"; do
    ip netns exec "$TAG-$ns" "$GAME" --connectivity-test "${CS[@]}" --data-dir "$DIR/test-$ns" \
        >"$DIR/test-$ns.out" 2>"$DIR/test-$ns.err" &
    tests+=($!)
done
for p in "${tests[@]}"; do wait "$p"; done
declare -A verdict
for ns in "${!expected[@]}"; do
    verdict[$ns]=$(head -n 1 "$DIR/test-$ns.out")
    [ "${verdict[$ns]}" = "${expected[$ns]}" ] ||
        fail "$ns: verdict \"${verdict[$ns]}\", expected \"${expected[$ns]}\" $(cat "$DIR/test-$ns.err")"
done

# --- matches: a host behind each cone NAT (and behind the first symmetric one), listed as using
# NAT; the public device joins the cone ones, the second symmetric device the symmetric one.
common=(--headless --ai-only --speed "$SPEED" --level 3 --time-limit 1 --score-target 0 --seed 3)
hostpids=()
declare -A hostns=([fullcone]=d-fullcone [portcone]=d-portcone [symmetric]=d-symmetric [public]=public)
for kind in fullcone portcone symmetric public; do
    # The port-restricted host finds out by itself (its connectivity test) that it is behind a NAT.
    nat=(--use-nat)
    [ "$kind" = public ] || [ "$kind" = portcone ] && nat=()
    clients=1
    [ "$kind" = portcone ] && clients=2 # the public device and one behind another such NAT
    ip netns exec "$TAG-${hostns[$kind]}" "$GAME" "${common[@]}" --net-wait 40 --host "$PORT" "${nat[@]}" \
        --wait-clients "$clients" \
        --publish master --match-name "$kind" "${CS[@]}" --data-dir "$DIR/host-$kind" \
        --results-json "$DIR/host-$kind.json" >"$DIR/host-$kind.out" 2>"$DIR/host-$kind.err" &
    hostpids+=($!)
    pids+=($!)
done
for kind in fullcone portcone symmetric public; do
    for _ in $(seq 1 150); do
        grep -q '^LISTED' "$DIR/host-$kind.out" && break
        sleep 0.1
    done
    grep -q '^LISTED' "$DIR/host-$kind.out" || fail "host behind $kind was not listed: $(cat "$DIR/host-$kind.err")"
done

grep -q '^BEHIND A NAT: LISTED AGAIN AS USING NAT' "$DIR/host-portcone.out" ||
    fail "the host behind portcone did not find out it is behind a NAT"

# Each join: the host's topology and the joiner's namespace.
declare -A joiner=([fullcone]=public [portcone]=public [portcone2]=d-portcone2 [symmetric]=d-symmetric2
    [public]=d-portcone)
declare -A address=([fullcone]="$PUB.12" [portcone]="$PUB.13" [portcone2]="$PUB.13" [symmetric]="$PUB.14"
    [public]="$PUB.2")
clientpids=()
for kind in fullcone portcone portcone2 symmetric public; do
    (
        start=$(date +%s%N)
        ip netns exec "$TAG-${joiner[$kind]}" "$GAME" "${common[@]}" --net-wait 40 \
            --join "${address[$kind]}:$PORT" "${CS[@]}" --data-dir "$DIR/client-$kind" \
            --results-json "$DIR/client-$kind.json" >"$DIR/client-$kind.out" 2>"$DIR/client-$kind.err"
        code=$?
        ms=$((($(date +%s%N) - start) / 1000000))
        printf '%d %d.%03d\n' "$code" $((ms / 1000)) $((ms % 1000)) >"$DIR/client-$kind.rc"
    ) &
    clientpids+=($!)
done
for p in "${clientpids[@]}"; do wait "$p"; done
kill "${hostpids[2]}" 2>/dev/null # its joiner never came
for p in "${hostpids[0]}" "${hostpids[1]}" "${hostpids[3]}"; do wait "$p"; done

declare -A join joined connect
for kind in fullcone portcone portcone2 public; do
    read -r code seconds <"$DIR/client-$kind.rc"
    way=" THROUGH NAT"
    [ "$kind" = public ] && way=""
    connect[$kind]=$(sed -n "s/^CONNECTED IN \([0-9.]*\) s$way\$/\1 s/p" "$DIR/client-$kind.out")
    if [ "$code" = 0 ] && grep -q '"matchEnded": *true' "$DIR/client-$kind.json" 2>/dev/null &&
        [ -n "${connect[$kind]}" ]; then
        join[$kind]="played a match${way:+ through the facilitator}"
        joined[$kind]="played"
    else
        join[$kind]="FAILED (exit $code)"
        joined[$kind]="FAILED"
        fail "joining the host behind $kind: exit $code; $(cat "$DIR/client-$kind.out" "$DIR/client-$kind.err" | tail -n 5)"
    fi
done
read -r code seconds <"$DIR/client-symmetric.rc"
message="could not join $PUB.14:$PORT: NAT punchthrough failed - too restrictive NAT?"
if [ "$code" != 0 ] && grep -qF "$message" "$DIR/client-symmetric.err"; then
    join[symmetric]="refused as expected after $seconds s: NAT punchthrough failed - too restrictive NAT?"
    joined[symmetric]="refused"
else
    join[symmetric]="UNEXPECTED (exit $code after $seconds s)"
    joined[symmetric]="UNEXPECTED"
    fail "symmetric to symmetric: exit $code after $seconds s; $(cat "$DIR/client-symmetric.err")"
fi
connect[symmetric]="failed, $seconds s"

echo
echo "joins: fullcone host <- public device: ${join[fullcone]}"
echo "       portcone host <- public device: ${join[portcone]}"
echo "       symmetric host <- symmetric2 device: ${join[symmetric]}"
echo "       portcone host <- portcone2 device: ${join[portcone2]}"
echo "       public host <- portcone device: ${join[public]}"
printf '%-11s | %-16s | %-10s | %s\n' topology "time to connect" join verdict
for ns in public d-none d-blocked d-fullcone d-portcone d-portcone2 d-symmetric d-symmetric2; do
    kind=${ns#d-}
    printf '%-11s | %-16s | %-10s | %s\n' "$kind" "${connect[$kind]:--}" "${joined[$kind]:--}" "${verdict[$ns]}"
done
[ $status = 0 ] || {
    echo "--- community server log"
    cat "$DIR/master.err"
}
exit $status
