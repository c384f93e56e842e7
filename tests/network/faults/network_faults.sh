#!/bin/bash
# Network matches of eight devices under the faults real players meet, on a network of our own:
# a bridge in a namespace, a headless host and seven headless clients each in a namespace of
# their own, AI pilots flying a two-minute level (at --speed SPEED, 4 by default: 30 s of wall
# time; a round trip of 150 ms is then 600 ms of game time, harsher than real play).
#   network_faults.sh GAME CASE
# CASE is one of
#   delay      150 ms round trip (each direction 75 +- 10 ms) on every client link (vde_switch +
#              wirefilter: the kernel has no netem)
#   loss       5 % of the packets dropped in both directions on every client link (nftables)
#   kill-cut   one client killed mid-match, and another's link cut for 10 s and restored
#   host-lost  the host killed mid-match: every client must stop by itself with "the
#              connection to the host was lost" within HOST_LOST_BOUND seconds (default 20)
# Every device that stays must end the match with the same roster and the same terrain hash.
# Needs root (ip netns, nftables, vde2); exits 77 (CTest: skipped) where namespaces cannot be
# made. Nothing leaves the namespaces; everything is taken down on exit, failed or not.
set -u
GAME=$(readlink -f "${1:?the cavewing executable}")
CASE=${2:?delay, loss, kill-cut or host-lost}
SPEED=${SPEED:-4}
CLIENTS=${CLIENTS:-7}
HOST_LOST_BOUND=${HOST_LOST_BOUND:-20}
PORT=25002

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root for network namespaces"
command -v ip > /dev/null || skip "iproute2 (ip) is not installed"
command -v nft > /dev/null || skip "nftables (nft) is not installed"
if [ "$CASE" = delay ]; then
    command -v vde_switch > /dev/null && command -v wirefilter > /dev/null || skip "vde2 is not installed"
fi

# Names unique to this run (interface names stay within 15 characters).
TAG="cf$$${CASE:0:1}"
DIR=$(mktemp -d)
NET=10.214.$((RANDOM % 250)).
BR="${TAG}br"
cleanup() {
    for ns in $(ip netns list 2> /dev/null | awk '{print $1}' | grep "^$TAG"); do
        ip netns pids "$ns" 2> /dev/null | xargs -r kill -9 2> /dev/null
        ip netns del "$ns" 2> /dev/null
    done
    [ -n "${KEEP_DIR:-}" ] && cp -r "$DIR" "$KEEP_DIR"
    rm -rf "$DIR"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL ($CASE): $*"; exit 1; }
ip netns add "$BR" 2> /dev/null || skip "network namespaces cannot be made here"
ip -n "$BR" link add br0 type bridge || skip "no bridge inside a namespace"
ip -n "$BR" link set br0 up

# A device: its namespace and a veth to the bridge (or, delayed, to a wirefilter in between).
node() {  # name, address index
    local ns="$TAG$1" i=$2
    ip netns add "$ns"
    ip link add "v$TAG$i" netns "$ns" type veth peer name "p$i" netns "$BR"
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "$NET$i/24" dev "v$TAG$i"
    ip -n "$ns" link set "v$TAG$i" up
    if [ "$CASE" = delay ] && [ "$i" != 1 ]; then
        # veth -- bridge bN -- tap aN -- vde hub -- wirefilter -- tap bN -- br0
        ip -n "$BR" link add "b$i" type bridge
        ip -n "$BR" tuntap add dev "ta$i" mode tap
        ip -n "$BR" tuntap add dev "tb$i" mode tap
        ip -n "$BR" link set "p$i" master "b$i" up
        ip -n "$BR" link set "ta$i" master "b$i" up
        ip -n "$BR" link set "tb$i" master br0 up
        ip -n "$BR" link set "b$i" up
        ip netns exec "$BR" vde_switch --daemon --hub --tap "ta$i" --sock "$DIR/vs$i" \
            < /dev/null > "$DIR/vs$i.log" 2>&1
        ip netns exec "$BR" setsid -f sh -c "sleep infinity | wirefilter -v $DIR/vs$i:tap://tb$i -d 75+10" \
            < /dev/null > "$DIR/wf$i.log" 2>&1
    else
        ip -n "$BR" link set "p$i" master br0 up
    fi
}
drop() {  # namespace, percent: drop that share of its packets both ways
    ip netns exec "$TAG$1" nft -f - << NFT
table inet faults {
  chain in { type filter hook input priority 0; iif lo accept; numgen random mod 100 < $2 drop; }
  chain out { type filter hook output priority 0; oif lo accept; numgen random mod 100 < $2 drop; }
}
NFT
}
undrop() { ip netns exec "$TAG$1" nft delete table inet faults; }
cut() {  # namespace: nothing in or out but its loopback
    ip netns exec "$TAG$1" nft -f - << NFT
table inet faults {
  chain in { type filter hook input priority 0; iif lo accept; drop; }
  chain out { type filter hook output priority 0; oif lo accept; drop; }
}
NFT
}

node host 1
for c in $(seq "$CLIENTS"); do node "c$c" $((c + 1)); done
if [ "$CASE" = delay ]; then
    # The round trip as the game will meet it (each wirefilter needs a moment to start).
    for _ in $(seq 20); do
        ip netns exec "${TAG}c1" ping -c 1 -W 1 "${NET}1" > /dev/null 2>&1 && break
    done
    rtt=$(ip netns exec "${TAG}c1" ping -c 10 -i 0.2 -W 2 "${NET}1" 2> /dev/null |
        sed -n 's/.*= [0-9.]*\/\([0-9.]*\)\/[0-9.]*\/\([0-9.]*\) ms/\1 ms (mdev \2 ms)/p')
    [ -n "$rtt" ] || fail "no ping through the delayed link (iputils-ping installed?)"
    echo "round trip host - client 1: $rtt"
fi
if [ "$CASE" = loss ]; then
    for c in $(seq "$CLIENTS"); do drop "c$c" 5; done
fi

common=(--headless --ai-only --speed "$SPEED" --net-wait 90)
ip netns exec "${TAG}host" "$GAME" "${common[@]}" --level 3 --time-limit 2 --score-target 0 --seed 5 \
    --host "$PORT" --bind "${NET}1" --wait-clients "$CLIENTS" \
    --data-dir "$DIR/host" --results-json "$DIR/host.json" > "$DIR/host.out" 2> "$DIR/host.err" &
HOST=$!
sleep 0.5
declare -A PID
for c in $(seq "$CLIENTS"); do
    ip netns exec "${TAG}c$c" "$GAME" "${common[@]}" --join "${NET}1:$PORT" \
        --data-dir "$DIR/c$c" --results-json "$DIR/c$c.json" > "$DIR/c$c.out" 2> "$DIR/c$c.err" &
    PID[c$c]=$!
done

# Seconds (wall) until the host says the match started.
started=""
for _ in $(seq 1200); do
    grep -q "^MATCH STARTS WITH" "$DIR/host.out" 2> /dev/null && { started=1; break; }
    kill -0 "$HOST" 2> /dev/null || break
    sleep 0.1
done
[ -n "$started" ] || { cat "$DIR/host.err"; fail "the match did not start"; }
echo "$(sed -n 's/^\(MATCH STARTS WITH.*\)/\1/p' "$DIR/host.out")"
# Well into the match: 8 s of wall time is a quarter of the level at speed 4.
mid=$((32 / SPEED))
gone=()
case "$CASE" in
    kill-cut)
        sleep "$mid"
        kill -9 "${PID[c1]}"
        gone+=(c1)
        echo "client 1 killed; client 2's link cut for 10 s"
        cut c2
        sleep 10
        undrop c2
        echo "client 2's link restored"
        ;;
    host-lost)
        sleep "$mid"
        kill -9 "$HOST"
        t0=$(date +%s.%N)
        slowest=0
        for c in $(seq "$CLIENTS"); do
            pid=${PID[c$c]}
            for _ in $(seq $((HOST_LOST_BOUND * 10 + 100))); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
            if kill -0 "$pid" 2> /dev/null; then
                fail "client $c still runs $(echo "$(date +%s.%N) - $t0" | bc) s after the host was killed"
            fi
            wait "$pid"
            code=$?
            took=$(echo "$(date +%s.%N) - $t0" | bc)
            [ "$code" = 3 ] || fail "client $c ended with $code, not 3"
            grep -q "the connection to the host was lost" "$DIR/c$c.err" || fail "client $c did not say why: $(cat "$DIR/c$c.err")"
            grep -q '"matchEnded":false' "$DIR/c$c.json" || fail "client $c claims a match played out"
            [ "$c" = 1 ] && first=$took
            slowest=$took
        done
        (( $(echo "$slowest <= $HOST_LOST_BOUND" | bc) )) || fail "the last client stopped ${slowest} s after the host was lost (bound ${HOST_LOST_BOUND} s)"
        echo "HOST LOST: every client stopped with the message, the first $(printf '%.1f' "$first") s and the last $(printf '%.1f' "$slowest") s after the host was killed"
        echo "PASS ($CASE)"
        exit 0
        ;;
esac

# The match plays out: at most three times its wall time, then it counts as a hang.
limit=$((3 * 120 / SPEED + 60))
deadline=$((SECONDS + limit))
for d in host $(seq -f 'c%g' "$CLIENTS"); do
    pid=$([ "$d" = host ] && echo "$HOST" || echo "${PID[$d]}")
    while kill -0 "$pid" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    kill -0 "$pid" 2> /dev/null && fail "$d still runs ${limit} s after the start: a hang"
    wait "$pid"
    code=$?
    if [[ " ${gone[*]} " == *" $d "* ]]; then continue; fi
    if [ "$code" != 0 ]; then
        # A client whose link was cut may have been dropped; it must say so and stop cleanly.
        if [ "$CASE" = kill-cut ] && [ "$d" = c2 ] && [ "$code" = 3 ] &&
            grep -q "the connection to the host was lost" "$DIR/c2.err"; then
            echo "client 2 was dropped by the cut and stopped with: $(grep -o 'the connection to the host was lost' "$DIR/c2.err")"
            gone+=(c2)
            continue
        fi
        fail "$d ended with $code: $(tail -n 3 "$DIR/$d.err")"
    fi
done

# The same roster (names, in the results' order) and the same terrain on every device that stayed.
roster() { sed -n 's/.*"players":\[\(.*\)\]}/\1/p' "$1" | grep -o '"name":"[^"]*"' | sort | paste -sd' ' -; }
hash_of() { sed -n 's/.*"terrainHash":"\([0-9a-f]*\)".*/\1/p' "$1"; }
grep -q '"matchEnded":true' "$DIR/host.json" || fail "the host's match did not end"
want_roster=$(roster "$DIR/host.json")
want_hash=$(hash_of "$DIR/host.json")
[ -n "$want_hash" ] || fail "the host wrote no terrain hash"
stayed=1
repairs=0
scores_alike=1
for c in $(seq "$CLIENTS"); do
    [[ " ${gone[*]} " == *" c$c "* ]] && continue
    f="$DIR/c$c.json"
    grep -q '"matchEnded":true' "$f" || fail "client $c's match did not end"
    [ "$(roster "$f")" = "$want_roster" ] || fail "client $c's roster differs: $(roster "$f") / host: $want_roster"
    [ "$(hash_of "$f")" = "$want_hash" ] || fail "client $c's terrain differs: $(hash_of "$f") / host: $want_hash"
    [ "$(sed -n 's/.*"players":\(.*\)/\1/p' "$f")" = "$(sed -n 's/.*"players":\(.*\)/\1/p' "$DIR/host.json")" ] || scores_alike=0
    repairs=$((repairs + $(sed -n 's/.*"terrainRepairs":\([0-9]*\).*/\1/p' "$f")))
    stayed=$((stayed + 1))
done
# The results list every pilot who started, those who left too.
players=$(echo "$want_roster" | grep -o '"name":' | wc -l)
[ "$players" = $((CLIENTS + 1)) ] || fail "the roster holds $players pilots, not the $((CLIENTS + 1)) who started: $want_roster"
rates=$(sed -n 's/^NETWORK.*received [0-9]* bytes (\([0-9]*\) B\/s).*/\1/p' "$DIR"/c*.out | paste -sd' ' -)
sent=$(sed -n 's/^NETWORK.*sent [0-9]* bytes (\([0-9]*\) B\/s).*/\1/p' "$DIR"/c*.out | paste -sd' ' -)
echo "$stayed devices alike: roster of $players, terrain $want_hash, terrain repairs $repairs, scores $([ $scores_alike = 1 ] && echo alike || echo DIFFER)"
echo "client bytes per second received: $rates; sent: $sent"
echo "PASS ($CASE)"
