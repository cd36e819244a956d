#!/usr/bin/env bash
# The IP Helper's real table under Wine, read in a private network namespace
# with the loopback and 12 veth interfaces (more than the eight rows the
# table holds), compared with `ip -j -s link` there (compare_with_ip.py):
#
#   wine_netns_table_test.sh table_probe.exe
#
# Wine fixes some fields (admin and operational state, speed, last change,
# queue length), so only index, type, MTU, address, description and octet
# counters are compared. Needs root; without it reports a skip (exit 77).
set -euo pipefail

probe=${1:?usage: wine_netns_table_test.sh table_probe.exe}
here=$(cd "$(dirname "$0")" && pwd)
pairs=12

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to make network namespaces"
    exit 77
fi
for tool in ip jq python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: needs $tool (scripts/install-deps.sh windows)" >&2
        exit 1
    fi
done

started=$(date +%s.%N)
ns=vantrel-wine-$$
peer=vantrel-wine-peer-$$
work=$(mktemp -d "$PWD/wine-netns-$$.XXXXXX")

cleanup() {
    # The prefix's wineserver runs inside the namespace; end it first.
    if [ -d "$work/prefix" ]; then
        WINEPREFIX=$work/prefix ip netns exec "$ns" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    fi
    ip netns del "$ns" 2>/dev/null || true
    ip netns del "$peer" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

in_ns() { ip netns exec "$ns" "$@"; }

ip netns add "$ns"
ip netns add "$peer"
# No IPv6: no router solicitations or address probes moving the counters.
for n in "$ns" "$peer"; do
    ip netns exec "$n" sysctl -q -w net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
done
ip -n "$ns" link set lo up
for i in $(seq 1 $pairs); do
    ip -n "$ns" link add "va$i" type veth peer name "vb$i" netns "$peer"
    # A different MTU on each, so rows cannot be mixed up unnoticed.
    ip -n "$ns" link set "va$i" mtu $((1300 + i * 10))
    ip -n "$ns" addr add "10.77.$i.1/24" dev "va$i"
    ip -n "$peer" addr add "10.77.$i.2/24" dev "vb$i"
    ip -n "$ns" link set "va$i" up
    ip -n "$peer" link set "vb$i" up
done

# Some traffic, a different amount on each link: ARP, the datagrams and the
# peer's port-unreachable answers all count. And some over the loopback.
for i in 1 2 3 5 8 11; do
    in_ns bash -c "for k in \$(seq $i); do printf '%0${i}0d' 0 >/dev/udp/10.77.$i.2/9; sleep 0.01; done" || true
done
in_ns bash -c "printf 'loopback' >/dev/udp/127.0.0.1/9" || true

link_table() { ip -n "$ns" -j -s link show; }
moved='.[] | [.ifname, .stats64.rx.bytes, .stats64.rx.packets, .stats64.tx.bytes, .stats64.tx.packets] | @tsv'
counters() { link_table | jq -c '[.[] | .stats64.rx.bytes, .stats64.tx.bytes]'; }

run_probe() {
    if ! in_ns env VANTREL_WINEPREFIX="$work/prefix" "$here/../../support/windows/wine-run.sh" "$probe" >"$work/probe.out"; then
        echo "FAIL: the probe did not run under Wine; it said:" >&2
        cat "$work/probe.out" >&2
        exit 1
    fi
}

# A fresh prefix made inside the namespace, so its wineserver starts there:
# one started outside would answer with the outside's interfaces. Making it
# sends a few datagrams over the loopback, so this first run only makes it.
wine_started=$(date +%s.%N)
run_probe
prefix_made=$(date +%s.%N)

# Quiet: the counters stood still for two seconds. The peers' ARP probes
# come some seconds after the traffic.
last=$(counters)
quiet=0
for _ in $(seq 30); do
    sleep 1
    now=$(counters)
    if [ "$now" = "$last" ]; then
        quiet=$((quiet + 1))
        [ $quiet -ge 2 ] && break
    else
        quiet=0
    fi
    last=$now
done
if [ $quiet -lt 2 ]; then
    echo "FAIL: the links did not become quiet" >&2
    exit 1
fi

before=$(link_table)
probe_started=$(date +%s.%N)
run_probe
wine_ended=$(date +%s.%N)
after=$(link_table)

if [ "$before" != "$after" ]; then
    echo "FAIL: the links moved while the probe ran; no fair comparison (- before, + after):" >&2
    diff <(jq -r "$moved" <<<"$before") <(jq -r "$moved" <<<"$after") >&2
    exit 1
fi

# Every row as ip has it, in both orders.
printf '%s\n' "$after" >"$work/links.json"
interfaces=$(python3 "$here/compare_with_ip.py" "$work/links.json" "$work/probe.out") || exit 1
ended=$(date +%s.%N)
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
echo "PASS: $interfaces interfaces, eight rows in both orders agree with ip;" \
    "$(seconds "$started" "$ended") s in all: prefix $(seconds "$wine_started" "$prefix_made") s," \
    "quiet wait $(seconds "$prefix_made" "$probe_started") s, probe $(seconds "$probe_started" "$wine_ended") s"
