#!/bin/sh
# c4_pair.sh TARVELS SCRIPT_DIR OUT
# Two app processes on the C4 screen, linked over UDP multicast on loopback
# (run inside a network namespace of its own: see
# tests/platform/peer/in_netns.sh): A swipes its charge away and fires; B's
# charge blows, A's never does.
set -u
tarvels=$1 scripts=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
"$tarvels" --headless --link udp --link-if 127.0.0.1 --data-dir "$out/B" --seed 2 \
  --script "$scripts/c4_pair_charge.script" --out "$out" > "$out/B.txt" 2> "$out/B.err" &
b=$!
"$tarvels" --headless --link udp --link-if 127.0.0.1 --data-dir "$out/A" --seed 1 \
  --script "$scripts/c4_pair_detonator.script" --out "$out" > "$out/A.txt" 2> "$out/A.err"
ra=$?
wait $b
rb=$?
fail() {
  echo "c4 pair: $1"
  for f in A.txt A.err B.txt B.err; do echo "---- $f"; tail -n 40 "$out/$f"; done
  exit 1
}
[ $ra -eq 0 ] || fail "the detonator's run failed ($ra)"
[ $rb -eq 0 ] || fail "the charge's run failed ($rb)"
grep -q " sound c4_Explosion$" "$out/B.txt" || fail "B's charge did not blow"
grep -q " link receive EXPLODEC4 " "$out/B.txt" || fail "B received no EXPLODEC4"
grep -q " sound c4_Explosion$" "$out/A.txt" && fail "A blew its own charge"
grep -q " link receive " "$out/A.txt" && fail "A received a command"
echo "c4 pair: B's charge blew, A's did not"
