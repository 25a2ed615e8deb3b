#!/bin/sh
# in_netns.sh route|noroute TEST [ARGS...]
# Runs TEST inside a network namespace made for it, whose only interface is
# loopback with multicast on (and, with "route", a multicast route to it), so
# nothing it sends leaves the namespace. As root (CI) with unshare -n, else as
# a user namespace with unshare -rn; where neither can be made, says so in one
# line and exits 77 (skipped).
mode=$1
shift
setup='ip link set lo up && ip link set lo multicast on'
[ "$mode" = route ] && setup="$setup && ip route add 224.0.0.0/4 dev lo"
for flags in -n -rn; do
  if unshare $flags true 2>/dev/null; then
    exec unshare $flags sh -c "$setup && exec \"\$@\"" sh "$@"
  fi
done
echo "skipped: no network namespace can be made here (unshare -n and -rn both refused)"
exit 77
