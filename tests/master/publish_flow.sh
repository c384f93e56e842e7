#!/usr/bin/env bash
# A host started with --publish master shows up in --list-matches master of another process
# and on the status page; once a client joins and the match starts it is hidden under "N/A";
# when the host quits it is unregistered. The host flies two AI pilots, which count among its
# players and in its limit. Everything on 127.0.0.1 with free ports.
set -euo pipefail
master="$1"; game="$2"; dir="$3"
rm -rf "$dir" && mkdir -p "$dir"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

"$master" --listen 127.0.0.1:0 --udp-port 0 --db "$dir/master.sqlite" >"$dir/master.out" 2>"$dir/master.log" &
pids+=($!)
for _ in $(seq 100); do grep -q LISTENING "$dir/master.out" 2>/dev/null && break; sleep 0.05; done
http=$(sed -n 's/^LISTENING HTTP 127.0.0.1:\([0-9]*\) .*/\1/p' "$dir/master.out")
[ -n "$http" ]
community="127.0.0.1:$http"

page() {  # the status page, without curl
  exec 3<>"/dev/tcp/127.0.0.1/$http"
  printf 'GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  cat <&3
  exec 3<&-
}
list() { "$game" --list-matches master --community-server "$community" --data-dir "$dir/lister"; }

"$game" --headless --host 0 --bind 127.0.0.1 --wait-clients 1 --ai 2 --publish master --match-name "Flow test" \
  --community-server "$community" --level 1 --time-limit 1 --frames 1500 --data-dir "$dir/host" >"$dir/host.out" 2>&1 &
host=$!; pids+=($host)
for _ in $(seq 100); do grep -q 'HOSTING ON PORT' "$dir/host.out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/^HOSTING ON PORT \([0-9]*\)/\1/p' "$dir/host.out")
[ -n "$port" ]

listed=""
for _ in $(seq 100); do
  listed=$(list)
  grep -q '"Flow test"' <<<"$listed" && break
  sleep 0.1
done
echo "$listed"
grep -q "^LISTED ON $community\$" "$dir/host.out"
grep -q "^{\"name\":\"Flow test\",\"address\":\"127.0.0.1\",\"port\":$port,\"players\":3,\"limit\":4,\"host\":\"[^\"]*\",\"country\":\"00\"}\$" <<<"$listed"
page | grep -q '<td>Flow test</td><td>3 of 4</td>'

# A client joins: the match starts and leaves the list, though the host stays registered.
"$game" --headless --join "127.0.0.1:$port" --frames 400 --data-dir "$dir/client" >"$dir/client.out" 2>&1 &
pids+=($!)
for _ in $(seq 150); do
  page | grep -q 'match under way' && break
  sleep 0.1
done
page | grep -q 'match under way'
[ -z "$(list)" ]

kill -INT "$host"; wait "$host" || true
for _ in $(seq 50); do grep -q 'unregistered #2 "N/A"' "$dir/master.log" && break; sleep 0.1; done
grep -q 'registered #1 "Flow test"' "$dir/master.log"
grep -q 'registered #2 "N/A"' "$dir/master.log"
grep -q 'unregistered #2 "N/A"' "$dir/master.log"
page | grep -q 'No matches right now'

# A host whose game port the server cannot reach (it listens on another loopback address than
# the one its registration comes from) is told why it is not listed.
"$game" --headless --host 0 --bind 127.0.0.2 --publish master --community-server "$community" \
  --frames 150 --data-dir "$dir/host2" >"$dir/host2.out" 2>"$dir/host2.err" || true
grep -q 'did not answer' "$dir/host2.err"
! grep -q '^LISTED' "$dir/host2.out"
echo "publish flow ok"
