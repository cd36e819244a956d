#!/usr/bin/env bash
# Captures real rtnetlink dumps (links and queueing disciplines) from fresh
# network namespaces as seeds for the fuzzer. Needs root (for unshare -n).
# Usage: capture-netlink-corpus.sh [OUT_DIR]   (default: fuzz/corpus/netlink)
# Each namespace is private to this script; the only traffic sent is a few
# UDP datagrams to its own loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-fuzz/corpus/netlink}
mkdir -p "$out"

if [ "$(id -u)" -ne 0 ]; then
    echo "capture-netlink-corpus: needs root to make network namespaces" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -Wall -Wextra -o "$work/capture_netlink" fuzz/capture_netlink.cpp
tool="$work/capture_netlink"

# Runs a setup snippet in a new network namespace, then captures there.
capture() {
    local name=$1 setup=$2
    unshare -n bash -euo pipefail -c "$setup
\"$tool\" \"$out/$name\""
}

# Only the loopback, down: the smallest real dump.
capture lo-down ':'

# Loopback up with a little traffic, so counters and the backlog are not all zero.
capture lo-up 'ip link set lo up; for n in 1 2 3; do echo vantrel >/dev/udp/127.0.0.1/9; done'

# A bit of everything the kernel here offers: veth pairs, a bridge with a
# port, a name of the largest size (15 bytes), a name that is not UTF-8,
# macvlan, vlan, ifb, vxlan, tun, and root qdiscs with options.
capture mixed '
ip link set lo up
ip link add veth0a type veth peer name veth0b
ip link add veth1a type veth peer name veth1b
ip link add abcdefghijklmno type veth peer name veth2b
ip link add br0 type bridge
ip link set veth1a master br0
ip link add name $'"'"'\xff\xfe'"'"' type bridge
ip link add mv0 link veth0a type macvlan 2>/dev/null || true
ip link add veth0a.5 link veth0a type vlan id 5 2>/dev/null || true
ip link add ifb0 type ifb 2>/dev/null || true
ip link add vx0 type vxlan id 4 dstport 4789 2>/dev/null || true
ip tuntap add tun0 mode tun 2>/dev/null || true
ip link set veth0a mtu 9000
ip link set veth0a up; ip link set veth0b up; ip link set br0 up
tc qdisc add dev veth0a root tbf rate 1mbit burst 32kbit latency 400ms 2>/dev/null || true
tc qdisc add dev abcdefghijklmno root pfifo limit 10 2>/dev/null || true
for n in 1 2 3; do echo vantrel >/dev/udp/127.0.0.1/9; done'

# More interfaces than the window shows, so the dump spans several replies.
capture many '
ip link set lo up
for i in $(seq 0 9); do ip link add "m${i}a" type veth peer name "m${i}b"; done
tc qdisc add dev m0a root pfifo limit 5 2>/dev/null || true'

ls -l "$out"
