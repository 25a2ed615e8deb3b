#!/bin/sh
# hostile_pair.sh TARVELS HOSTILE OUT MODE [RATE]: two headless apps on the M134 screen
# with the link on, and a hostile third host (hostile_peer MODE) on the same
# group; run inside a network namespace of its own (tests/platform/peer/in_netns.sh).
# Whatever the third sends, A's burst fires B's gun and A's stop stops it.
set -u
tarvels=$1 hostile=$2 out=$3 mode=$4 rate=${5:-50000}
. "$(dirname "$0")/to_m134.sh"
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1


# A held FIRE from the third is let go once it has been silent 3.5 s; the
# other attacks act at once, so A fires while (or just after) they land.
delay=3000
[ "$mode" = fire ] && delay=7000
# A readies both guns once the third has struck (it strikes as soon as it has
# heard both, but for its FIRE, three seconds later), so a FIRE from the third
# finds B's gun ready to fire.
printf '%s\n' "$to_m134" 'wait 2000' 'tap stage_m134.mc_hitbox_Safety' 'drag 2 stage_m134.mc_hitbox_Track 0 -40 200' \
  "wait $delay" 'drag 3 stage_m134.mc_hitbox_Trigger 0 0 1500' 'wait 1000' > a.script
printf '%s\n' "$to_m134" "wait $((delay + 8000))" > b.script

"$tarvels" --headless --link udp --link-if 127.0.0.1 --data-dir B --seed 2 --script b.script --out b > B.txt 2> B.err &
b=$!
"$hostile" "$mode" 8 "$rate" > H.txt 2>&1 &
h=$!
"$tarvels" --headless --link udp --link-if 127.0.0.1 --data-dir A --seed 1 --script a.script --out a > A.txt 2> A.err
ra=$?
wait $b
rb=$?
wait $h
rh=$?

fail() {
  echo "$mode: $1"
  for f in H.txt A.txt A.err B.txt B.err; do echo "--- $f"; tail -40 "$f"; done
  exit 1
}
[ $ra -eq 0 ] || fail "A's run failed ($ra)"
[ $rb -eq 0 ] || fail "B's run failed ($rb)"
[ $rh -eq 0 ] || fail "the hostile host failed ($rh)"
a=$(sed -n 's/^[0-9]* link connect //p' A.txt)
[ -n "$a" ] || fail "A never connected"
grep -q " link receive M134FIRE $a\$" B.txt || fail "B received no M134FIRE from A"
sed -n "/ link receive M134FIRE $a\$/,\$p" B.txt | grep -q " sound m134_Spin_Fire\$" || fail "B's gun did not fire with A's"
sed -n "/ link receive M134STOPFIRE $a\$/,\$p" B.txt | grep -q " sound m134_Spin_Stop\$" ||
  fail "B's gun did not stop with A's"
if [ "$mode" = fire ]; then
  # The third's FIRE spun B's gun, and its silence let it go before A's burst.
  sed -n '/ link receive M134FIRE nobody$/,$p' B.txt | sed "/ link receive M134FIRE $a\$/q" > held.txt
  grep -q " sound m134_Spin_Fire\$" held.txt || fail "the third's FIRE did not reach B's gun"
  grep -q " sound m134_Spin_Stop\$" held.txt || fail "B's gun went on firing after the third fell silent"
fi
echo "$mode: B fired and stopped with A"
