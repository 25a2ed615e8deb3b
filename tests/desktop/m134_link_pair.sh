#!/bin/sh
# m134_link_pair.sh TARVELS OUT: two headless apps in one network namespace
# (run it through tests/platform/peer/in_netns.sh route), both on the M134
# screen with the link row on; A loads, takes the safety off and fires, B's
# gun does the same. Then B.txt holds B's spin and its stop after
# "M134STOPFIRE", and A.txt no received command (nothing is posted back).
tarvels=$1
out=$2
. "$(dirname "$0")/link_pairs/to_m134.sh"
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1


printf '%s\n' "$to_m134" 'tap stage_m134.mc_hitbox_Safety' 'drag 2 stage_m134.mc_hitbox_Track 0 -40 200' \
  'wait 1000' 'drag 3 stage_m134.mc_hitbox_Trigger 0 0 1500' 'wait 500' > a.script
printf '%s\n' "$to_m134" 'await link receive M134FIRE 10000' 'wait 1000' 'shot b_m134.png' \
  'await link receive M134STOPFIRE 10000' 'wait 1500' > b.script

"$tarvels" --headless --link udp --data-dir B --script b.script --out b > B.txt 2> B.err &
"$tarvels" --headless --link udp --data-dir A --script a.script --out a > A.txt 2> A.err
ra=$?
wait $!
rb=$?

fail() {
  echo "$1"
  for f in A.txt A.err B.txt B.err; do echo "--- $f"; tail -40 "$f"; done
  exit 1
}
[ $ra -eq 0 ] || fail "A's run failed ($ra)"
[ $rb -eq 0 ] || fail "B's run failed ($rb)"
for s in m134_Spin_Start m134_Spin_Fire m134_Trigger_Push m134_Safety_Switch m134_Bullets_Drag; do
  grep -q " sound $s\$" B.txt || fail "B did not play $s"
done
grep -q " link receive M134FIRE " B.txt || fail "B received no M134FIRE"
# After the stop command B's barrels run down.
sed -n '/ link receive M134STOPFIRE /,$p' B.txt | grep -q " sound m134_Spin_Stop" ||
  fail "B's barrels did not run down after the stop"
grep -q " link receive " A.txt && fail "A received a command"
[ -s b/b_m134.png ] || fail "no picture of B's gun"
echo "B fired with A; A received nothing"
