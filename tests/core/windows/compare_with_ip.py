#!/usr/bin/env python3
"""Compares what table_probe read under Wine with `ip -j -s link`:

  compare_with_ip.py LINKS_JSON PROBE_OUTPUT

LINKS_JSON is what `ip -j -s link show` printed in the namespace. The probe
prints for each order (sort 0, the system's; sort 1, by index) a line
"sort S status N count C" and then one row a line: index, type, MTU,
address, description and the octets in and out, tab-separated. Both orders
must say status 0 and count 8; by index the rows are the eight lowest
indices as ip has them, in order; in the system's order they are eight
different interfaces, each as ip has it.

Prints the number of interfaces and exits 0 when all holds; otherwise says
what does not, with both tables, and exits 1.
"""

import difflib
import json
import sys

ROWS = 8


def expected_rows(links):
    """The row the table should hold for each interface, by index."""
    rows = []
    for link in sorted(links, key=lambda link: link["ifindex"]):
        loopback = link["link_type"] == "loopback"
        kind = 24 if loopback else 6 if link["link_type"] == "ether" else "?"
        address = "" if loopback else link["address"].upper()
        octets = link["stats64"]
        rows.append("\t".join(str(field) for field in (
            link["ifindex"], kind, link["mtu"], address, link["ifname"],
            octets["rx"]["bytes"] % 2**32, octets["tx"]["bytes"] % 2**32)))
    return rows


def probe_orders(text):
    """{sort flag: (header line, rows)} of the probe's output."""
    orders = {}
    rows = None
    for line in text.splitlines():
        fields = line.split("\t")
        if fields[0] == "sort":
            rows = []
            orders[fields[1]] = (line, rows)
        elif rows is not None:
            rows.append(line)
    return orders


def failures(expected, orders):
    found = []
    for sort in ("0", "1"):
        header, rows = orders.get(sort, ("", []))
        if header != "sort\t%s\tstatus\t0\tcount\t%d" % (sort, ROWS):
            found.append("sort %s: want status 0 and count %d of %d interfaces, probe said '%s'"
                         % (sort, ROWS, len(expected), header or "nothing"))
        if sort == "1":
            if rows != expected[:ROWS]:
                diff = difflib.unified_diff(expected[:ROWS], rows, "ip", "table", lineterm="")
                found.append("sort 1: rows differ from ip (- ip, + table):\n" + "\n".join(diff))
        else:
            if len({row.split("\t")[0] for row in rows}) != ROWS:
                found.append("sort 0: want eight different interfaces, got:\n" + "\n".join(rows))
            found += ["sort 0: row not as ip has it: " + row for row in rows if row not in expected]
    return found


def main(links_json, probe_output):
    with open(links_json) as links, open(probe_output) as probe:
        expected = expected_rows(json.load(links))
        text = probe.read()
    found = failures(expected, probe_orders(text))
    if not found:
        print(len(expected))
        return 0
    for failure in found:
        print("FAIL: " + failure, file=sys.stderr)
    print("ip -j -s link says (index, type, mtu, address, name, in, out):", file=sys.stderr)
    print("\n".join(expected), file=sys.stderr)
    print("the probe said:\n" + text, file=sys.stderr, end="")
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: compare_with_ip.py LINKS_JSON PROBE_OUTPUT")
    sys.exit(main(sys.argv[1], sys.argv[2]))
